// The main window's multiple-selection mode end to end: files collected from two directories go into
// List3, the Vex stand-in compresses them from there, and "Restaurar lista" brings the normal file
// list back for the main directory and pattern.
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/mainwindow/files/fselmul.h"
#include "frontend/mainwindow/multi_dir_mode.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/batch/install_programs.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

QStringList strings(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

class MultipleSelectionMode : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }

    void SetUp() override {
        batch::installPrograms(world, qbtest::binDir());
        for (const char* f : {"a.txt", "b.txt", "nota.doc"})
            qbtest::writeFile(home.driveC() / "DOCS" / f, std::string("texto de ") + f + "\r\n");
        for (const char* f : {"c.txt", "d.txt"})
            qbtest::writeFile(home.driveC() / "OTROS" / f, std::string("otro ") + f + "\r\n");
        fs::create_directories(home.driveC() / "OUT");

        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(world, registry);
        qb::QuillboxState& s = win->state();
        qb::initGlobals(s, QStringLiteral("C:\\QUILLBOX"));
        s.pathVex = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE");
        s.dirListSetting = QStringLiteral(" 0");
        win->refreshCompressorChooser();
        win->show();
        win->setDirPath(QStringLiteral("c:\\docs"));
        // The main list works with a quick-search pattern, which the mode must leave alone.
        win->txtsearch->setEditText(QStringLiteral("*.txt"));
        win->quickSearch();
        ASSERT_EQ(win->List1->items(), strings({"a.txt", "b.txt"}));
        ASSERT_EQ(win->windowTitle(), QStringLiteral("Quillbox -[C:\\DOCS\\*.TXT]"));
    }

    // Opens the multiple-selection window from the toolbar and collects a.txt of c:\docs twice and
    // every file of c:\otros.
    void collectFromTwoDirectories() {
        QStringList collected;
        qbtest::onNextModal([&collected](QWidget* w) {
            auto* dlg = qobject_cast<qb::fselmul*>(w);
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->List2->items(), strings({"a.txt", "b.txt", "nota.doc"}));
            dlg->List2->setMarked(0, true);
            dlg->btn[3]->click();
            dlg->btn[3]->click();
            dlg->Dir1->setPath(QStringLiteral("c:\\otros"));
            dlg->btn[5]->click();
            collected = dlg->List1->items();
            dlg->btn[0]->click();
        });
        win->runToolbar1(9);
        ASSERT_EQ(collected, kCollected);
    }

    bool enabled(qb::Menu m, int index) const { return win->menuAction(m, index)->isEnabled(); }

    const QStringList kCollected =
        strings({"c:\\docs\\a.txt", "c:\\docs\\a.txt", "c:\\otros\\c.txt", "c:\\otros\\d.txt"});
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qb::MessageRecorder messages;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MultipleSelectionMode, CollectCompressWithVexAndRestoreTheList) {
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    collectFromTwoDirectories();

    // Multiple-selection mode: List3 over the browser with entry 0 current and selected.
    qb::QuillboxState& s = win->state();
    EXPECT_TRUE(s.multiDirMode);
    EXPECT_EQ(win->List3->items(), kCollected);
    EXPECT_TRUE(win->List3->isVisible());
    EXPECT_EQ(win->List3->listIndex(), 0);
    EXPECT_EQ(win->List3->selectedRows(), QList<int>{0});
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Quillbox-[Selección múltiple de archivos]"));
    EXPECT_TRUE(win->restaurarVisible());
    EXPECT_FALSE(win->Dir1->isEnabled());
    EXPECT_FALSE(win->List1->isEnabled());
    EXPECT_FALSE(win->Drive1->isEnabled());
    EXPECT_FALSE(win->txtsearch->isEnabled());
    EXPECT_FALSE(win->toolbar2Action(1)->isEnabled());
    // Only compressing and the selection commands stay usable.
    EXPECT_TRUE(enabled(qb::Menu::Archivo, 1));
    EXPECT_FALSE(enabled(qb::Menu::Archivo, 2));
    EXPECT_FALSE(enabled(qb::Menu::Edicion, 4));
    EXPECT_TRUE(enabled(qb::Menu::Edicion, 1));
    for (int i : {0, 7, 8})
        EXPECT_TRUE(win->toolbar1Action(i)->isEnabled()) << i;
    for (int i : {1, 5, 9})
        EXPECT_FALSE(win->toolbar1Action(i)->isEnabled()) << i;

    // "Seleccionar todos" acts on List3; then compressing takes every collected path.
    win->runToolbar1(7);
    EXPECT_EQ(win->List3->selectedRows(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(win->List3->listIndex(), -1);
    QStringList toCompress;
    qbtest::onNextModal([&toCompress](QWidget* w) {
        auto* dlg = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(dlg, nullptr);
        toCompress = dlg->List1->items();
        dlg->txthacia->setText(QStringLiteral("c:\\out\\multi.vex"));
        dlg->btn[0]->click();
    });
    win->runToolbar1(0);
    EXPECT_EQ(toCompress, kCollected);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text.toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE a c:\\out\\multi.vex /sec /p  @c:\\quillbox\\files.txt");
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Exito en la acción realizada"));

    // The archive holds the files of both directories.
    ASSERT_TRUE(fs::exists(home.driveC() / "OUT" / "multi.vex"));
    QProcess vex;
    vex.setWorkingDirectory(QString::fromStdString(home.driveC().string()));
    // Started as the batch interpreter starts it, so that vex takes its arguments as DOS paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLBOX_IN_DOS"), QStringLiteral("1"));
    vex.setProcessEnvironment(env);
    vex.start(QString::fromStdString((qbtest::binDir() / "vex").string()),
              {QStringLiteral("l"), QStringLiteral("c:\\out\\multi.vex")});
    ASSERT_TRUE(vex.waitForFinished(30000));
    const QString listing = QString::fromLatin1(vex.readAllStandardOutput()).toLower();
    for (const char* member : {"a.txt", "c.txt", "d.txt"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(member))) << member << '\n' << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("b.txt")));

    // "Restaurar lista": normal mode, the list rebuilt from c:\docs and *.txt.
    win->Restaurar->click();
    EXPECT_FALSE(s.multiDirMode);
    EXPECT_EQ(win->List1->items(), strings({"a.txt", "b.txt"}));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Quillbox -[C:\\DOCS\\*.TXT]"));
    EXPECT_FALSE(win->List3->isVisible());
    EXPECT_EQ(win->List3->count(), 0);
    EXPECT_EQ(win->List3->listIndex(), -1);
    EXPECT_FALSE(win->restaurarVisible());
    EXPECT_FALSE(win->Restaurar->isChecked());
    EXPECT_TRUE(win->Dir1->isEnabled());
    EXPECT_TRUE(win->List1->isEnabled());
    EXPECT_TRUE(win->Drive1->isEnabled());
    EXPECT_TRUE(win->toolbar1Action(1)->isEnabled());
    EXPECT_TRUE(enabled(qb::Menu::Edicion, 4));
    EXPECT_TRUE(win->toolbar2Action(1)->isEnabled()); // the pattern is still *.txt
}

TEST_F(MultipleSelectionMode, AnEmptyCollectionReturnsToNormalMode) {
    collectFromTwoDirectories();
    ASSERT_TRUE(win->state().multiDirMode);

    qb::fselmul dlg(*win);
    EXPECT_TRUE(dlg.btn[0]->isEnabled());
    dlg.btn[0]->click(); // nothing collected this time
    EXPECT_FALSE(win->state().multiDirMode);
    // No blank before "-[", the directory and this window's own pattern as they are.
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Quillbox-[c:\\docs\\*.*]"));
    EXPECT_FALSE(win->List3->isVisible());
    EXPECT_EQ(win->List3->count(), 0);
    EXPECT_FALSE(win->restaurarVisible());
    EXPECT_TRUE(win->Dir1->isEnabled());
    EXPECT_TRUE(win->List1->isEnabled());
    EXPECT_TRUE(win->txtsearch->isEnabled());
    EXPECT_TRUE(win->toolbar1Action(1)->isEnabled());
    EXPECT_TRUE(win->toolbar2Action(1)->isEnabled());
    EXPECT_EQ(win->List1->items(), strings({"a.txt", "b.txt"}));
}

// Unmarking the check box by hand does nothing: only marking it restores the list.
TEST_F(MultipleSelectionMode, UnmarkingRestaurarDoesNothing) {
    collectFromTwoDirectories();
    win->Restaurar->setChecked(true); // marked without the user: no restore
    ASSERT_TRUE(win->state().multiDirMode);
    win->Restaurar->click(); // the user unmarks it
    EXPECT_TRUE(win->state().multiDirMode);
    EXPECT_EQ(win->List3->items(), kCollected);
}

} // namespace
