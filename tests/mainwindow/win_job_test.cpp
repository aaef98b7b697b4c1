/*
 * Runs the whole main window against a temporary DOS home: start-up, quick search, drive and
 * directory changes, commands, help, shutdown and a refused second copy. A test first writes files
 * and settings, then calls start(), which builds the window, answers the welcome dialog and
 * returns what load() returned; after that it acts through menu entries, toolbar buttons and
 * hosted controls. Message requests land in a recorder that the tests read back. The world and the
 * command registry are shared between fixture and window, so changes made on one side are seen on
 * the other.
 */
#include "frontend/app/app_setup.h"
#include "frontend/core/compressor_chooser.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/welcome_about.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/resources/help_install.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "platform/help/help_viewer.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>

namespace {

using qb::Command;
using qb::Menu;
namespace fs = std::filesystem;

// Files in the program directory that a normal shutdown removes. A second copy that is refused
// must leave them alone, since they belong to the copy already running.
const char* const kWorkFiles[] = {"files.exc", "error.err",  "archivos.lst",
                                  "files.txt", "quibat.bat", "dirs.txt"};

// Holds what a window needs and builds it in steps, so that a test can prepare files and settings
// between them. Nothing is opened in SetUp except the application; the world is opened on first
// need and the window in start().
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { qbtest::qtApp(); }

    // Settings written before the window loads: key = value in section "Quillbox".
    void configure(std::initializer_list<std::pair<const char*, const char*>> values) {
        // The path of the settings file is derived from the world, so the world has to be open
        // before the first value is written.
        ensureWorld();
        for (auto [key, value] : values)
            qb::writeIniValue(QStringLiteral("Quillbox"), QString::fromLatin1(key),
                              QString::fromLatin1(value), qb::settingsFilePath(*world));
    }
    // Opens the world once. configure() and start() both call this, and the check makes the window
    // use the very world the settings were written for instead of a second one.
    void ensureWorld() {
        if (!world)
            world.emplace(dos::World::open(home.prefix()));
    }
    // Creates the window and runs its start-up, closing the welcome window when it shows.
    bool start() {
        ensureWorld();
        // The window is stored in win before load() runs, because the action below reads it while
        // load() is still busy with the welcome dialog.
        win = std::make_unique<qb::WinJob>(*world, registry);
        // load() shows the welcome as a modal dialog and waits for it, so its answer is queued
        // first. The action also records the list count and the caption at that moment, which
        // cannot be seen any more once load() has returned. Accepting the dialog lets the start-up
        // go on.
        qbtest::onNextModal([this](QWidget* w) {
            welcomeSeen = qobject_cast<qb::fbienve*>(w) != nullptr;
            listCountDuringWelcome = win->List1->count();
            captionDuringWelcome = win->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        return win->load();
    }
    // Counts the recorded messages with exactly this text; the comparison adds 1 or 0. It lets a
    // test tell a message shown once from one shown again.
    size_t count(const QString& text) const {
        size_t n = 0;
        for (const qb::MessageRequest& r : messages.shown())
            n += r.text == text;
        return n;
    }
    bool entryEnabled(Menu m, int index) const { return win->menuAction(m, index)->isEnabled(); }
    // A menu has an enabled state of its own, held by the action that opens it. It is independent
    // of its entries: in one of the configurations below, Utilitarios is enabled while its three
    // entries are not.
    bool menuEnabled(Menu m) const { return win->menu(m)->menuAction()->isEnabled(); }
    bool button(int index) const { return win->toolbar1Action(index)->isEnabled(); }

    // The order of these members is the order of construction, and destruction runs backwards. The
    // window goes before the registry and the world it was built with, and the temporary home goes
    // last.
    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
    bool welcomeSeen = false;
    // Starts at -1 because 0 is a real answer: it means that the welcome was seen while the list
    // was still empty.
    int listCountDuringWelcome = -1;
    QString captionDuringWelcome;
};

TEST_F(MainWindow, StartUpShowsTheWelcomeBeforeTheFirstFillAndCreatesNoHelpFile) {
    qbtest::writeFile(home.driveC() / "LEEME.TXT", "x");
    // With an archiver configured the start-up has nothing to complain about, which the check for
    // an empty message list below relies on.
    configure({{"Arj", "C:\\ARJ\\ARJ.EXE"}});
    ASSERT_TRUE(start());
    EXPECT_TRUE(welcomeSeen);
    // LEEME.TXT is already on the drive, so a count of 0 shows that the list is filled after the
    // welcome and not before. The plain caption, without path and pattern, says the same.
    EXPECT_EQ(listCountDuringWelcome, 0);
    EXPECT_EQ(captionDuringWelcome, "Quillbox");
    EXPECT_EQ(win->List1->items(), QStringList{"leeme.txt"});
    EXPECT_EQ(win->windowTitle(), "Quillbox -[C:\\*.*]");
    EXPECT_EQ(win->dirPath(), "c:\\");
    EXPECT_EQ(win->lblsuge->text(), win->state().tipTexts.at(0));
    EXPECT_EQ(win->state().appDir, "c:\\quillbox\\");
    EXPECT_EQ(win->state().compressorName, qb::Archiver::Arj);
    EXPECT_EQ(win->state().driveTable.first(), "c:");
    EXPECT_EQ(win->state().driveTable.size(), win->Drive1->count());
    // After a refill there is no current entry; the first entry is selected.
    EXPECT_EQ(win->list1CurrentIndex(), -1);
    EXPECT_EQ(win->list1SelectedRows(), QList<int>{0});
    EXPECT_EQ(win->statusText(), "Listo");
    // The help file was missing and stays missing; the Ayuda commands stay usable.
    EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / "QUILLBOX.HLP"));
    EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / "quillbox.hlp"));
    EXPECT_TRUE(menuEnabled(Menu::Ayuda));
    EXPECT_TRUE(button(10));
    EXPECT_TRUE(messages.shown().empty());
    // The hosted controls got their hints.
    EXPECT_EQ(win->Usar->toolTip(), "Seleccione compresor");
    EXPECT_EQ(
        win->txtsearch->statusTip(),
        QString::fromUtf8("Selección rápida de archivos. Use los caracteres especiales como \"*\" y \"?\""));
}

struct ConfigCase;
// GoogleTest finds this function by the type of its argument and uses it to print a parameter.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os);

// One set of configured programs and the states expected from it. The lists of pairs name just the
// indexes a case is about: an index that is left out is not checked, so an empty list means no
// statement and not "all disabled".
struct ConfigCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<std::pair<int, bool>> archivo; // mArchivo_opcion index, enabled
    std::vector<std::pair<int, bool>> buttons; // ButtonBar1 index, enabled
    // Whether the Edicion menu, the Utilitarios menu and the Usar box are enabled.
    bool edicion, utilitarios, usar;
    std::vector<std::pair<int, bool>> utilitariosEntries;
    size_t noArchiverMessages;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

// MainWindow already derives from testing::Test, so the parameter comes from WithParamInterface,
// which adds GetParam() without bringing in a second Test base.
class EnabledStates : public MainWindow, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(EnabledStates, FollowTheConfiguredPrograms) {
    const ConfigCase& c = GetParam();
    // An empty file list disables the file commands whatever is configured. This file gives the
    // list an entry, so that the states checked below depend on the settings alone.
    qbtest::writeFile(home.driveC() / "LEEME.TXT", "x");
    ensureWorld();
    for (auto [key, value] : c.settings)
        qb::writeIniValue(QStringLiteral("Quillbox"), QString::fromLatin1(key), QString::fromLatin1(value),
                          qb::settingsFilePath(*world));
    ASSERT_TRUE(start());
    for (auto [index, on] : c.archivo)
        EXPECT_EQ(entryEnabled(Menu::Archivo, index), on) << "Archivo " << index;
    for (auto [index, on] : c.buttons)
        EXPECT_EQ(button(index), on) << "button " << index;
    for (auto [index, on] : c.utilitariosEntries)
        EXPECT_EQ(win->menuAction(Menu::Utilitarios, index)->isEnabled(), on) << "Utilitarios " << index;
    EXPECT_EQ(menuEnabled(Menu::Edicion), c.edicion);
    EXPECT_EQ(menuEnabled(Menu::Utilitarios), c.utilitarios);
    EXPECT_EQ(win->Usar->isEnabled(), c.usar);
    EXPECT_EQ(count(qb::noArchiverMessageText()), c.noArchiverMessages);
    // Always usable.
    for (int index : {12, 14, 16, 19})
        EXPECT_TRUE(entryEnabled(Menu::Archivo, index)) << index;
    EXPECT_TRUE(entryEnabled(Menu::Opcion, 1));
    EXPECT_TRUE(button(5));
}

// Pkunzip alone enables Archivo 2 and button 1 but not compressing (Archivo 1 and button 0).
// Zip2exe alone does not count as an archiver: the message appears once and Usar is disabled, yet
// Archivo 5 and 6 work. Rcvt needs its configuration file too: without it the Utilitarios menu
// opens but entries 1 and 2 stay disabled. Archivo 4 is on with Arj and off with Rar, and Archivo
// 8 the other way round. The function at the end turns the name into part of the test name, so
// names must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Configurations, EnabledStates,
    ::testing::Values(ConfigCase{"OnlyPkunzip",
                                 {{"Pkunzip", "C:\\PK\\PKUNZIP.EXE"}},
                                 {{1, false},
                                  {2, true},
                                  {4, false},
                                  {5, false},
                                  {6, false},
                                  {7, false},
                                  {9, false},
                                  {11, false},
                                  {13, false}},
                                 {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}, {6, false}},
                                 false,
                                 false,
                                 true,
                                 {},
                                 0},
                      ConfigCase{"OnlyZip2exe",
                                 {{"Zip2exe", "C:\\PK\\ZIP2EXE.EXE"}},
                                 {{1, false}, {2, false}, {5, true}, {6, true}, {8, false}},
                                 {{1, false}, {2, true}},
                                 false,
                                 false,
                                 false,
                                 {},
                                 1},
                      ConfigCase{"RcvtWithoutItsConfigurationFile",
                                 {{"Rar", "C:\\RAR\\RAR.EXE"}, {"Rcvt", "C:\\RAR\\RCVT.EXE"}},
                                 {{1, true}, {4, false}, {8, true}},
                                 {{0, true}},
                                 true,
                                 true,
                                 true,
                                 {{1, false}, {2, false}, {3, false}},
                                 0},
                      ConfigCase{"RcvtAndArjsortComplete",
                                 {{"Arj", "C:\\ARJ\\ARJ.EXE"},
                                  {"Arjsort", "C:\\ARJ\\ARJSORT.COM"},
                                  {"Rcvt", "C:\\RAR\\RCVT.EXE"},
                                  {"Rcvt cfg", "C:\\RAR\\RCVT.CFG"}},
                                 {{4, true}, {8, false}},
                                 {},
                                 true,
                                 true,
                                 true,
                                 {{1, true}, {2, true}, {3, false}},
                                 0},
                      ConfigCase{"NothingConfigured",
                                 {},
                                 {{1, false},
                                  {2, false},
                                  {4, false},
                                  {5, false},
                                  {6, false},
                                  {7, false},
                                  {8, false},
                                  {9, false},
                                  {11, false},
                                  {13, false}},
                                 {{0, false}, {1, false}, {2, false}, {7, false}, {9, false}},
                                 false,
                                 false,
                                 false,
                                 {},
                                 1}),
    [](const ::testing::TestParamInfo<ConfigCase>& p) { return std::string(p.param.name); });

TEST_F(MainWindow, QuickSearchFiltersCaptionsAndKeepsEveryPatternUsed) {
    const fs::path dos = home.driveC() / "DOS";
    for (const char* name : {"A.ZIP", "B.ZIP", "LEEME.TXT"})
        qbtest::writeFile(dos / name, "x");
    // Without an archiver the file commands would be disabled from the start, and the test could
    // not see them go away and come back.
    configure({{"Pkzip", "C:\\PK\\PKZIP.EXE"}});
    ASSERT_TRUE(start());
    win->setDirPath(QStringLiteral("C:\\DOS"));
    EXPECT_EQ(win->List1->count(), 3);
    // This button restores the pattern *.*, so it is disabled while that pattern is in force.
    EXPECT_FALSE(win->toolbar2Action(1)->isEnabled());

    // As a user: click into the box, select what it holds, type the pattern and press Enter (either
    // Enter key), every key going to the widget that has the keyboard focus.
    int enterKey = 0;
    auto search = [&](const char* pattern) {
        win->show();
        win->activateWindow();
        // Keyboard focus exists just in an active window, so the keys must wait for it. An ASSERT
        // in this lambda leaves the lambda and not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        QTest::mouseClick(win->txtsearch->lineEdit(), Qt::LeftButton);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(pattern));
        // The counter alternates the two keys: the first call makes it 1 and sends Return, the
        // second makes it 2 and sends the keypad's Enter with its modifier. Five searches thus
        // cover both.
        const bool keypad = ++enterKey % 2 == 0;
        QTest::keyClick(QApplication::focusWidget(), keypad ? Qt::Key_Enter : Qt::Key_Return,
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
    };
    search("*.zip");
    EXPECT_EQ(win->windowTitle(), "Quillbox -[C:\\DOS\\*.ZIP]");
    EXPECT_EQ(win->list1Items(), (QStringList{"a.zip", "b.zip"}));
    EXPECT_TRUE(win->toolbar2Action(1)->isEnabled());
    // The file commands as a list with entries leaves them (two matches).
    auto fileCommands = [&] {
        std::vector<bool> on;
        for (int i = 0; i <= 9; ++i)
            on.push_back(button(i));
        for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16})
            on.push_back(entryEnabled(Menu::Archivo, i));
        on.push_back(menuEnabled(Menu::Edicion));
        return on;
    };
    const std::vector<bool> withEntries = fileCommands();
    ASSERT_TRUE(withEntries.front()); // a file command is on, so losing it shows
    search("*.zip");
    // The same pattern entered twice is kept twice; the list of patterns does not merge
    // duplicates.
    EXPECT_EQ(win->txtsearch->count(), 2);
    EXPECT_EQ(win->txtsearch->itemText(0), "*.zip");
    EXPECT_EQ(win->txtsearch->itemText(1), "*.zip");

    // No match: the no-files caption and the file commands disabled; the pattern is not kept.
    search("*.arj");
    EXPECT_EQ(win->windowTitle(), qb::kNoFilesCaption);
    EXPECT_EQ(win->List1->count(), 0);
    EXPECT_EQ(win->txtsearch->count(), 2);
    for (int i = 0; i <= 9; ++i)
        EXPECT_FALSE(button(i)) << i;
    EXPECT_TRUE(button(10));
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16})
        EXPECT_FALSE(entryEnabled(Menu::Archivo, i)) << i;
    EXPECT_FALSE(menuEnabled(Menu::Edicion));
    EXPECT_FALSE(menuEnabled(Menu::Utilitarios));
    EXPECT_TRUE(entryEnabled(Menu::Opcion, 1));
    EXPECT_TRUE(entryEnabled(Menu::Opcion, 2));
    EXPECT_TRUE(entryEnabled(Menu::Archivo, 19));
    EXPECT_TRUE(menuEnabled(Menu::Ayuda));
    // This button stays usable with an empty list, because it is the way back to *.* when a
    // pattern has matched nothing.
    EXPECT_TRUE(win->toolbar2Action(1)->isEnabled());

    // A pattern that names another directory lists nothing from it.
    search("..\\*.*");
    EXPECT_EQ(win->List1->count(), 0);

    // Exactly one match is a list with entries: the pattern is kept and the file commands come back.
    search("*.txt");
    EXPECT_EQ(win->list1Items(), QStringList{"leeme.txt"});
    // Two entries *.zip plus this one make three: the two patterns tried in between matched
    // nothing and were not added.
    EXPECT_EQ(win->txtsearch->count(), 3);
    EXPECT_EQ(win->txtsearch->itemText(2), "*.txt");
    EXPECT_EQ(fileCommands(), withEntries);

    // The pattern survives a directory change; "Restaurar búsqueda" brings back *.*.
    win->setDirPath(QStringLiteral("C:\\"));
    EXPECT_EQ(win->searchPattern(), "*.txt");
    win->setDirPath(QStringLiteral("C:\\DOS"));
    EXPECT_EQ(win->list1Items(), QStringList{"leeme.txt"});
    win->runToolbar2(1);
    EXPECT_EQ(win->searchPattern(), "*.*");
    EXPECT_EQ(win->txtsearch->currentText(), "*.*");
    EXPECT_EQ(win->List1->count(), 3);
    EXPECT_FALSE(win->toolbar2Action(1)->isEnabled());
}

TEST_F(MainWindow, NotReadyDriveShowsTheMessageAndReturnsToTheProgramDrive) {
    qbtest::writeFile(home.prefix() / "drives.ini", "[drives]\r\nA=disquete\r\nC=drive_c\r\n");
    qbtest::writeFile(home.driveC() / "LEEME.TXT", "x");
    ASSERT_TRUE(start());
    // No archiver is configured here, so the start-up has already recorded a message about it.
    // Clearing the recorder makes the count below refer to the drive alone.
    messages.clear();
    // setDrive returns true although the drive is not ready, because the drive is in the list and
    // the choice itself succeeds. The window then reacts to the change, finds nothing to read,
    // shows the message and puts the list back to c:.
    ASSERT_TRUE(win->Drive1->setDrive(QStringLiteral("a:")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8("La unidad a: no está preparada"));
    EXPECT_EQ(messages.shown()[0].title, "Quillbox");
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
    EXPECT_EQ(win->Drive1->driveLetter(), "c:");
    EXPECT_EQ(win->dirPath().left(2), "c:");

    // The diskette arrives: choosing the drive now shows it.
    qbtest::writeFile(home.prefix() / "disquete" / "JUEGO.ZIP", "x");
    win->runToolbar2(0);
    ASSERT_TRUE(win->Drive1->setDrive(QStringLiteral("a:")));
    // Still the one message from the first attempt: the second choice adds none, since the
    // directory behind drive A now exists.
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(win->dirPath(), "a:\\");
    EXPECT_EQ(win->list1Items(), QStringList{"juego.zip"});
    // The program's current drive follows the directory list.
    EXPECT_EQ(world->currentDrive(), 'A');
}

TEST_F(MainWindow, UnreadableDirectoryReturnsToTheProgramDirectory) {
    const fs::path gone = home.driveC() / "TEMPORAL";
    qbtest::writeFile(gone / "X.TXT", "x");
    // Gives the program directory a content of its own, so that the return to it shows in the list
    // and not just in the path.
    qbtest::writeFile(home.driveC() / "QUILLBOX" / "NOTAS.TXT", "x");
    ASSERT_TRUE(start());
    win->setDirPath(QStringLiteral("c:\\temporal"));
    ASSERT_EQ(win->dirPath(), "c:\\temporal");
    // The directory disappears without the window being told. The old listing stays until
    // refreshFileList() reads again and meets the failure.
    fs::remove_all(gone);
    win->refreshFileList();
    EXPECT_EQ(win->dirPath(), "c:\\quillbox");
    EXPECT_EQ(win->list1Items(), QStringList{"notas.txt"});

    // When the program directory is gone as well, the list is empty and nothing loops.
    fs::remove_all(home.driveC());
    win->refreshFileList();
    EXPECT_EQ(win->List1->count(), 0);
    EXPECT_EQ(win->windowTitle(), qb::kNoFilesCaption);
}

TEST_F(MainWindow, NamesWithWindows1252CharactersAreListedInLowerCase) {
    const fs::path dir = home.driveC() / "RARO";
    // The first three names use characters that Windows-1252 has, € and Œ among them. The others
    // are barred for different reasons: a question mark, a control character, and signs outside
    // that character set. In the expected order œ comes after ñ although its Windows-1252 byte,
    // 0x9C, is lower than 0xF1, so the names are not sorted by those bytes.
    for (const char* name :
         {"ÀÉÎÕÜ.TXT", "ñandú €.zip", "Œuvre.ARJ", "bad?name.txt", "tab\tname.txt", "日本.txt"})
        qbtest::writeFile(dir / name, "x");
    ASSERT_TRUE(start());
    win->setDirPath(QStringLiteral("c:\\raro"));
    // Names DOS could not hold are not shown at all.
    EXPECT_EQ(win->list1Items(),
              (QStringList{QString::fromUtf8("àéîõü.txt"), QString::fromUtf8("ñandú €.zip"),
                           QString::fromUtf8("œuvre.arj")}));
}

TEST_F(MainWindow, SelectAllAndDeselectAllWorkOnTheWholeListAtOnce) {
    for (int i = 0; i < 30; ++i)
        qbtest::writeFile(home.driveC() / "DATOS" / ("F" + std::to_string(i) + ".TXT"), "x");
    configure({{"Arj", "C:\\ARJ\\ARJ.EXE"}});
    ASSERT_TRUE(start());
    win->setDirPath(QStringLiteral("c:\\datos"));
    // Gives the list a current entry, so that the -1 after selecting all is a result of the
    // command and not left over from the refill.
    win->List1->setListIndex(4);
    // The window carries its own commands out: no feature registers them.
    win->runMenuEntry(Menu::Edicion, 1);
    EXPECT_EQ(win->list1SelectedRows().size(), 30);
    EXPECT_EQ(win->list1CurrentIndex(), -1);
    win->runToolbar1(8);
    EXPECT_TRUE(win->list1SelectedRows().isEmpty());
    win->runToolbar1(7);
    EXPECT_EQ(win->list1SelectedRows().size(), 30);

    // In multiple-directory mode the commands act on List3.
    win->state().multiDirMode = true;
    win->List3->setItems({"c:\\a.txt", "c:\\b.txt"});
    win->runToolbar1(7);
    EXPECT_EQ(win->list3SelectedRows(), (QList<int>{0, 1}));
    win->runMenuEntry(Menu::Edicion, 2);
    EXPECT_TRUE(win->list3SelectedRows().isEmpty());
    // List1 still has its 30 selected rows after List3 was selected and cleared, so the commands
    // touch one list at a time.
    EXPECT_EQ(win->list1SelectedRows().size(), 30);
}

TEST_F(MainWindow, TipsStopAtBothEnds) {
    ASSERT_TRUE(start());
    const QStringList& tips = win->state().tipTexts;
    ASSERT_EQ(tips.size(), 11);
    win->previousTip();
    EXPECT_EQ(win->state().tipIndex, 0);
    EXPECT_EQ(win->lblsuge->text(), tips.at(0));
    // Starting from 0, ten of the 14 calls move the tip and the last four do nothing. They are not
    // stored up either: a single step back then leads from 10 to 9.
    for (int i = 0; i < 14; ++i)
        win->nextTip();
    EXPECT_EQ(win->state().tipIndex, 10);
    EXPECT_EQ(win->lblsuge->text(), tips.at(10));
    win->previousTip();
    EXPECT_EQ(win->lblsuge->text(), tips.at(9));
}

TEST_F(MainWindow, EveryEntryButtonAndDoubleClickGoesThroughTheRegistry) {
    // A file in the list and a configured archiver are needed for the actions triggered below,
    // because trigger() on a disabled action does nothing.
    qbtest::writeFile(home.driveC() / "A.ZIP", "x");
    configure({{"Arj", "C:\\ARJ\\ARJ.EXE"}});
    ASSERT_TRUE(start());
    QList<std::pair<Command, bool>> ran; // command, compressMode at the time
    // Puts a recorder in place of the real work of each command in the menu table, Exit included,
    // so nothing here closes the window. Entries without a command are skipped. The command is
    // copied into the handler, which then also notes compressMode as the window left it just
    // before the call.
    for (const qb::MenuEntry& e : qb::menuEntries())
        if (e.command)
            registry.set(*e.command, [&ran, c = *e.command](qb::MainWindowApi& w) {
                ran.append({c, w.state().compressMode});
            });

    win->runMenuEntry(Menu::Archivo, 7);
    win->runMenuEntry(Menu::Archivo, 1);
    win->runToolbar1(0);
    // Compress has switched the mode on and it stays on, so it is put back by hand for the calls
    // that follow.
    win->state().compressMode = false;
    win->runMenuEntry(Menu::Archivo, 15);
    win->runMenuEntry(Menu::Archivo, 17);
    win->runMenuEntry(Menu::Ayuda, 5);
    win->runMenuEntry(Menu::Archivo, 3);
    // Seven calls but three records: Move, then Compress from the menu and from the toolbar.
    // Archivo 15, 17 and 3 and Ayuda 5 have no command and reach no handler. The mode is true in
    // the two Compress records, so the window sets it before it calls the handler.
    ASSERT_EQ(ran.size(), 3);
    EXPECT_EQ(ran[0], std::make_pair(Command::Move, false));
    EXPECT_EQ(ran[1], std::make_pair(Command::Compress, true));
    EXPECT_EQ(ran[2], std::make_pair(Command::Compress, true));

    // The real actions: a shortcut, a toolbar button, a double click in List1.
    ran.clear();
    win->menuAction(Menu::Archivo, 11)->trigger();
    win->toolbar1Action(3)->trigger();
    emit win->List1->entryDoubleClicked(0);
    win->menuAction(Menu::Utilitarios, 3)->trigger(); // disabled: Rearj is not configured
    EXPECT_EQ(ran, (QList<std::pair<Command, bool>>{
                       {Command::Delete, false}, {Command::Test, false}, {Command::Extract, false}}));
    EXPECT_EQ(win->menuAction(Menu::Archivo, 11)->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(win->menuAction(Menu::Utilitarios, 1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));

    // The check entry shows the setting, whatever a click does to it.
    EXPECT_FALSE(win->menuAction(Menu::Opcion, 2)->isChecked());
    // A checkable action flips its own mark when it is triggered. The recorder leaves the setting
    // unchanged, so the window has to take the mark back, and the entry is still unchecked
    // afterwards.
    win->menuAction(Menu::Opcion, 2)->trigger();
    EXPECT_FALSE(win->menuAction(Menu::Opcion, 2)->isChecked());
    EXPECT_EQ(ran.last().first, Command::DirectoryList);
    // The text "-1" means switched on. The menu entry takes it over when enableByConfiguration()
    // runs.
    win->state().dirListSetting = QStringLiteral("-1");
    win->enableByConfiguration();
    EXPECT_TRUE(win->menuAction(Menu::Opcion, 2)->isChecked());
}

TEST_F(MainWindow, StatusPanelShowsDescriptionsHintsAndSystemMenuHints) {
    ASSERT_TRUE(start());
    EXPECT_EQ(win->statusPanel(1)->text(), "NUM");
    EXPECT_EQ(win->statusPanel(2)->text(), "MAY");
    EXPECT_EQ(win->statusPanel(3)->text(), "DES");
    // The first two values belong to panels 1 and 2: true enables NUM and false disables MAY.
    win->showLockKeys({true, false, true});
    EXPECT_TRUE(win->statusPanel(1)->isEnabled());
    EXPECT_FALSE(win->statusPanel(2)->isEnabled());

    // Qt sends this event when the pointer enters an entry, and one with an empty text when it
    // leaves. Sending both directly needs no mouse and no open menu, and the empty one has to
    // bring back "Listo".
    QStatusTipEvent tip(win->menuAction(Menu::Archivo, 14)->statusTip());
    QApplication::sendEvent(win.get(), &tip);
    EXPECT_EQ(win->statusText(), QString::fromUtf8("Muestra una lista con los detalles del archivo"));
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(win.get(), &none);
    EXPECT_EQ(win->statusText(), "Listo");
    EXPECT_EQ(win->toolbar1Action(8)->statusTip(), "Quita todos los archivos de la acción a ser realizada ");
    win->systemMenuHighlighted(0xF060);
    EXPECT_EQ(win->statusText(), "Sale de Quillbox");
    // This identifier has no hint, so the text of the previous one stays instead of being cleared.
    win->systemMenuHighlighted(0xF040);
    EXPECT_EQ(win->statusText(), "Sale de Quillbox");
}

TEST_F(MainWindow, HelpCommandsOpenTheViewerAtTheirTopics) {
    qbtest::writeFile(home.driveC() / "A.ZIP", "x");
    configure({{"Arj", "C:\\ARJ\\ARJ.EXE"}});
    // The start-up does not create the help file, so it has to be installed beforehand for the
    // viewer to have topics to show.
    ASSERT_TRUE(qb::installHelpFile(*world));
    ASSERT_TRUE(start());
    // The engine is one object shared by the whole program, and its viewer can be null; the check
    // after the first help command comes before any use of it.
    qb::HelpEngine& engine = qb::HelpEngine::instance();
    win->runToolbar1(10);
    ASSERT_NE(engine.viewer(), nullptr);
    EXPECT_EQ(engine.viewer()->shownContext(), 1);
    win->runMenuEntry(Menu::Ayuda, 6);
    EXPECT_EQ(engine.viewer()->shownContext(), 5050);

    // F1 on a highlighted menu entry opens the entry's topic.
    QMenu* archivo = win->menu(Menu::Archivo);
    win->show();
    // popup() returns at once, where exec() would hold the test until the menu closed. The menu
    // must be on screen before an entry can be highlighted and a key sent to it.
    archivo->popup(QPoint(300, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(archivo));
    archivo->setActiveAction(win->menuAction(Menu::Archivo, 9));
    ASSERT_EQ(archivo->activeAction(), win->menuAction(Menu::Archivo, 9));
    QTest::keyClick(archivo, Qt::Key_F1);
    // The topic is that of the highlighted entry, and the menu closes itself so that it does not
    // stay open over the viewer.
    EXPECT_EQ(engine.viewer()->shownContext(), 1080);
    EXPECT_FALSE(archivo->isVisible());

    // A dialog's F1 reaches the viewer through the window.
    qb::facerca about(win.get());
    // Shown without exec(), so the test goes on and can send the keys itself.
    about.show();
    QTest::keyClick(about.btn[0], Qt::Key_F1);
    EXPECT_EQ(engine.viewer()->shownContext(), 34);
    QTest::keyClick(about.btn[0], Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());

    win->runMenuEntry(Menu::Ayuda, 3);
    EXPECT_EQ(engine.viewer()->shownContext(), -1);
    win->exitProgram();
    QApplication::processEvents();
    // After the exit the viewer may be gone or just hidden; either is accepted, but it must not
    // stay on screen.
    EXPECT_TRUE(engine.viewer() == nullptr || !engine.viewer()->isVisible());
}

// The parameter chooses the way out: true runs Archivo 19, false closes the window. Both have to
// leave the same files behind.
class Shutdown : public MainWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(Shutdown, RemovesTheWorkFilesAndKeepsTheSettingsFile) {
    const bool bySalir = GetParam();
    configure({{"Arj", "C:\\ARJ\\ARJ.EXE"}});
    ASSERT_TRUE(start());
    const fs::path dir = home.driveC() / "QUILLBOX";
    for (const char* name : kWorkFiles)
        qbtest::writeFile(dir / name, "x");
    // Lies in the same directory as the work files without being one of them, so it shows that the
    // clean-up goes by name and does not empty the directory.
    qbtest::writeFile(dir / "QUILLBOX.HLP", ".topic 1 x\r\n");
    const fs::path ini = qb::settingsFilePath(*world);
    // With the settings file removed after the start, its existence at the end proves that the
    // shutdown wrote it, and the Arj path in it must come from what the window held in memory.
    fs::remove(ini);

    if (bySalir)
        win->runMenuEntry(Menu::Archivo, 19);
    else
        win->close();
    for (const char* name : kWorkFiles)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / "QUILLBOX.HLP"));
    ASSERT_TRUE(fs::exists(ini));
    EXPECT_EQ(qb::readIniValue(QStringLiteral("Quillbox"), QStringLiteral("Arj"), ini), "C:\\ARJ\\ARJ.EXE");
    // The lock is released: the next copy starts.
    EXPECT_TRUE(qb::InstanceLock(home.prefix()).acquired());
}

INSTANTIATE_TEST_SUITE_P(BySalirAndByClosing, Shutdown, ::testing::Bool());

TEST_F(MainWindow, SecondCopyShowsOnlyTheMessageAndTouchesNothing) {
    ensureWorld();
    // Plays the part of the copy already running. It holds the lock on the same prefix until the
    // test ends.
    qb::InstanceLock first(home.prefix());
    ASSERT_TRUE(first.acquired());
    const fs::path dir = home.driveC() / "QUILLBOX";
    for (const char* name : kWorkFiles)
        qbtest::writeFile(dir / name, "x");

    // Built directly and not through start(), which would accept a dialog if one came. Here a
    // dialog is an error, and the action below just notes that it appeared.
    win = std::make_unique<qb::WinJob>(*world, registry);
    bool modalShown = false;
    qbtest::onNextModal([&](QWidget* w) {
        modalShown = true;
        w->close();
    });
    EXPECT_FALSE(win->load());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, qb::kProgramTitle);
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Stop);
    // The recorder keeps the request as it was made, so the line ends are still \r\n, and the
    // space after "cambiar a" is part of the text.
    EXPECT_EQ(messages.shown()[0].text,
              QString::fromUtf8("Quillbox ya se está ejecutando.\r\n\r\nPresione ALT+TAB para cambiar a \r\n"
                                "Quillbox ó CTRL+ESC para desplegar\r\nla lista de tareas y seleccione en\r\n"
                                "la lista a Quillbox.\r\n"));
    // Closing the refused window saves nothing and deletes nothing.
    win->close();
    // Gives the queued action a chance to run before its flag is checked; until the event loop
    // turns, a dialog could not have been noticed.
    QApplication::processEvents();
    EXPECT_FALSE(modalShown);
    for (const char* name : kWorkFiles)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // configure() was not called, so a settings file could come just from this window, either
    // while loading or while closing.
    EXPECT_FALSE(fs::exists(qb::settingsFilePath(*world)));
}

} // namespace

namespace {

TEST(ProgramStart, AWorldThatCannotBeCreatedIsExplainedNamingItsDirectory) {
    qbtest::qtApp();
    qbtest::TempHome home;
    qb::MessageRecorder messages;
    // The prefix would have to live below a plain file.
    qbtest::writeFile(home.root() / "archivo", "x");
    // A directory cannot be created below a plain file whatever the user's rights are, so the
    // failure also happens when the tests run as root.
    const std::string prefix = (home.root() / "archivo" / "prefix").string();
    // openWorldOrExplain() takes no argument; the prefix reaches it through this variable, which
    // must be set before the call.
    setenv("QUILLBOX_HOME", prefix.c_str(), 1);
    EXPECT_FALSE(qb::openWorldOrExplain().has_value());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Stop);
    // The text is searched for the path of the plain file. The full prefix begins with that path,
    // so a message naming either of them passes.
    EXPECT_TRUE(messages.shown()[0].text.contains(QString::fromStdString((home.root() / "archivo").string())))
        << messages.shown()[0].text.toStdString();
}

} // namespace

namespace {

// Names DOS cannot hold are not listed, and the status bar says how many were left out.
TEST_F(MainWindow, TheStatusBarCountsTheEntriesWhoseNamesDosCannotHold) {
    const fs::path dir = home.driveC() / "RAROS";
    // One of the four names is valid in DOS. The question mark, the < and the tab rule out the
    // other three, which gives the 3 expected below.
    for (const char* name : {"ok.txt", "que?.txt", "a<b.txt", "tab\tname"})
        qbtest::writeFile(dir / name, "x");
    ASSERT_TRUE(start());
    win->setDirPath(QStringLiteral("C:\\RAROS"));
    EXPECT_EQ(win->list1Items(), QStringList{QStringLiteral("ok.txt")});
    EXPECT_EQ(win->statusText(), qb::notShownStatusText(3));
    EXPECT_TRUE(win->statusText().contains(QStringLiteral("3 entradas")));
    // A directory where every name can be shown says only "Listo".
    fs::remove(dir / "que?.txt");
    fs::remove(dir / "a<b.txt");
    fs::remove(dir / "tab\tname");
    // Deleting the files does not change the status by itself; the count is made again when the
    // directory is read.
    win->refreshFileList();
    EXPECT_EQ(win->statusText(), QStringLiteral("Listo"));
}

} // namespace
