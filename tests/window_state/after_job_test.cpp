// The main window after a job (offscreen): the browser is read again, and what the user had chosen
// stays as it was.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/menu_table.h"
#include "frontend/mainwindow/multi_dir_mode.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using qb::Command;

class AfterJob : public ::testing::Test {
protected:
    void SetUp() override {
        qbtest::qtApp();
        for (const char* name : {"A.TXT", "B.ZIP", "C.ARJ", "D.TXT"})
            qbtest::writeFile(home.driveC() / "DOCS" / name, "x");
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        qb::writeIniValue(QStringLiteral("Quillbox"), QStringLiteral("Arj"),
                          QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE"), qb::settingsFilePath(*world));
        qb::registerAllCommands(registry);
        // Listar stands for any command that ran a job (a new file appears meanwhile).
        registry.set(Command::List, [this](qb::MainWindowApi& w) {
            ++w.state().jobsStarted;
            qbtest::writeFile(home.driveC() / "DOCS" / "A0.LST", "x");
        });
        win = std::make_unique<qb::WinJob>(*world, registry);
        win->resize(900, 700);
        win->show();
        qbtest::onNextModal([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
        win->setDirPath(QStringLiteral("C:\\DOCS"));
    }

    // Which menu entries are enabled, in table order.
    std::vector<bool> entryStates() const {
        std::vector<bool> on;
        for (const qb::MenuEntry& e : qb::menuEntries())
            if (!e.separator())
                on.push_back(win->menuAction(e.menu, e.index)->isEnabled());
        return on;
    }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(AfterJob, TheUsersSelectionStaysWhereItsFilesAreStillThere) {
    const QStringList items = win->list1Items();
    ASSERT_EQ(items, (QStringList{"a.txt", "b.zip", "c.arj", "d.txt"}));
    win->List1->deselectAllEntries();
    win->List1->setSelected(2, true);
    win->List1->setListIndex(2);
    win->runCommand(Command::List);
    // The list was read again (the new file is in it) and c.arj is still the one selected and current.
    ASSERT_EQ(win->list1Items(), (QStringList{"a.txt", "a0.lst", "b.zip", "c.arj", "d.txt"}));
    EXPECT_EQ(win->List1->selectedItems(), QStringList{"c.arj"});
    EXPECT_EQ(win->List1->item(win->List1->listIndex()), QStringLiteral("c.arj"));

    // Files the job removed are no longer selected; with none left the list selects its first entry.
    win->List1->setSelected(4, true); // d.txt too
    std::filesystem::remove(home.driveC() / "DOCS" / "C.ARJ");
    win->runCommand(Command::List);
    EXPECT_EQ(win->List1->selectedItems(), QStringList{"d.txt"});
    std::filesystem::remove(home.driveC() / "DOCS" / "D.TXT");
    win->runCommand(Command::List);
    EXPECT_EQ(win->List1->selectedItems(), QStringList{"a.txt"});
}

TEST_F(AfterJob, MultipleSelectionModeKeepsItsCaptionListAndCommands) {
    const QStringList collected{"c:\\docs\\a.txt", "c:\\docs\\d.txt"};
    win->applyCollection(collected, QStringLiteral("*.*"));
    const std::vector<bool> before = entryStates();
    ASSERT_EQ(win->windowTitle(), qb::multipleSelectionCaption());

    win->runCommand(Command::List);
    EXPECT_EQ(win->windowTitle(), qb::multipleSelectionCaption());
    EXPECT_EQ(win->List3->items(), collected);
    EXPECT_TRUE(win->List3->isVisible());
    EXPECT_FALSE(win->List1->isEnabled());
    EXPECT_FALSE(win->Dir1->isEnabled());
    EXPECT_EQ(entryStates(), before);
    EXPECT_TRUE(win->state().multiDirMode);
}

} // namespace
