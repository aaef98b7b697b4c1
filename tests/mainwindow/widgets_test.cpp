/*
 * Drives the list, drive, spin, dialog and message box widgets with simulated clicks and keys, and
 * checks their state, their signals and the names they list. Tests that need files build a
 * temporary home, open a dos::World on its prefix and hand that world to the widget or to the
 * listing function. Signal spies are connected before the action they count. Modal boxes block the
 * caller, so the code that answers them is queued beforehand and runs inside their event loop.
 */
#include "frontend/ui/widgets/dialog.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/file_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/message_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "frontend/ui/widgets/spin_button.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using qbtest::writeFile;

// Qt needs a QApplication before the first widget is constructed. qtApp() creates it on the first
// call and returns the same object afterwards, so running this before each test costs nothing.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override { qbtest::qtApp(); }
};

// visualRect() answers in viewport coordinates, so the point has to be sent to view.viewport() and
// not to the view itself. The row must lie in the visible part; that is why the click test first
// gives its list a size and shows it.
QPoint rowCentre(QAbstractItemView& view, int row) {
    return view.visualRect(view.model()->index(row, 0)).center();
}

TEST_F(Widgets, MListBoxClickTogglesTheMarkAndMakesTheEntryCurrent) {
    qb::MListBox list;
    list.resize(200, 200);
    list.show();
    list.setItems({"uno", "dos", "tres"});
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.markedCount(), 0);

    // The spy counts one signal per mouse click, whether the click marks or unmarks: rows 1, 2 and
    // 1 again make three. The key press further down comes after the count is read.
    QSignalSpy clicked(&list, &qb::MListBox::entryClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_TRUE(list.isMarked(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 2));
    EXPECT_EQ(list.markedItems(), (QStringList{"dos", "tres"}));
    EXPECT_EQ(list.markedCount(), 2);
    // A second click on a marked entry unmarks it and keeps it current.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
    EXPECT_FALSE(list.isMarked(1));
    EXPECT_EQ(list.listIndex(), 1);
    EXPECT_EQ(list.markedRows(), (QList<int>{2}));
    EXPECT_EQ(clicked.count(), 3);

    // Space toggles the current entry, as a click does.
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.isMarked(1));

    // A refill forgets the marks and the current entry, also after the list gets the focus again.
    list.setItems({"a", "b"});
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.markedCount(), 0);
    // An item view without a current entry can pick one by itself when it receives the focus,
    // which would turn -1 into 0 here. Focus is taken away and given back to go through exactly
    // that path.
    list.clearFocus();
    list.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(list.listIndex(), -1);
}

TEST_F(Widgets, MListBoxRemovingEntriesKeepsTheCountAndTheCurrentEntryRight) {
    qb::MListBox list;
    list.setItems({"a", "b", "c", "d"});
    // Rows 1 and 3 are marked and 3 is current. Removing row 1 takes one mark away and moves "d"
    // from row 3 to row 2, so the count is 1 and the current index 2. Removing row 2 then takes
    // "d" itself, which leaves no mark and no current entry, and "a" and "c" remain for the final
    // count of 2.
    list.setMarked(1, true);
    list.setMarked(3, true);
    list.setListIndex(3);
    list.removeItem(1);
    EXPECT_EQ(list.markedCount(), 1);
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_EQ(list.item(2), "d");
    list.removeItem(2);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.markedCount(), 0);
    list.setAllMarked(true);
    EXPECT_EQ(list.markedCount(), 2);
}

// A name longer than its column is cut on screen; hovering it shows the whole name.
TEST_F(Widgets, ListBoxShowsTheWholeNameOnHover) {
    qb::ListBox list;
    list.setColumns(5);
    const QString longName = QStringLiteral("informe anual de la empresa con un nombre muy largo.txt");
    list.setItems({QStringLiteral("a.txt"), longName});
    const QModelIndex index = list.model()->index(1, 0);
    EXPECT_EQ(list.model()->data(index, Qt::ToolTipRole).toString(), longName);
    // The display text stays whole as well: the cut happens when the row is painted, so code that
    // reads the entry from the model still gets the full name.
    EXPECT_EQ(list.model()->data(index, Qt::DisplayRole).toString(), longName);
}

TEST_F(Widgets, ListBoxSelectsRangesAndReportsRowsInListOrder) {
    qb::ListBox list;
    list.setColumns(5);
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << QString::number(i);
    list.setItems(names);
    EXPECT_EQ(list.listIndex(), -1);
    // Row 40 is selected before 3 to 5, yet it is reported last, so the result follows the list
    // and not the order of selection. It also shows that selectRange adds to the selection instead
    // of replacing it.
    list.setSelected(40, true);
    list.selectRange(3, 5);
    EXPECT_EQ(list.selectedRows(), (QList<int>{3, 4, 5, 40}));
    list.selectAllEntries();
    EXPECT_EQ(list.selectedRows().size(), 50);
    list.deselectAllEntries();
    EXPECT_TRUE(list.selectedRows().isEmpty());
    // Ranges beyond the ends are cut; an empty list takes a select-all without harm.
    list.selectRange(-3, 500);
    EXPECT_EQ(list.selectedItems().size(), 50);
    list.clear();
    list.selectAllEntries();
    EXPECT_TRUE(list.selectedRows().isEmpty());
}

// The order of the two members matters: world is initialised from home.prefix(), so home has to be
// declared first. For the same reason home is destroyed last, after the world that was opened on
// it.
class WorldWidgets : public Widgets {
protected:
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
};

TEST_F(WorldWidgets, FileListShowsPlainFilesInLowerCaseAndOrder) {
    const auto dir = home.driveC() / "DATOS";
    for (const char* name : {"Zeta.TXT", "alfa.zip", "ÑANDÚ.ARJ", "beta.zip", ".oculto"})
        writeFile(dir / name, "x");
    // Both names fit *.ZIP and still must not appear: SUBDIR.ZIP is a directory, and fuera.zip
    // lies one level up, where the pattern ..\*.zip would find it if it were followed.
    std::filesystem::create_directories(dir / "SUBDIR.ZIP");
    writeFile(home.driveC() / "fuera.zip", "x");

    struct Case {
        const char* pattern;
        QStringList expected;
    };
    // The expected names are in lower case whatever the case on disk, and the pattern ignores case
    // too. "ñandú.arj" comes after "zeta.txt", so the order is not that of the Spanish alphabet,
    // where ñ stands before z. An empty pattern gives an empty list and not all files.
    const Case cases[] = {
        {"*.*", {"alfa.zip", "beta.zip", "zeta.txt", "ñandú.arj"}},
        {"*.ZIP", {"alfa.zip", "beta.zip"}},
        {"*.zip;*.arj", {"alfa.zip", "beta.zip", "ñandú.arj"}},
        {"?eta.*", {"beta.zip", "zeta.txt"}},
        // A pattern can never reach another directory.
        {"..\\*.zip", {}},
        {"c:*.*", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // A pattern that matches nothing is a success with an empty list, while a directory that
        // does not exist is a failure. Callers can tell the two apart by ok().
        auto names = qb::listPlainFiles(world, QStringLiteral("C:\\DATOS"), QString::fromUtf8(c.pattern));
        ASSERT_TRUE(names.ok()) << c.pattern;
        EXPECT_EQ(names.value(), c.expected) << c.pattern;
    }
    EXPECT_FALSE(qb::listPlainFiles(world, QStringLiteral("C:\\NOHAY"), QStringLiteral("*.*")).ok());
}

TEST_F(WorldWidgets, FileListFollowsLinksToFilesAndLeavesOutEverythingElse) {
    namespace fs = std::filesystem;
    const auto dir = home.driveC() / "MEZCLA";
    // The first three names are separate files, which takes a host file system that tells upper
    // from lower case. The last one holds a character that a DOS name cannot have.
    for (const char* name : {"real.zip", "REAL.ZIP", "Real.Zip", "q|x.zip"})
        writeFile(dir / name, "x");
    // From here on each entry would match *.ZIP by name, so its kind or its leading dot decides.
    // Just enlace.zip, a link to a plain file, belongs in the list; the others are a directory, a
    // hidden link, a link to a directory, a dangling link and a pipe.
    fs::create_directories(dir / "carpeta.zip");
    fs::create_symlink(dir / "real.zip", dir / "enlace.zip");
    fs::create_symlink(dir / "real.zip", dir / ".oculto.zip");
    fs::create_directory_symlink(dir / "carpeta.zip", dir / "dirlink.zip");
    fs::create_symlink(dir / "nada.zip", dir / "roto.zip");
    ASSERT_EQ(::mkfifo((dir / "tubo.zip").c_str(), 0600), 0);

    // The three spellings of real.zip match both pieces of the pattern and still count once each,
    // which together with enlace.zip makes four names. roto.zip matches both pieces as well and
    // stays out because its target does not exist.
    auto names = qb::listPlainFiles(world, QStringLiteral("C:\\MEZCLA"), QStringLiteral("*.ZIP;r*.*"));
    ASSERT_TRUE(names.ok());
    // Names that differ only in case are all shown, each once even when two pieces match it.
    EXPECT_EQ(names.value(), (QStringList{"enlace.zip", "real.zip", "real.zip", "real.zip"}));
}

TEST_F(WorldWidgets, DirListShowsTheWayDownAndOpensTheHighlightedEntryOnEnter) {
    std::filesystem::create_directories(home.driveC() / "DOCS" / "CARTAS");
    std::filesystem::create_directories(home.driveC() / "DOCS" / "Informes");
    std::filesystem::create_directories(home.driveC() / "DOCS" / ".cache");
    // What the tree leaves out and follows, as the DOS listing does: a link to a directory is one, a
    // dangling link, a link to a file, a plain file and a name DOS cannot hold are not.
    std::filesystem::create_directories(home.driveC() / "DOCS" / "mal|nombre");
    std::filesystem::create_directory_symlink(home.driveC() / "DOCS" / "CARTAS",
                                              home.driveC() / "DOCS" / "Enlace");
    std::filesystem::create_symlink(home.driveC() / "DOCS" / "nohay", home.driveC() / "DOCS" / "roto");
    writeFile(home.driveC() / "DOCS" / "nota.txt", "x");
    std::filesystem::create_symlink(home.driveC() / "DOCS" / "nota.txt", home.driveC() / "DOCS" / "anota");
    qb::DirListBox dir;
    dir.setWorld(&world);
    QSignalSpy changed(&dir, &qb::DirListBox::pathChanged);
    // The path comes back in lower case and without the closing backslash: "C:\DOCS\" is reported
    // as "c:\docs". This is also why setting "c:\docs" further down is no change and emits no
    // signal.
    ASSERT_EQ(dir.setPath(QStringLiteral("C:\\DOCS\\")), dos::Err::None);
    EXPECT_EQ(dir.path(), "c:\\docs");
    QStringList paths;
    for (int i = 0; i < dir.count(); ++i)
        paths << dir.pathAt(i);
    EXPECT_EQ(paths, (QStringList{"c:\\", "c:\\docs", "c:\\docs\\cartas", "c:\\docs\\enlace",
                                  "c:\\docs\\informes"}));
    EXPECT_EQ(dir.highlightedPath(), "c:\\docs");
    EXPECT_EQ(changed.count(), 1);

    // Setting the same path again is no change.
    dir.setPath(QStringLiteral("c:\\docs"));
    EXPECT_EQ(changed.count(), 1);

    // A failing path leaves the list as it was.
    EXPECT_NE(dir.setPath(QStringLiteral("C:\\NOHAY")), dos::Err::None);
    EXPECT_EQ(dir.path(), "c:\\docs");

    // Row 2 is the first subdirectory, after the two rows of the way down. Moving the highlight
    // leaves the path alone; Enter opens the entry and raises the signal count from 1 to 2.
    dir.setCurrentRow(2);
    QTest::keyClick(&dir, Qt::Key_Return);
    EXPECT_EQ(dir.path(), "c:\\docs\\cartas");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WorldWidgets, DirListHandsItsListingOverOnceAndOnlyWhileTheDirectoryIsUnchanged) {
    writeFile(home.driveC() / "DOCS" / "uno.txt", "x");
    std::filesystem::create_directories(home.driveC() / "DOCS" / "SUB");
    qb::DirListBox dir;
    dir.setWorld(&world);
    ASSERT_EQ(dir.setPath(QStringLiteral("C:\\DOCS")), dos::Err::None);
    // A listing is handed over just for the directory it was read from. The refresh that follows
    // reads the directory anew, so the next request does not depend on what this refused one did
    // to the stored listing.
    EXPECT_FALSE(dir.takeListing(QStringLiteral("c:\\otro")));
    ASSERT_EQ(dir.refresh(), dos::Err::None);
    auto listing = dir.takeListing(QStringLiteral("c:\\docs"));
    ASSERT_TRUE(listing);
    // The file list's names from it are those of its own read: the plain files only.
    EXPECT_EQ(qb::plainFilesOf(*listing, QStringLiteral("*.*")), QStringList{"uno.txt"});
    EXPECT_EQ(qb::listPlainFiles(world, QStringLiteral("c:\\docs"), QStringLiteral("*.*")).value(),
              QStringList{"uno.txt"});
    EXPECT_FALSE(dir.takeListing(QStringLiteral("c:\\docs"))); // once

    // A file added after the read: the listing is not handed over, the list reads for itself.
    ASSERT_EQ(dir.refresh(), dos::Err::None);
    writeFile(home.driveC() / "DOCS" / "dos.txt", "x");
    EXPECT_FALSE(dir.takeListing(QStringLiteral("c:\\docs")));
}

TEST_F(Widgets, DriveListNamesReadyDrivesWithLabelsAndOthersWithTheLetterOnly) {
    qbtest::TempHome home;
    // Drive A points to a directory that this test does not create, so it is not ready and its
    // entry has no label.
    writeFile(home.prefix() / "drives.ini", "[drives]\r\nA=disquete\r\nC=drive_c\r\n");
    dos::World world = dos::World::open(home.prefix());
    qb::DriveListBox drives;
    // The spy is connected before setWorld fills the list, so the count of 0 shows that filling it
    // and choosing c: emit nothing.
    QSignalSpy changed(&drives, &qb::DriveListBox::driveChanged);
    drives.setWorld(&world);
    EXPECT_EQ(changed.count(), 0);
    const QStringList entries = drives.entries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.at(0), "a:");
    EXPECT_EQ(entries.at(1), "c: [DRIVE_C]");
    EXPECT_EQ(drives.driveLetter(), "c:");
    // setDrive takes a path such as "A:\" and the signal carries the plain form "a:". For q:,
    // which drives.ini does not name, it returns false.
    EXPECT_TRUE(drives.setDrive(QStringLiteral("A:\\")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "a:");
    EXPECT_FALSE(drives.setDrive(QStringLiteral("q:")));
}

TEST_F(Widgets, SpinButtonArrowsEmitUpAndDown) {
    qb::SpinButton spin;
    QSignalSpy up(&spin, &qb::SpinButton::spinUp);
    QSignalSpy down(&spin, &qb::SpinButton::spinDown);
    // Two clicks up against one down: with equal counts, swapped signals would go unnoticed.
    spin.upButton()->click();
    spin.upButton()->click();
    spin.downButton()->click();
    EXPECT_EQ(up.count(), 2);
    EXPECT_EQ(down.count(), 1);
}

// A dialog with the usual three buttons that notes which were clicked: 0 is Aceptar, 1 Cancelar
// and 2 Ayuda. The number 1090 given to the base class is the help topic that F1 asks for.
class ThreeButtons : public qb::QbDialog {
public:
    ThreeButtons() : QbDialog(nullptr, 1090) { setLayout(makeUsualButtons()); }
    QList<int> clicks;

protected:
    // The index is noted before the base class handles it, so the record is complete even when
    // that handling closes the dialog.
    void onBtn(int index) override {
        clicks << index;
        QbDialog::onBtn(index);
    }
};

TEST_F(Widgets, DialogButtonsEnterF1AndPlacement) {
    QList<std::pair<QWidget*, int>> helpAsked;
    auto previous = qb::setHelpHandler([&](QWidget* owner, int topic) { helpAsked.append({owner, topic}); });

    ThreeButtons d;
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.btn.size(), 3);
    EXPECT_EQ(d.btn[0]->text(), "&Aceptar");
    // Centred on the screen.
    const QRect screen = d.screen()->geometry();
    // The centre of a rectangle is rounded to whole pixels, hence the tolerance of 2.
    EXPECT_NEAR(d.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(d.frameGeometry().center().y(), screen.center().y(), 2);
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    // Enter on a focused button clicks that button, not a default one.
    d.btn[0]->setFocus();
    QTest::keyClick(d.btn[0], Qt::Key_Return);
    EXPECT_EQ(d.clicks, (QList<int>{0}));
    // F1 anywhere in the dialog and "A&yuda" open the dialog's topic.
    QTest::keyClick(d.btn[0], Qt::Key_F1);
    d.btn[2]->click();
    // One request comes from F1 and one from the Ayuda button. F1 is not a click, so the click
    // list checked below holds 0 from the first Enter and 2 from Ayuda, and the Enter pressed
    // after the handler is switched off adds nothing.
    ASSERT_EQ(helpAsked.size(), 2);
    EXPECT_EQ(helpAsked[0].second, 1090);
    EXPECT_EQ(helpAsked[1].first, &d);
    // Without the key handler, Enter on a button does nothing.
    d.setEnterClicksButton(false);
    QTest::keyClick(d.btn[0], Qt::Key_Return);
    EXPECT_EQ(d.clicks, (QList<int>{0, 2}));
    // Cancelar closes the dialog.
    d.btn[1]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // The handler set above writes to helpAsked, a local of this test, so the previous one is put
    // back before that list goes out of scope.
    qb::setHelpHandler(std::move(previous));
    EXPECT_EQ(qb::archiveCaption(QStringLiteral("Borrar"), qb::Archiver::Arj), "Borrar -[Arj]");
}

TEST_F(Widgets, MessageBoxShowsTitleTextIconAndReturnsTheButton) {
    struct Case {
        qb::MsgButtons buttons;
        QMessageBox::StandardButton press;
        qb::MsgResult expected;
    };
    const Case cases[] = {
        {qb::MsgButtons::Ok, QMessageBox::Ok, qb::MsgResult::Ok},
        {qb::MsgButtons::YesNo, QMessageBox::No, qb::MsgResult::No},
        {qb::MsgButtons::OkCancel, QMessageBox::Cancel, qb::MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // This has to be queued before showMessageBox, which does not return until a button is
        // pressed. The title, text and icon are read first because the click ends the box.
        qbtest::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(c.press)->click();
        });
        const qb::MsgResult r = qb::showMessageBox(
            {QString(), QStringLiteral("uno\r\ndos\r\n"), qb::MsgIcon::Exclamation, c.buttons});
        EXPECT_EQ(r, c.expected);
        // The request had an empty title, which the box replaces by the program's own. Line ends
        // arrive as \r\n and are shown as \n, and the Exclamation icon is Qt's Warning.
        EXPECT_EQ(title, qb::kProgramTitle);
        EXPECT_EQ(text, "uno\ndos\n");
        EXPECT_EQ(icon, QMessageBox::Warning);
    }
}

} // namespace
