// A job interrupted in the middle from the DOS box ("Cancelar" while the program writes): for every
// archiver the old archive is left byte for byte, no work file of the program or of the job remains,
// and the job reports its failure. A DOS program running in DOSBox is stopped the same way.
#include "frontend/jobs/job_runner.h"
#include "job_world.h"
#include "platform/task/dos_box.h"
#include "platform/task/run_and_wait.h"
#include "tests/support/qt_app.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

const QString kFailure = QStringLiteral("Ha ocurrido un error en la acción realizada");

std::set<std::string> entriesOf(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Bytes no archiver can shrink, so writing them takes a while.
std::string noise(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (std::size_t i = 0; i < size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (std::size_t k = 0; k < 8 && i + k < size; ++k)
            bytes[i + k] = static_cast<char>(x >> (8 * k));
    }
    return bytes;
}

class CancelJob : public qbtest::JobWorld {
protected:
    fs::path tmp = home.root() / "tmp";

    static void SetUpTestSuite() {
        qbtest::qtApp();
        qb::installDosBox();
    }
    void SetUp() override {
        JobWorld::SetUp();
        fs::create_directories(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QUILLBOX_DOSBOX", "QUILLBOX_DOS_TIMEOUT"})
            unsetenv(v);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    qb::JobResult job(const QString& command) {
        return qb::runJob(env, command, QStringLiteral("Error > ") + state.fileErrorErr,
                          QStringLiteral("Exito >") + state.fileErrorErr);
    }

    // Runs the command with the DOS box and presses its "Cancelar" as soon as the program has made a
    // work file (a new entry in one of the watched directories), so the interrupt comes while that
    // file is being written. Returns what the box showed.
    QString runAndCancel(const QString& command, const std::vector<fs::path>& watched, qb::JobResult& result,
                         bool& cancelledWhileRunning) {
        QString shown;
        cancelledWhileRunning = false;
        std::vector<std::set<std::string>> before;
        for (const auto& d : watched)
            before.push_back(entriesOf(d));
        qb::TaskOptions o;
        o.onDosBoxOpened = [&](qb::TaskConsole& console) {
            auto& box = dynamic_cast<qb::DosBox&>(console);
            auto* watcher = new QFileSystemWatcher(&box);
            for (const auto& d : watched)
                watcher->addPath(QString::fromStdString(d.string()));
            auto cancel = [&, b = &box, watcher] {
                bool made = false;
                for (std::size_t i = 0; i < watched.size(); ++i)
                    made = made || entriesOf(watched[i]) != before[i];
                if (!made || b->interruptRequested() || !b->taskRunning())
                    return;
                watcher->disconnect();
                cancelledWhileRunning = true;
                QTest::mouseClick(b->button(), Qt::LeftButton);
            };
            QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &box, cancel);
            cancel(); // the work file may be there already
            // After the interrupt the box waits to be closed, as its user would close it.
            QObject::connect(&box, &qb::DosBox::waitingForUser, &box,
                             [b = &box] { QTimer::singleShot(0, b, [b] { b->close(); }); });
        };
        o.onDosBoxClosing = [&](qb::TaskConsole& console) {
            shown = dynamic_cast<qb::DosBox&>(console).keptText();
        };
        env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m, o); };
        result = job(command);
        env.runTask = {};
        return shown;
    }
};

TEST_F(CancelJob, EachArchiverKeepsTheOldArchiveAndLeavesNoWorkFile) {
    struct Case {
        const char* archiver;
        const char* make; // makes the old archive of one small file
        const char* add;  // adds the big files to it
        const char* archive;
    };
    const Case cases[] = {
        {"Vex", "VEX.EXE a C:\\DOCS\\OLD.VEX C:\\DOCS\\SMALL.TXT",
         "VEX.EXE a C:\\DOCS\\OLD.VEX C:\\DOCS\\BIG\\*.*", "OLD.VEX"},
        {"Arj", "ARJ.EXE a C:\\DOCS\\OLD.ARJ C:\\DOCS\\SMALL.TXT",
         "ARJ.EXE a C:\\DOCS\\OLD.ARJ C:\\DOCS\\BIG\\*.*", "OLD.ARJ"},
        {"Lha", "LHA.EXE a C:\\DOCS\\OLD.LZH C:\\DOCS\\SMALL.TXT",
         "LHA.EXE a C:\\DOCS\\OLD.LZH C:\\DOCS\\BIG\\*.*", "OLD.LZH"},
        {"Pkzip", "PKZIP.EXE -a C:\\DOCS\\OLD.ZIP C:\\DOCS\\SMALL.TXT",
         "PKZIP.EXE -a C:\\DOCS\\OLD.ZIP C:\\DOCS\\BIG\\*.*", "OLD.ZIP"},
    };
    const fs::path docs = home.driveC() / "DOCS";
    qbtest::writeFile(docs / "SMALL.TXT", "hola\r\n");
    for (int i = 1; i <= 3; ++i)
        qbtest::writeFile(docs / "BIG" / ("BIG" + std::to_string(i) + ".DAT"), noise(24u << 20, i));
    const fs::path appDir = home.driveC() / "QUILLBOX";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        const QString programs = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\");
        env.runTask = [&](const QString& cmd, int) { return qb::runAndWait(world, cmd, 2); }; // hidden
        ASSERT_EQ(job(programs + QString::fromLatin1(c.make)), qb::JobResult::Succeeded);
        const std::string old = qbtest::readFile(docs / c.archive);
        ASSERT_FALSE(old.empty());
        const auto docsBefore = entriesOf(docs);
        const auto appBefore = entriesOf(appDir);

        messages.clear();
        qb::JobResult result{};
        bool cancelledWhileRunning = false;
        const QString shown =
            runAndCancel(programs + QString::fromLatin1(c.add), {docs, tmp}, result, cancelledWhileRunning);
        EXPECT_TRUE(cancelledWhileRunning);
        EXPECT_EQ(result, qb::JobResult::Failed) << shown.toStdString();
        EXPECT_EQ(messages.shown().back().text, kFailure);
        EXPECT_TRUE(shown.contains(QStringLiteral("*** Fin del trabajo (interrumpido con Ctrl+C).")))
            << shown.toStdString();
        EXPECT_TRUE(qbtest::readFile(docs / c.archive) == old) << "the old archive changed";
        EXPECT_EQ(entriesOf(docs), docsBefore);
        EXPECT_EQ(entriesOf(appDir), appBefore);
        EXPECT_TRUE(fs::is_empty(tmp)) << (*fs::directory_iterator(tmp)).path();
    }
}

TEST_F(CancelJob, ADosProgramInDosboxIsStoppedAndItsPrivateDirectoryRemoved) {
    const fs::path program = fs::path(QB_DOS_PROGRAMS_DIR) / "WAITKEY.COM";
    if (!fs::exists(program))
        GTEST_SKIP() << "nasm is not installed: the DOS test programs were not assembled";
    if (std::system("command -v dosbox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    fs::create_directories(home.driveC() / "DOSPROG");
    fs::copy_file(program, home.driveC() / "DOSPROG" / "WAITKEY.COM");
    const auto appBefore = entriesOf(home.driveC() / "QUILLBOX");

    qb::JobResult result{};
    bool cancelledWhileRunning = false;
    // The program waits for a key no headless emulator gets: only the interrupt ends it. The emulator's
    // private directory in TMPDIR is the work file.
    const QString shown =
        runAndCancel(QStringLiteral("C:\\DOSPROG\\WAITKEY.COM"), {tmp}, result, cancelledWhileRunning);
    EXPECT_TRUE(cancelledWhileRunning);
    EXPECT_EQ(result, qb::JobResult::Failed) << shown.toStdString();
    EXPECT_EQ(messages.shown().back().text, kFailure);
    EXPECT_TRUE(shown.contains(QStringLiteral("^C"))) << shown.toStdString();
    EXPECT_TRUE(fs::is_empty(tmp)) << "the emulator's private directory is left";
    EXPECT_EQ(entriesOf(home.driveC() / "QUILLBOX"), appBefore);
}

} // namespace
