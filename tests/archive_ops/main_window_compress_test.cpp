// Compress and Move from the real main window: the menu command opens the compress window over the
// selection of the file list, and the job runs the Vex stand-in installed in the DOS world.
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Sets up a DOS world in a temporary home, with three files in C:\DOCS and a main window showing
// that directory. The order of the members matters: they are destroyed from the last to the first,
// so win goes before the registry and world it was built from, and home, whose prefix the world
// was opened on, goes last.
class MainWindowCompress : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt picks its platform plugin when the application object is created, so this has to come
        // before qtApp(). A value set from outside is kept, which allows a run on a visible
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        for (const char* f : {"uno.txt", "dos.txt", "tres.txt"})
            qbtest::writeFile(home.driveC() / "DOCS" / f, std::string(f) + " contenido\r\n");
        // The command lines expected in the tests begin with this path.
        qb::writeIniValue(QStringLiteral("Quillbox"), QStringLiteral("Vex"),
                          QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"), qb::settingsFilePath(*world));
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        // The handler must be in place before load(): a modal window runs its own event loop, and
        // the call that opened it does not return until the window is closed.
        qbtest::onNextModal([](QWidget* w) { // the welcome window
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a
        // window that did not load.
        ASSERT_TRUE(win->load());
        win->setDirPath(QStringLiteral("C:\\DOCS"));
    }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MainWindowCompress, CompressTheSelectionWithTheVexStandIn) {
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    const QStringList items = win->List1->items();
    ASSERT_EQ(items.size(), 3);
    // Rows are looked up by name, so the test does not depend on how the list is sorted.
    const int dos = static_cast<int>(items.indexOf(QStringLiteral("dos.txt")));
    const int uno = static_cast<int>(items.indexOf(QStringLiteral("uno.txt")));
    win->List1->setSelected(dos, true);
    win->List1->setSelected(uno, true);
    win->List1->setListIndex(uno);

    QString caption, target;
    // The texts are read while the window is open and compared after the command has returned. The
    // ASSERT leaves the handler alone, not the test.
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        target = d->txthacia->text();
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Compress);

    EXPECT_EQ(caption, QStringLiteral("Comprimir -[Vex]"));
    // The proposed name is built from the directory shown: C:\DOCS gives docs.vex inside c:\docs,
    // in lower case.
    EXPECT_EQ(target, QStringLiteral("c:\\docs\\docs.vex"));
    // Guards the size() - 2 below, which would wrap around with fewer than two messages. Counting
    // from the end lets earlier messages come and go.
    ASSERT_GE(messages.shown().size(), 2u);
    const auto& shown = messages.shown();
    EXPECT_EQ(shown[shown.size() - 2].text,
              QStringLiteral(
                  "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE a c:\\docs\\docs.vex /sec /p  @c:\\quillbox\\files.txt"));
    EXPECT_EQ(shown.back().text, QStringLiteral("Exito en la acción realizada"));
    EXPECT_TRUE(fs::exists(home.driveC() / "DOCS" / "docs.vex"));
    // The list of names passed with @ and the other working files must be gone once the job is
    // over.
    for (const char* f : {"files.txt", "files.exc", "quibat.bat", "error.err"})
        EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / f)) << f;
}

TEST_F(MainWindowCompress, MoveTakesTheWholeDirectoryWhenNoEntryWasClicked) {
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    QString caption;
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        d->txthacia->setText(QStringLiteral("c:\\movidos.vex"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Move);
    EXPECT_EQ(caption, QStringLiteral("Mover -[Vex]"));
    ASSERT_GE(messages.shown().size(), 2u);
    // With no selection the source is the mask c:\docs\*.* in place of a list file, and the
    // command letter is m where Compress has a.
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text,
              QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE m c:\\movidos.vex /sec /p c:\\docs\\*.*"));
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    EXPECT_TRUE(fs::exists(home.driveC() / "movidos.vex"));
    // Moving deletes the sources once they are in the archive.
    EXPECT_FALSE(fs::exists(home.driveC() / "DOCS" / "uno.txt"));
}

// After the job the browser shows the directory as it is now, and is still where the user was.
TEST_F(MainWindowCompress, AfterMoveTheListShowsTheNewArchiveAndNotTheMovedFiles) {
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    // Without this check the file's absence after the move would prove nothing.
    ASSERT_TRUE(win->list1Items().contains(QStringLiteral("uno.txt")));
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        // The target lies in the directory being shown, so the refreshed list has to include it.
        d->txthacia->setText(QStringLiteral("c:\\docs\\nuevo.vex"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Move);
    ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    // Comparing the whole list shows both that the three sources are gone and that nothing else
    // was left behind.
    EXPECT_EQ(win->list1Items(), QStringList{QStringLiteral("nuevo.vex")});
    EXPECT_EQ(win->dirPath(), QStringLiteral("c:\\docs"));
    EXPECT_EQ(world->currentDir('C'), "\\DOCS");
    // Re-reading the drive keeps the directory too.
    win->rereadDrive();
    EXPECT_EQ(win->dirPath(), QStringLiteral("c:\\docs"));
}

} // namespace
