// Each archiver from the real main window with its built program installed in the DOS world: a
// directory is compressed through the compress window (or an archive made elsewhere is put beside it),
// the archive is extracted elsewhere through the extract window, and the extracted tree is compared
// byte for byte with what went in. One row per archiver; what differs between them is in the row.
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/archive_ops/fopciones.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "tests/support/main_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

const fs::path kRarFixtures = QB_RAR_FIXTURES;

// Contents that exercise the archivers' methods: text that compresses well, bytes of every value that
// do not, and a member of a few bytes.
std::string text() {
    std::string t;
    for (int i = 0; i < 800; ++i)
        t += "Linea " + std::to_string(i % 37) + " del informe anual de la empresa.\r\n";
    return t;
}

std::string binary() {
    std::string b;
    unsigned x = 12345;
    for (int i = 0; i < 6000; ++i) {
        x = x * 1103515245U + 12345U;
        b += static_cast<char>(i < 256 ? i : static_cast<int>((x >> 16) & 0xFF));
    }
    return b;
}

Tree tree(const fs::path& dir) {
    Tree out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = qbtest::readFile(e.path());
    return out;
}

struct RoundTrip {
    const char* name;
    std::vector<const char*> programs; // in bin/; the row is skipped when one was not built
    std::vector<std::pair<const char*, const char*>> configured; // settings key, DOS path
    Tree files;          // put into C:\DOCS and compressed as a whole directory
    const char* fixture; // instead: an archive made elsewhere, copied into C:\ARCH
    const char* archive; // in C:\ARCH, as the file list shows it
    bool subdirsOption;  // "Incluir subdirectorios" checked in the options window
    const char* compressCaption;
    const char* compressCommand;
    bool doubleClick; // the archive is opened by a double click, else selected and Extract run
    bool keepPaths;   // "Mantener estructura" checked
    const char* target;
    const char* extractCaption;
    QStringList members; // as the extract window lists them, blanks trimmed, sorted
    const char* extractCommand;
    int extractCommandShown; // how many message boxes show the command
    Tree extracted;          // the tree of C:\SALIDA afterwards
};

// The row's name stands for it in the test's name and in failure messages.
void PrintTo(const RoundTrip& row, std::ostream* os) {
    *os << row.name;
}

Tree rarContents() {
    return tree(kRarFixtures / "contents");
}

std::vector<RoundTrip> roundTrips() {
    const std::string t = text(), b = binary();
    const Tree plain{{"INFORME.TXT", t}, {"DATOS.BIN", b}, {"HOLA.TXT", "hola\r\n"}};
    Tree withZip = plain;
    withZip["VIEJO.ZIP"] = "PK";
    Tree withLongName = plain;
    withLongName["Informe de ventas.txt"] = t + t;
    const Tree withSubdir{{"INFORME.TXT", t},
                          {"DATOS.BIN", b},
                          {"Carta de marzo.txt", "hola\r\n"},
                          {"SUB/DENTRO.TXT", t.substr(0, 3000)}};
    const QStringList plainMembers{QStringLiteral("datos.bin"), QStringLiteral("hola.txt"),
                                   QStringLiteral("informe.txt")};
    return {
        {"Vex",
         {"vex"},
         {{"Vex", "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"}},
         plain,
         nullptr,
         "datos.vex",
         false,
         "Comprimir -[Vex]",
         "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE a c:\\arch\\datos.vex /sec /p c:\\docs\\*.*",
         true,
         false,
         "c:\\salida",
         "Descomprimir -[Vex]",
         plainMembers,
         "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE e c:\\arch\\datos.vex  c:\\salida\\",
         1,
         plain},
        // Archives are left out of the directory: the .zip does not go in.
        {"Arj",
         {"qb-arj"},
         {{"Arj", "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE"}},
         withZip,
         nullptr,
         "datos.arj",
         false,
         "Comprimir -[Arj]",
         "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE a c:\\arch\\datos.arj -jm -js -va  -x!c:\\quillbox\\files.exc "
         "c:\\docs\\*.*",
         true,
         false,
         "c:\\salida",
         "Descomprimir -[Arj]",
         plainMembers,
         "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE e -v c:\\arch\\datos.arj  c:\\salida\\",
         1,
         plain},
        // A long name is listed by its DOS alias and extracted under its own name.
        {"Lha",
         {"qb-lha"},
         {{"Lha", "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE"}},
         withLongName,
         nullptr,
         "datos.lzh",
         false,
         "Comprimir -[Lha]",
         "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE a c:\\arch\\datos.lzh -z2 c:\\docs\\*.*",
         false,
         false,
         "c:\\salida\\",
         "Descomprimir -[Lha]",
         plainMembers + QStringList{QStringLiteral("inform~1.txt")},
         "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE e c:\\arch\\datos.lzh c:\\salida\\",
         1,
         withLongName},
        // Pkzip compresses with the subdirectory; Pkunzip extracts with the stored paths.
        {"Pkzip",
         {"pkzip", "pkunzip"},
         {{"Pkzip", "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE"},
          {"Pkunzip", "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE"}},
         withSubdir,
         nullptr,
         "docs.zip",
         true,
         "Comprimir -[Pkzip]",
         "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE -a c:\\arch\\docs.zip -ex  -rp  -ex  -x@c:\\quillbox\\files.exc "
         "c:\\docs\\*.*",
         false,
         true,
         "c:\\salida",
         "Descomprimir -[Pkunzip]",
         {QStringLiteral("carta de marzo.txt"), QStringLiteral("datos.bin"), QStringLiteral("informe.txt"),
          QStringLiteral("sub\\dentro.txt")},
         "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE -d c:\\arch\\docs.zip  c:\\salida\\",
         1,
         withSubdir},
        // No free program writes RAR archives: a solid archive made by rar itself is extracted. Rar's
        // command is shown first by the extract window, then by the job.
        {"Rar",
         {"qb-rar"},
         {{"Rar", "C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE"}},
         {},
         "solido.rar",
         "cartas.rar",
         false,
         nullptr,
         nullptr,
         false,
         true,
         "c:\\salida",
         "Descomprimir -[Rar]",
         {QStringLiteral("ceros.bin"), QStringLiteral("leeme.txt"), QStringLiteral("nota.txt"),
          QStringLiteral("tabla.dat"), QStringLiteral("vacio.txt")},
         "C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE x -v -y c:\\arch\\cartas.rar  c:\\salida\\",
         2,
         rarContents()},
    };
}

class ArchiverRoundTrip : public qbtest::MainWindowFixture, public ::testing::WithParamInterface<RoundTrip> {
protected:
    void SetUp() override {
        for (const char* p : GetParam().programs)
            if (!fs::exists(qbtest::binDir() / p))
                GTEST_SKIP() << p << " was not built";
        openWorld();
        for (const auto& [name, bytes] : GetParam().files)
            qbtest::writeFile(home.driveC() / "DOCS" / name, bytes);
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        if (GetParam().fixture)
            fs::copy_file(kRarFixtures / GetParam().fixture, home.driveC() / "ARCH" / GetParam().archive);
        for (const auto& [key, path] : GetParam().configured)
            configure(QString::fromLatin1(key), QString::fromLatin1(path));
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }

    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : messages.shown())
            out << m.text;
        return out;
    }
};

TEST_P(ArchiverRoundTrip, CompressADirectoryAndExtractItElsewhereByteForByte) {
    const RoundTrip& c = GetParam();
    const QString archive = QString::fromLatin1(c.archive);
    if (!c.fixture) {
        // Compress with no entry clicked: the whole directory goes into the archive.
        win->setDirPath(QStringLiteral("C:\\DOCS"));
        script.then([&](QWidget* w) {
            auto* d = qobject_cast<qb::fcomprimir*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.compressCaption));
            EXPECT_TRUE(d->wholeDirectory());
            if (c.subdirsOption) {
                d->showOptions = [&](qb::fcomprimir& dlg) {
                    qb::fopciones o(*win, dlg.txthacia->text(), &dlg);
                    o.activate();
                    o.General[4]->click(); // "Incluir subdirectorios"
                    o.btn[0]->click();
                };
                d->btn[2]->click();
            }
            d->txthacia->setText(QStringLiteral("c:\\arch\\") + archive);
            d->btn[0]->click();
        });
        win->runCommand(qb::Command::Compress);
        ASSERT_GE(messages.shown().size(), 2U);
        EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text.toStdString(), c.compressCommand);
        ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
        ASSERT_TRUE(fs::exists(home.driveC() / "ARCH" / c.archive));
        messages.clear();
    }

    win->setDirPath(QStringLiteral("C:\\ARCH"));
    ASSERT_EQ(win->List1->items(), QStringList{archive});
    QStringList members;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.extractCaption));
        members = d->List2->items();
        if (c.keepPaths)
            d->Mantener->click();
        d->txthacia->setText(QString::fromLatin1(c.target));
        d->btn[0]->click();
    });
    if (c.doubleClick) {
        win->List1->doItemsLayout(); // the list lays out its entries in batches, later
        const QRect row = win->List1->visualRect(win->List1->model()->index(0, 0));
        // A double click arrives as a click followed by the double-click press.
        QTest::mouseClick(win->List1->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(win->List1->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        win->List1->setSelected(0, true);
        win->runCommand(qb::Command::Extract);
    }

    EXPECT_TRUE(script.done());
    QStringList trimmed;
    for (const QString& m : members)
        trimmed << m.trimmed();
    trimmed.sort();
    EXPECT_EQ(trimmed, c.members);
    EXPECT_EQ(messageTexts().count(QString::fromLatin1(c.extractCommand)), c.extractCommandShown)
        << messageTexts().join(" | ").toStdString();
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    EXPECT_TRUE(tree(home.driveC() / "SALIDA") == c.extracted) << "the extracted tree differs";
    for (const char* f : {"files.txt", "files.exc", "archivos.lst", "quibat.bat", "error.err"})
        EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / f)) << f;
}

std::string rowName(const ::testing::TestParamInfo<RoundTrip>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryArchiver, ArchiverRoundTrip, ::testing::ValuesIn(roundTrips()), rowName);

} // namespace
