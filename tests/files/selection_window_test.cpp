// The multiple-selection window on its own: browsing, collecting and the button states.
#include "frontend/mainwindow/files/fselmul.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/file_list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "temp_home.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/support/qt_app.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Every test gets a fresh home, world and fake window. The fixture's tree has DOCS with three
// files and a subdirectory, and VACIO with nothing in it.
class SelectionWindow : public ::testing::Test {
protected:
    // Widgets need a living application, so it is created before the first test body builds a
    // dialog.
    static void SetUpTestSuite() { qbtest::qtApp(); }
    void SetUp() override {
        for (const char* f : {"a.txt", "b.txt", "c.txt"})
            qbtest::writeFile(home.driveC() / "DOCS" / f, "x");
        qbtest::writeFile(home.driveC() / "DOCS" / "SUB" / "s.txt", "x");
        std::filesystem::create_directories(home.driveC() / "VACIO");
        // Has to come before a test builds its dialog: the dialog is expected to open on c:\docs.
        world.changeDir("C:\\DOCS");
    }
    // Which of the buttons 0..6 are enabled, as a string of '1' and '0'.
    static std::string enabled(const qb::fselmul& dlg) {
        // The position in the string is the button's index: "1111010" means 4 and 6 are disabled
        // and the rest enabled.
        std::string s;
        for (QPushButton* b : dlg.btn)
            s += b->isEnabled() ? '1' : '0';
        return s;
    }
    static QStringList strings(std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l)
            out << QString::fromUtf8(s);
        return out;
    }

    // The declaration order matters: world opens on home's prefix and win is built on world, so
    // they are built in this order and destroyed in reverse.
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qbtest::FakeMainWindow win{world};
};

TEST_F(SelectionWindow, CollectsFullPathsWithDuplicatesAndRemovesSpreadMarks) {
    qb::fselmul dlg(win);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selección múltiple"));
    EXPECT_EQ(dlg.DirActivo->text(), QStringLiteral("c:\\docs"));
    EXPECT_EQ(dlg.List2->items(), strings({"a.txt", "b.txt", "c.txt"}));
    // Files are listed but nothing is collected, so only the two removing buttons, 4 and 6, are
    // off.
    EXPECT_EQ(enabled(dlg), "1111010");

    dlg.List2->setMarked(0, true);
    dlg.List2->setMarked(2, true);
    dlg.btn[3]->click(); // A&gregar
    dlg.btn[3]->click(); // the same files again
    dlg.btn[5]->click(); // A.&todos
    // Two marked files added twice, then all three: 2 + 2 + 3 = 7 entries, in the order of adding
    // and with repeats kept.
    EXPECT_EQ(dlg.List1->items(),
              strings({"c:\\docs\\a.txt", "c:\\docs\\c.txt", "c:\\docs\\a.txt", "c:\\docs\\c.txt",
                       "c:\\docs\\a.txt", "c:\\docs\\b.txt", "c:\\docs\\c.txt"}));
    EXPECT_EQ(enabled(dlg), "1111111");

    // Q&uitar does nothing until an entry of the list is current.
    dlg.List1->setMarked(0, true);
    dlg.btn[4]->click();
    EXPECT_EQ(dlg.List1->count(), 7);
    // Marks spread through the list, adjacent ones included, all go.
    for (int row : {1, 2, 3, 6})
        dlg.List1->setMarked(row, true);
    // Makes an entry current, which the removal needs. Row 0 is still marked from before, so rows
    // 0, 1, 2, 3 and 6 go and the former rows 4 and 5 stay.
    dlg.List1->setListIndex(6);
    dlg.btn[4]->click();
    EXPECT_EQ(dlg.List1->items(), strings({"c:\\docs\\a.txt", "c:\\docs\\b.txt"}));
    // A removal leaves no entry current, though button 4 stays enabled.
    EXPECT_EQ(dlg.List1->listIndex(), -1);
    EXPECT_EQ(enabled(dlg), "1111111");

    dlg.btn[6]->click(); // &Q. todos
    EXPECT_EQ(dlg.List1->count(), 0);
    // Button 0 goes off along with 4 and 6 once the list is emptied, unlike on opening, where it
    // was on with nothing collected.
    EXPECT_EQ(enabled(dlg), "0111010");
}

TEST_F(SelectionWindow, ClickInTheCollectedListEnablesRemovingOnlyWithMarks) {
    qb::fselmul dlg(win);
    dlg.show();
    dlg.btn[5]->click();
    QWidget* view = dlg.List1->viewport();
    // The click is aimed at the middle of row 0 as laid out on screen, hence the show() above.
    const QPoint first = dlg.List1->visualRect(dlg.List1->model()->index(0, 0)).center();
    QTest::mouseClick(view, Qt::LeftButton, {}, first); // marks entry 0
    EXPECT_TRUE(dlg.btn[4]->isEnabled());
    QTest::mouseClick(view, Qt::LeftButton, {}, first); // unmarks it
    // The list still holds its three entries: it is the missing mark that switches off both 4 and
    // 6.
    EXPECT_FALSE(dlg.btn[4]->isEnabled());
    EXPECT_FALSE(dlg.btn[6]->isEnabled());
    dlg.close();
}

TEST_F(SelectionWindow, ADirectoryWithoutFilesDisablesAdding) {
    qb::fselmul dlg(win);
    ASSERT_EQ(dlg.Dir1->setPath(QStringLiteral("c:\\vacio")), dos::Err::None);
    EXPECT_EQ(dlg.DirActivo->text(), QStringLiteral("c:\\vacio"));
    EXPECT_EQ(dlg.List2->count(), 0);
    // No files to add switches off 3 and 5; nothing collected switches off 0, 4 and 6.
    EXPECT_EQ(enabled(dlg), "0110000");

    // With something collected, only adding is disabled.
    dlg.Dir1->setPath(QStringLiteral("c:\\docs"));
    dlg.btn[5]->click();
    dlg.Dir1->setPath(QStringLiteral("c:\\vacio"));
    EXPECT_EQ(enabled(dlg), "1110101");
}

// Enter in the directory list reads the highlighted directory without opening it; what is added then
// carries that directory.
TEST_F(SelectionWindow, EnterInTheDirectoryListReadsTheHighlightedDirectory) {
    qb::fselmul dlg(win);
    dlg.show();
    int sub = -1;
    // The row is looked up by its path, so the test does not depend on where the list places the
    // subdirectory.
    for (int row = 0; row < dlg.Dir1->count(); ++row)
        if (dlg.Dir1->pathAt(row) == QStringLiteral("c:\\docs\\sub"))
            sub = row;
    ASSERT_GE(sub, 0);
    dlg.Dir1->setCurrentRow(sub);
    QTest::keyClick(dlg.Dir1, Qt::Key_Return);
    // The open directory and its label stay at c:\docs while List2 already shows the files of SUB.
    // The added path below must therefore come from the directory that was read, not from the
    // label.
    EXPECT_EQ(dlg.Dir1->path(), QStringLiteral("c:\\docs"));
    EXPECT_EQ(dlg.DirActivo->text(), QStringLiteral("c:\\docs"));
    EXPECT_EQ(dlg.List2->items(), strings({"s.txt"}));
    dlg.btn[5]->click();
    EXPECT_EQ(dlg.List1->items(), strings({"c:\\docs\\sub\\s.txt"}));
    dlg.close();
}

} // namespace
