// "Extraer aquí" end to end: archives written by Debian's zip and by the Vex archiver are extracted
// beside themselves through the batch interpreter and the stand-ins installed into a fresh DOS world.
#include "frontend/app/app_setup.h"
#include "frontend/app/extract_here.h"
#include "frontend/core/messages.h"
#include "frontend/core/quillbox_state.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

int run(const fs::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1").c_str());
}

class ExtractHereRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"command", "pkunzip", "vex"})
            if (!fs::exists(qbtest::binDir() / program))
                GTEST_SKIP() << program << " was not built";
        if (run(home.root(), "command -v zip") != 0)
            GTEST_SKIP() << "Debian's zip is not installed";
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        qb::initGlobals(s, qb::defaultAppDir());
        // The archives sit in a directory with a blank in its name: the job runs there and names only
        // the archive and its work folder.
        dir = home.root() / "Mis archivos";
        qbtest::writeFile(dir / "src" / "fotos" / "viaje" / "a.txt", "viaje\r\n");
        qbtest::writeFile(dir / "src" / "carta.txt", "carta\r\n");
        qbtest::writeFile(dir / "src" / "nota.txt", "nota\r\n");
    }

    qbtest::TempHome home;
    std::optional<dos::World> world;
    qb::QuillboxState s;
    fs::path dir;
};

TEST_F(ExtractHereRun, EachArchiveIntoItsOwnFolder) {
    // A zip with one top folder and a Vex archive of two loose files.
    ASSERT_EQ(run(dir / "src", "zip -qr ../fotos.zip fotos"), 0);
    ASSERT_EQ(
        run(dir / "src", "'" + (qbtest::binDir() / "vex").string() + "' a ../cartas.vex carta.txt nota.txt"),
        0);

    const qb::ExtractHereOutcome zip = qb::extractHere(s, *world, dir / "fotos.zip");
    const qb::ExtractHereOutcome vex = qb::extractHere(s, *world, dir / "cartas.vex");
    EXPECT_TRUE(zip.succeeded) << zip.reason.toStdString();
    EXPECT_TRUE(vex.succeeded) << vex.reason.toStdString();
    // The zip's one top folder lands straight beside it; the loose files go into a folder named after
    // the Vex archive.
    EXPECT_EQ(zip.placedAt, dir / "fotos");
    EXPECT_EQ(qbtest::readFile(dir / "fotos" / "viaje" / "a.txt"), "viaje\r\n");
    EXPECT_EQ(vex.placedAt, dir / "cartas");
    EXPECT_EQ(qbtest::readFile(dir / "cartas" / "carta.txt"), "carta\r\n");
    EXPECT_EQ(qbtest::readFile(dir / "cartas" / "nota.txt"), "nota\r\n");

    // Again: the names are taken now, so each gets a folder of its own and nothing is overwritten.
    qbtest::writeFile(dir / "cartas" / "carta.txt", "cambiada");
    const qb::ExtractHereOutcome again = qb::extractHere(s, *world, dir / "cartas.vex");
    const qb::ExtractHereOutcome zipAgain = qb::extractHere(s, *world, dir / "fotos.zip");
    EXPECT_EQ(again.placedAt, dir / "cartas (2)");
    EXPECT_EQ(zipAgain.placedAt, dir / "fotos (2)");
    EXPECT_EQ(qbtest::readFile(dir / "cartas" / "carta.txt"), "cambiada");
    EXPECT_EQ(qbtest::readFile(dir / "fotos (2)" / "fotos" / "viaje" / "a.txt"), "viaje\r\n");

    // No work folder, batch file or outcome file is left behind.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind("qb", 0), 0u) << e.path();
    EXPECT_FALSE(world->toHostExisting("C:\\QUILLBOX\\QUIBAT.BAT"));
    EXPECT_FALSE(world->toHostExisting("C:\\QUILLBOX\\ERROR.ERR"));

    const QString summary = qb::extractHereSummary({zip, vex});
    EXPECT_TRUE(summary.contains(QStringLiteral("fotos.zip: descomprimido en la carpeta fotos")));
    EXPECT_TRUE(summary.contains(QStringLiteral("cartas.vex: descomprimido en la carpeta cartas")));
}

TEST_F(ExtractHereRun, FailuresLeaveNoFolderAndSayWhy) {
    qbtest::writeFile(dir / "roto.zip", "esto no es un zip");
    qbtest::writeFile(dir / "texto.txt", "hola");
    struct Case {
        fs::path archive;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "roto.zip", "Pkunzip informó un error"},
        {dir / "texto.txt", "no es un archivo comprimido"},
        {dir / "falta.arj", "no existe"},
    };
    for (const Case& c : cases) {
        const qb::ExtractHereOutcome o = qb::extractHere(s, *world, c.archive);
        EXPECT_FALSE(o.succeeded) << c.archive;
        EXPECT_TRUE(o.reason.contains(QString::fromUtf8(c.reason))) << o.reason.toStdString();
        EXPECT_TRUE(o.placedAt.empty()) << c.archive;
        EXPECT_TRUE(qb::extractHereSummary({o}).contains(QStringLiteral("no se pudo descomprimir")));
    }
    EXPECT_FALSE(fs::exists(dir / "roto"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind("qb", 0), 0u) << e.path();
}

// The command as the desktop action runs it: two archives, one message with both outcomes.
TEST_F(ExtractHereRun, CommandReportsBothInOneMessage) {
    ASSERT_EQ(run(dir / "src", "zip -q ../uno.zip carta.txt nota.txt"), 0);
    qbtest::writeFile(dir / "dos.zip", "roto");
    qb::MessageRecorder messages;
    const int status = qb::runExtractHereCommand(*world,
                                                 {QString::fromStdString((dir / "uno.zip").string()),
                                                  QString::fromStdString((dir / "dos.zip").string())},
                                                 false);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Stop);
    EXPECT_TRUE(
        messages.shown()[0].text.contains(QStringLiteral("uno.zip: descomprimido en la carpeta uno")));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("dos.zip: no se pudo descomprimir")));
    EXPECT_EQ(qbtest::readFile(dir / "uno" / "nota.txt"), "nota\r\n");
}

} // namespace
