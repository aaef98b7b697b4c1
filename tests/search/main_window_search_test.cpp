// The configuration and the directory list from the menus of the real main window, on a fresh prefix
// with the installed stand-ins.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/flistadir.h"
#include "frontend/maintenance/search/fsetup.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "modal.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The window is declared last and so destroyed first, ahead of the registry and the world handed
// to its constructor. The world is optional because it can only be opened once home has a prefix,
// and because a second start replaces it.
class MainWindowSearch : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Kept apart from SetUp so that a test can start the program a second time on the same prefix.
    // It returns void because ASSERT_TRUE needs that.
    void start() {
        // Qt reads this variable when the application object is constructed, so it is set before
        // qtApp() is called. A platform chosen by the caller stays.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        fs::create_directories(home.driveC() / "VACIO");
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        // The poll has to run before load(): a modal dialog holds that call in its own event loop,
        // and the timer fires there.
        qbtest::onModal<QDialog>([](QDialog& welcome) { welcome.accept(); });
        ASSERT_TRUE(win->load());
    }

    QAction* dirListEntry() const { return win->menuAction(qb::Menu::Opcion, 2); }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MainWindowSearch, BuscarOnAFreshPrefixFindsTheStandInAndAceptarConfiguresIt) {
    ASSERT_TRUE(fs::exists(qbtest::binDir() / "vex"));
    EXPECT_EQ(win->Usar->count(), 0);
    QString found;
    qbtest::onModal<qb::fsetup>([&](qb::fsetup& d) {
        d.btn[1]->click();
        // The wait runs events from inside the timer callback, so the dialog's search can go on.
        // It counts as over once Timer1 has stopped and searching() is false.
        ASSERT_TRUE(qbtest::waitFor([&] { return !d.Timer1->isActive() && !d.searching(); }));
        found = d.txt[5]->text();
        d.btn[0]->click();
    });
    win->runMenuEntry(qb::Menu::Opcion, 1);

    EXPECT_EQ(found, QStringLiteral("c:\\quillbox\\programas\\vex.exe"));
    EXPECT_EQ(win->state().pathVex, found);
    // The other stand-ins the build has are found and offered too.
    EXPECT_NE(win->Usar->findText(QStringLiteral("Vex")), -1);
    // Read back from the settings file, so a value kept only in the window's state would fail.
    EXPECT_EQ(
        qb::readIniValue(QStringLiteral("Quillbox"), QStringLiteral("Vex"), qb::settingsFilePath(*world)),
        found);
}

TEST_F(MainWindowSearch, TheDirectoryListMarkFollowsTheSettingWhileTheFileListIsEmpty) {
    // An archiver is configured, so only the empty file list keeps the file commands disabled.
    win->state().pathVex = QStringLiteral("c:\\quillbox\\programas\\vex.exe");
    win->refreshCompressorChooser();
    win->setDirPath(QStringLiteral("C:\\VACIO"));
    ASSERT_EQ(win->List1->count(), 0);
    ASSERT_FALSE(win->toolbar1Action(0)->isEnabled());
    ASSERT_FALSE(dirListEntry()->isChecked());

    qbtest::onModal<qb::flistadir>([](qb::flistadir& d) { d.btn[0]->click(); });
    win->runMenuEntry(qb::Menu::Opcion, 2);
    EXPECT_EQ(win->state().dirListSetting, qb::kDirListOn);
    EXPECT_TRUE(dirListEntry()->isChecked());
    EXPECT_FALSE(win->toolbar1Action(0)->isEnabled()); // the empty list still disables the file commands
    win->refreshFileList();
    EXPECT_TRUE(dirListEntry()->isChecked());
    QStringList saved;
    ASSERT_TRUE(qb::loadDirList(win->state(), *world, saved));
    EXPECT_TRUE(saved.contains(QStringLiteral("c:\\vacio\\")));

    // No dialog handler is armed this time: switching the list off has to finish without a modal
    // dialog.
    win->runMenuEntry(qb::Menu::Opcion, 2);
    EXPECT_EQ(win->state().dirListSetting, qb::kDirListOff);
    EXPECT_FALSE(dirListEntry()->isChecked());
    win->refreshFileList();
    EXPECT_FALSE(dirListEntry()->isChecked());
}

// The old window goes before start() replaces its world. The setting is written to the file
// because the new window begins with a state of its own.
TEST_F(MainWindowSearch, StartUpWithTheSavedListOnRebuildsItWithoutTrailingBackslash) {
    win.reset();
    qb::writeIniValue(QStringLiteral("Lista"), QStringLiteral("Lista Directorios"), qb::kDirListOn,
                      qb::settingsFilePath(*world));
    start();
    EXPECT_TRUE(dirListEntry()->isChecked());
    QStringList saved;
    ASSERT_TRUE(qb::loadDirList(win->state(), *world, saved));
    // The saved list must equal a new scan of the drive with no suffix: "c:\vacio" here, where the
    // dialog's list in the test above holds "c:\vacio\".
    EXPECT_EQ(saved, qb::collectDirectories(*world, "c:\\", qb::DirSuffix::None));
    EXPECT_TRUE(saved.contains(QStringLiteral("c:\\vacio")));
}

} // namespace
