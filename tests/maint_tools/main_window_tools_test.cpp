// The maintenance tools from the real main window, end to end: the Vex stand-in tests an archive and
// makes a self-extracting program that really extracts, the convert and sort windows run their tools
// (the fake archiver stands in for Rearj and Arjsort), and typed commands run through the interpreter.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/maintenance/tools/farjsort.h"
#include "frontend/maintenance/tools/fconvertir.h"
#include "frontend/maintenance/tools/fejedir.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/maint_tools/dos_box_watch.h"
#include "tests/support/qt_app.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using qb::Command;

// The recorded outcome text is compared with this in full, so the accent and the spelling have to
// match what the program shows.
const QString kSuccess = QStringLiteral("Exito en la acción realizada");
// Serves both as the setting's value and as the start of the expected command lines, because the
// program path is expected there exactly as it was configured.
const QString kVex = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE");

// Fixture for the whole window. SetUp() prepares the disc and the environment but creates no
// window; a test first adds the files it needs and then calls load(), and win is null until then.
// The messages the program shows are collected in messages, which lastMessage() and lastCommand()
// read from the end.
class MainWindowTools : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to happen before qtApp(), since Qt picks its platform when the application object is
        // created. A platform already set in the environment is respected, so the windows can be
        // watched on a real screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        // Each file holds its own name, for example "uno.txt contenido", so a later check can tell
        // whether an extracted file got the right content and not just some content.
        for (const char* f : {"uno.txt", "dos.txt"})
            qbtest::writeFile(home.driveC() / "DOCS" / f, std::string(f) + " contenido\r\n");
        // One fake binary is linked under four names. The parent directories come first because
        // creating a link does not create them; ARJ/UTIL is deliberately a directory of its own,
        // apart from the one with ARJ.EXE.
        for (const char* dos : {"TOOLS/REARJ.EXE", "TOOLS/RCVT.EXE", "ARJ/ARJ.EXE", "ARJ/UTIL/ARJSORT.EXE"}) {
            fs::create_directories((home.driveC() / dos).parent_path());
            fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", home.driveC() / dos);
        }
        // The log lives in this test's own home, so a missing log means that the fake has not run
        // in this test.
        setenv("QB_FAKE_LOG", (home.root() / "fake.log").c_str(), 1);
        // Environment variables belong to the process and outlast a test. Without this, a test
        // that sets the read-line mode would leave later ones waiting for input.
        for (const char* v : {"QB_FAKE_LISTING", "QB_FAKE_EXIT", "QB_FAKE_MODE"})
            unsetenv(v);
    }
    // A handler installed by a test captures that test's local variables by reference, so it must
    // not remain set once the test is over.
    void TearDown() override { qb::setHelpHandler({}); }

    // Writes the settings, then loads the main window over C:\DOCS.
    void load(const std::map<QString, QString>& programs) {
        // The settings have to be in the file before the window is created and loaded below,
        // because the program paths reach the window's state from there.
        for (const auto& [key, path] : programs)
            qb::writeIniValue(QStringLiteral("Quillbox"), key, path, qb::settingsFilePath(*world));
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        // A modal window runs its own event loop, so load() does not return until the window is
        // closed. The answer is therefore arranged before the call; the same order holds wherever
        // onNextModal is used.
        qbtest::onNextModal([](QWidget* w) { // the welcome window
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        // A fatal assertion in a helper leaves just the helper, not the test that called it; the
        // caller goes on with whatever state was reached.
        ASSERT_TRUE(win->load());
        win->setDirPath(QStringLiteral("C:\\DOCS"));
    }
    // Clicks one entry of the file list (it becomes selected and current).
    void click(const QString& name) {
        // Selection and current entry are separate things in this list, and the commands need
        // both. Earlier selections are dropped first, so that a command works on exactly one
        // archive.
        win->List1->deselectAllEntries();
        // A name that is not listed gives -1 and fails below. The lookup sees the list as it was
        // last filled, so a file made after load() needs refreshFileList() first.
        const int row = static_cast<int>(win->List1->items().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        win->List1->setSelected(row, true);
        win->List1->setListIndex(row);
    }
    // Types a command into the direct execution window and accepts it.
    void typeCommand(const QString& command) {
        // The handler runs inside runCommand() below, while the window is open. A wrong window
        // type fails the cast and is reported instead of being used.
        qbtest::onNextModal([command](QWidget* w) {
            auto* d = qobject_cast<qb::fejedir*>(w);
            ASSERT_NE(d, nullptr);
            d->txteje->setText(command);
            d->btn[0]->click();
        });
        // Returns when the window is closed and the job has ended, which is why callers can check
        // messages and files on the very next line.
        win->runCommand(Command::DirectRun);
    }
    // With no message recorded this gives an empty string, so a comparison fails with a readable
    // difference instead of reading past an empty list.
    QString lastMessage() const {
        return messages.shown().empty() ? QString() : messages.shown().back().text;
    }
    // The command shown before the outcome of the last job.
    QString lastCommand() const {
        // A job records its command and then its outcome, so with two messages the command is at
        // index 0. This holds only if nothing else was shown between them; a refusal in the middle
        // would be returned instead.
        const auto& m = messages.shown();
        return m.size() < 2 ? QString() : m[m.size() - 2].text;
    }
    std::string fakeLog() const { return qbtest::readFile(home.root() / "fake.log"); }
    bool haveVex() const {
        return fs::exists(qbtest::binDir() / "vex") && fs::exists(qbtest::binDir() / "vex251-stub");
    }
    // Makes c:\docs\cartas.vex with the two text files, through a typed command.
    void makeVexArchive() {
        typeCommand(kVex + QStringLiteral(" a c:\\docs\\cartas.vex c:\\docs\\*.txt"));
        ASSERT_EQ(lastMessage(), kSuccess);
        // The archive was made by a command, so the list is read again here to let click() find
        // it.
        win->refreshFileList();
    }

    // Members are destroyed in reverse order: the window goes first, then the registry and the
    // world it was built on, and the temporary home last. Keep this order when adding members.
    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MainWindowTools, TestAndSelfExtractingProgramWithTheVexStandIn) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in or the self-extractor was not built";
    // Arj is configured along with Vex so that another archiver is current at the start; otherwise
    // the switch to Vex checked below would prove nothing.
    load({{QStringLiteral("Arj"), QStringLiteral("C:\\ARJ\\ARJ.EXE")}, {QStringLiteral("Vex"), kVex}});
    makeVexArchive();
    ASSERT_EQ(win->usarCurrent(), qb::Archiver::Arj);

    click(QStringLiteral("cartas.vex"));
    win->runCommand(Command::Test);
    EXPECT_EQ(lastCommand(), kVex + QStringLiteral(" t c:\\docs\\cartas.vex"));
    EXPECT_EQ(lastMessage(), kSuccess);
    // Testing a .vex archive moved the current archiver from Arj to Vex without the user choosing
    // it.
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Vex);
    EXPECT_EQ(win->statusText(), QStringLiteral("Listo"));

    // A damaged archive fails its test.
    qbtest::writeFile(home.driveC() / "DOCS" / "roto.vex", "no es un archivo vex");
    // The damaged file was written straight to the host directory, so the list does not know it
    // yet.
    win->refreshFileList();
    click(QStringLiteral("roto.vex"));
    win->runCommand(Command::Test);
    EXPECT_EQ(lastMessage(), QStringLiteral("Ha ocurrido un error en la acción realizada"));

    // The damaged archive is still the current entry, so the good one has to be chosen again
    // before the program is made from it.
    click(QStringLiteral("cartas.vex"));
    win->runCommand(Command::CreateExe);
    EXPECT_EQ(lastCommand(), kVex + QStringLiteral(" c /exe c:\\docs\\cartas.vex"));
    EXPECT_EQ(lastMessage(), kSuccess);
    ASSERT_TRUE(fs::exists(home.driveC() / "DOCS" / "cartas.exe"));

    // The program extracts both files below the directory the browser shows, where typed commands run
    // (the jobs before did not move the program away from it).
    typeCommand(QStringLiteral("c:\\docs\\cartas.exe SALIDA /W /P /N"));
    EXPECT_EQ(lastMessage(), kSuccess);
    // SALIDA was given without a drive or directory, so it is created below the current one. That
    // makes this assertion a precondition for looking in DOCS/SALIDA.
    ASSERT_EQ(win->dirPath(), QStringLiteral("c:\\docs"));
    for (const char* f : {"uno.txt", "dos.txt"}) {
        const fs::path out = home.driveC() / "DOCS" / "SALIDA";
        std::string got;
        // The host file name may differ in case from the DOS name, hence the search instead of a
        // direct path. If no entry matches, got stays empty and the comparison fails, naming the
        // file.
        for (const auto& e : fs::directory_iterator(out))
            if (dos::equalsNoCase(e.path().filename().string(), f))
                got = qbtest::readFile(e.path());
        EXPECT_EQ(got, std::string(f) + " contenido\r\n") << f;
    }
}

TEST_F(MainWindowTools, ConvertWindowRunsTheChosenConverterWithTheUnpackerBesideIt) {
    if (!haveVex())
        GTEST_SKIP() << "the Vex stand-in was not built";
    // A converter is offered only when both its program and its configuration file are set, so
    // both converters get the pair here.
    load({{QStringLiteral("Vex"), kVex},
          {QStringLiteral("Rearj"), QStringLiteral("C:\\TOOLS\\REARJ.EXE")},
          {QStringLiteral("Rearj cfg"), QStringLiteral("C:\\TOOLS\\REARJ.CFG")},
          {QStringLiteral("Rcvt"), QStringLiteral("C:\\TOOLS\\RCVT.EXE")},
          {QStringLiteral("Rcvt cfg"), QStringLiteral("C:\\TOOLS\\RCVT.CFG")}});
    makeVexArchive();
    click(QStringLiteral("cartas.vex"));
    bool rearjChosen = false, rcvtEnabled = false;
    QString caption, name;
    // The findings are copied into local variables because the window is looked at while it is
    // open but judged after the command has returned. Capturing by reference works since the
    // locals outlive that call.
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fconvertir*>(w);
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        name = d->txtnombre->text();
        // Final[0] is Rcvt and Final[1] is Rearj. For a .vex archive Rearj is preselected, yet
        // Rcvt can still be chosen, which the second half of the test relies on.
        rearjChosen = d->Final[1]->isChecked() && !d->Final[0]->isChecked();
        rcvtEnabled = d->Final[0]->isEnabled();
        d->btn[0]->click();
    });
    win->runCommand(Command::Convert);
    EXPECT_EQ(caption, QStringLiteral("Convertir"));
    EXPECT_EQ(name, QStringLiteral("c:\\docs\\cartas.vex"));
    EXPECT_TRUE(rearjChosen);
    EXPECT_TRUE(rcvtEnabled);
    EXPECT_EQ(lastCommand(), QStringLiteral("C:\\TOOLS\\REARJ.EXE c:\\docs\\cartas.vex"));
    EXPECT_EQ(lastMessage(), kSuccess);
    // The fake logs one "arg" line for each argument and closes with "end", so this text shows
    // that the archive was the last argument.
    EXPECT_NE(fakeLog().find("arg c:\\docs\\cartas.vex\nend\n"), std::string::npos);
    // The unpacker was copied beside the converter and stays there.
    EXPECT_TRUE(fs::is_regular_file(home.driveC() / "TOOLS" / "VEX.EXE"));
    // The check for a regular file follows links and would accept a link too; this one makes sure
    // a real copy was made.
    EXPECT_FALSE(fs::is_symlink(home.driveC() / "TOOLS" / "VEX.EXE"));

    // Rcvt chosen for the .vex archive: its message, the window closes, no job.
    messages.clear();
    // The first conversion left a log. Removing it lets the missing file at the end prove that no
    // converter was started.
    fs::remove(home.root() / "fake.log");
    bool closed = false;
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fconvertir*>(w);
        ASSERT_NE(d, nullptr);
        d->Final[0]->click();
        d->btn[0]->click();
        // Read directly after the click, still inside the handler, so it shows that the button
        // itself closed the window despite the refusal.
        closed = !d->isVisible();
    });
    win->runCommand(Command::Convert);
    EXPECT_TRUE(closed);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Rcvt mensaje.")));
    EXPECT_FALSE(fs::exists(home.root() / "fake.log"));
}

TEST_F(MainWindowTools, ConvertWindowOffersOnlyConfiguredConverters) {
    // Written before load(), so the file is in the list from the start and no refresh is needed.
    qbtest::writeFile(home.driveC() / "DOCS" / "cartas.arj", "x");
    load({{QStringLiteral("Arj"), QStringLiteral("C:\\ARJ\\ARJ.EXE")},
          {QStringLiteral("Rcvt"), QStringLiteral("C:\\TOOLS\\RCVT.EXE")},
          {QStringLiteral("Rcvt cfg"), QStringLiteral("C:\\TOOLS\\RCVT.CFG")},
          {QStringLiteral("Rearj"), QStringLiteral("C:\\TOOLS\\REARJ.EXE")}}); // no configuration file
    std::vector<int> help;
    qb::setHelpHandler([&](QWidget*, int topic) { help.push_back(topic); });
    click(QStringLiteral("cartas.arj"));
    bool rcvtOnly = false;
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fconvertir*>(w);
        ASSERT_NE(d, nullptr);
        // Rearj has a program but no configuration file, so it is disabled and Rcvt becomes the
        // choice even though nobody clicked it.
        rcvtOnly = d->Final[0]->isChecked() && d->Final[0]->isEnabled() && !d->Final[1]->isEnabled();
        // Help leaves the window open, and the next button then closes it without a job. The topic
        // arrives exactly once.
        d->btn[2]->click();
        d->btn[1]->click();
    });
    win->runCommand(Command::Convert);
    EXPECT_TRUE(rcvtOnly);
    EXPECT_EQ(help, std::vector<int>{1030});

    // Neither converter configured: no option chosen and no button reacts until the window is closed.
    win->state().pathRcvtCfg.clear();
    help.clear();
    bool stayedOpen = false;
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fconvertir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Final[0]->isChecked() || d->Final[1]->isChecked());
        for (int i : {2, 1, 0})
            d->btn[i]->click();
        // Enter is sent straight to a button as a second way to trigger it. sendEvent() delivers
        // at once, so the visibility read next already reflects any effect.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d->btn[1], &enter);
        stayedOpen = d->isVisible();
        // Since no button reacts, only closing the window ends its event loop; without this line
        // runCommand() would not return.
        d->close();
    });
    win->runCommand(Command::Convert);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(help.empty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MainWindowTools, SortWindowKeepsTheKeyAndPutsArjBesideArjsort) {
    qbtest::writeFile(home.driveC() / "DOCS" / "cartas.arj", "x");
    load({{QStringLiteral("Arj"), QStringLiteral("C:\\ARJ\\ARJ.EXE")},
          {QStringLiteral("Arjsort"), QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.EXE")}});
    // Right after the list was filled no entry is current: the utilities do nothing at all.
    win->List1->setSelected(0, true);
    bool opened = false;
    for (Command c : {Command::Arjsort, Command::Rcvt, Command::Rearj}) {
        // A window opened by the command would be closed by this; otherwise it fires afterwards.
        QTimer::singleShot(0, [&] {
            // If the command does open a window, the timer fires inside that window's event loop
            // and closes it, so the test fails cleanly instead of hanging.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        win->runCommand(c);
        // When no window opened, the timer is still pending. It is run off here, so it cannot fire
        // later and close the window of the next step.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(messages.shown().empty());

    click(QStringLiteral("cartas.arj"));
    std::vector<int> shownChosen;
    bool arjThereDuringJob = false;
    // The watch calls back while the job's DOS box is there, the only moment at which a copy that
    // is removed after the job can be seen.
    qbtest::DosBoxWatch watch(
        [&](qb::DosBox&) { arjThereDuringJob = fs::exists(home.driveC() / "ARJ" / "UTIL" / "ARJ.EXE"); });
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::farjsort*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("ArjSort"));
        // All checked options are collected, not just the first, so the comparison with {0} also
        // proves that exactly one was chosen.
        for (int i = 0; i < static_cast<int>(d->Ordenar.size()); ++i)
            if (d->Ordenar[static_cast<std::size_t>(i)]->isChecked())
                shownChosen.push_back(i);
        d->Ordenar[7]->click(); // Ta&maño
        d->btn[0]->click();
    });
    win->runCommand(Command::Arjsort);
    EXPECT_EQ(shownChosen, std::vector<int>{0}); // A&tributos, the key that applies before any click
    // Option 7 becomes the switch /s. The comparison is exact, including the two blanks before the
    // switch and the one after it.
    EXPECT_EQ(lastCommand(), QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.EXE c:\\docs\\cartas.arj  /s "));
    EXPECT_EQ(lastMessage(), kSuccess);
    EXPECT_TRUE(arjThereDuringJob);
    // ARJ.EXE was not in this directory before, so the copy made for the job has to be gone again.
    EXPECT_FALSE(fs::exists(home.driveC() / "ARJ" / "UTIL" / "ARJ.EXE"));

    // Opened again without a click: the key of the first time applies and is the one shown chosen.
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::farjsort*>(w);
        ASSERT_NE(d, nullptr);
        // Only option 7 may be checked, so the default 0 must have given way. The choice therefore
        // outlives the window in which it was made.
        for (int i = 0; i < static_cast<int>(d->Ordenar.size()); ++i)
            EXPECT_EQ(d->Ordenar[static_cast<std::size_t>(i)]->isChecked(), i == 7) << i;
        d->btn[0]->click();
    });
    win->runCommand(Command::Arjsort);
    EXPECT_EQ(lastCommand(), QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.EXE c:\\docs\\cartas.arj  /s "));
}

TEST_F(MainWindowTools, DirectExecutionWindowFillsTheBoxFromTheProgramList) {
    load({{QStringLiteral("Lha"), QStringLiteral("C:\\LHA\\LHA.EXE")},
          {QStringLiteral("Rar"), QStringLiteral("C:\\RAR\\RAR.EXE")}});
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fejedir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ejecución directa"));
        // Only configured programs are listed, two here. SetUp() creates neither of them on the
        // disc, so the list comes from the settings and not from a search.
        ASSERT_EQ(d->Archivos->count(), 2);
        EXPECT_EQ(d->Archivos->itemText(0), QStringLiteral("lha.exe"));
        EXPECT_EQ(d->Archivos->itemText(1), QStringLiteral("rar.exe"));
        EXPECT_EQ(d->txteje->text(), QStringLiteral("C:\\LHA\\LHA.EXE"));
        EXPECT_FALSE(d->Posibles->isEnabled()); // the saved directory list is off
        // Changing the entry fills the box at once through the signal, so the text can be checked
        // on the next line. The list shows the short lower-case name, the box the path as
        // configured.
        d->Archivos->setCurrentIndex(1);
        EXPECT_EQ(d->txteje->text(), QStringLiteral("C:\\RAR\\RAR.EXE"));
        d->txteje->clear();
        EXPECT_FALSE(d->btn[0]->isEnabled());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter does not go through the disabled button, so an empty command has to be refused on
        // this path too; the window stays open.
        QApplication::sendEvent(d->txteje, &enter); // nothing to run
        EXPECT_TRUE(d->isVisible());
        // Enter in the box runs what was typed, unchanged.
        d->txteje->setText(QStringLiteral("echo   hola > c:\\docs\\hola.txt"));
        QApplication::sendEvent(d->txteje, &enter);
    });
    win->runCommand(Command::DirectRun);
    EXPECT_EQ(lastCommand(), QStringLiteral("echo   hola > c:\\docs\\hola.txt"));
    EXPECT_EQ(lastMessage(), kSuccess);
    // ECHO drops one blank after its name. Of the three typed, two remain, and so does the one
    // before the redirection sign, which gives "  hola ". Any trimming of the typed text would
    // show up here.
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "hola.txt"), "  hola \r\n");
    EXPECT_TRUE(win->state().commandLine.isEmpty());
}

TEST_F(MainWindowTools, ADirectoryMadeByAJobShowsInTheTreeAfterIt) {
    load({});
    // Reads the tree afresh on each call, so the same helper gives the entries before and after
    // the job.
    auto treeEntries = [&] {
        QStringList paths;
        for (int row = 0; row < win->Dir1->count(); ++row)
            paths << win->Dir1->pathAt(row);
        return paths;
    };
    ASSERT_FALSE(treeEntries().contains(QStringLiteral("c:\\docs\\nuevo")));
    // Nothing in the test refreshes the tree afterwards; the window has to do so itself when the
    // job ends.
    typeCommand(QStringLiteral("md c:\\docs\\nuevo"));
    ASSERT_EQ(lastMessage(), kSuccess);
    ASSERT_TRUE(fs::is_directory(home.driveC() / "DOCS" / "nuevo"));
    // The tree is read again in the directory the user was browsing, which now has the subdirectory.
    EXPECT_EQ(win->Dir1->path(), QStringLiteral("c:\\docs"));
    EXPECT_TRUE(treeEntries().contains(QStringLiteral("c:\\docs\\nuevo")))
        << treeEntries().join(u' ').toStdString();
}

TEST_F(MainWindowTools, SavedDirectoriesAreOfferedButLeaveTheCommandAlone) {
    load({});
    // The saved list as the start-up would have left it.
    qbtest::writeFile(home.driveC() / "QUILLBOX" / "dirs.txt", "C:\\\r\nC:\\DOCS\r\nC:\\TOOLS\r\n");
    // Changed in the live state after load(). With this value the window enables the list and
    // fills it from dirs.txt, one entry for each of its three lines.
    win->state().dirListSetting = QStringLiteral("-1");
    int offered = 0;
    qbtest::onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<qb::fejedir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Archivos->count(), 0);
        EXPECT_TRUE(d->txteje->text().isEmpty());
        EXPECT_TRUE(d->Posibles->isEnabled());
        offered = d->Posibles->count();
        EXPECT_EQ(d->Posibles->currentIndex(), 0);
        // Picks the last directory before the command is typed. The command must still run exactly
        // as typed, without that directory being added.
        d->Posibles->setCurrentIndex(d->Posibles->count() - 1);
        d->txteje->setText(QStringLiteral("echo listo> c:\\docs\\listo.txt"));
        d->btn[0]->click();
    });
    win->runCommand(Command::DirectRun);
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(lastCommand(), QStringLiteral("echo listo> c:\\docs\\listo.txt"));
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "listo.txt"), "listo\r\n");
}

TEST_F(MainWindowTools, TypedCommandThatWaitsKeepsTheWindowLiveAndAllowsNoSecondJob) {
    qbtest::writeFile(home.driveC() / "DOCS" / "cartas.arj", "x");
    // What the program prints, in the DOS console's code page 850.
    qbtest::writeFile(home.root() / "salida.txt", "esperando una l\xa1nea\r\n");
    // The fake prints this file and then, in read-line mode, waits for a line of input. Both
    // variables are set before the job because a child process gets its environment when it
    // starts.
    setenv("QB_FAKE_LISTING", (home.root() / "salida.txt").c_str(), 1);
    setenv("QB_FAKE_MODE", "read-line", 1);
    load({{QStringLiteral("Arj"), QStringLiteral("C:\\ARJ\\ARJ.EXE")}});
    click(QStringLiteral("cartas.arj"));
    int ticks = 0;
    QTimer timer;
    // Counts turns of the event loop. If the job blocked the main thread while the program waits,
    // the count would stay at 0.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    bool running = false;
    qbtest::DosBoxWatch watch([&](qb::DosBox& box) {
        running = qb::jobInProgress(win->state());
        // While the task waits, the main window still takes commands, and refuses a second job.
        win->runCommand(Command::Test);
        // The line is typed a little later, so the loop turns while the program waits. The box is
        // the timer's context object, so the call is dropped if the box is gone first. Without the
        // line the program would not end.
        QTimer::singleShot(20, &box, [&box] { box.typeText(QStringLiteral("fin\n")); });
    });
    timer.start(1);
    typeCommand(QStringLiteral("C:\\ARJ\\ARJ.EXE espera"));
    EXPECT_TRUE(running);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(watch.lastText().contains(QStringLiteral("esperando una línea")))
        << watch.lastText().toStdString();
    QStringList texts;
    for (const auto& m : messages.shown())
        texts << m.text;
    // The refusal sits between the command and its outcome, which shows that it came during the
    // job and that the refused command added no messages of its own.
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("C:\\ARJ\\ARJ.EXE espera"),
                           QStringLiteral("Ya hay una acción en curso. Espere a que termine."), kSuccess}));
    const std::string log = fakeLog();
    EXPECT_NE(log.find("arg espera\nstdin fin\nend\n"), std::string::npos) << log;
    // The first run's entry starts at position 0, so a search from 1 finds only a second one.
    EXPECT_EQ(log.find("run", 1), std::string::npos); // one run only
}

// While a job's program runs, the status bar names it, the archive it works on and the time it has
// taken so far; the line moves on each second and is gone once the job is over.
TEST_F(MainWindowTools, TheStatusBarNamesTheRunningJobWithItsTime) {
    qbtest::writeFile(home.driveC() / "DOCS" / "cartas.arj", "x");
    qbtest::writeFile(home.root() / "salida.txt", "esperando\r\n");
    setenv("QB_FAKE_LISTING", (home.root() / "salida.txt").c_str(), 1);
    setenv("QB_FAKE_MODE", "read-line", 1);
    load({{QStringLiteral("Arj"), QStringLiteral("C:\\ARJ\\ARJ.EXE")}});
    QStringList seen;
    qbtest::DosBoxWatch watch([&](qb::DosBox& box) {
        QLabel* line = win->jobPanel();
        // A hidden line is recorded as an empty text. There are then still two entries, and the
        // failure appears in the comparison of the text.
        seen << (line->isVisibleTo(win.get()) ? line->text() : QString());
        // The next second shows up without anything else happening.
        const QString first = line->text();
        // Waiting this way keeps the event loop going, so the window's own timer can change the
        // text. Three seconds is the limit; the program is still waiting for its line meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return line->text() != first; }, 3000));
        seen << line->text();
        box.typeText(QStringLiteral("fin\n"));
    });
    win->show();
    // The words espera and -gclave and the redirection are there to be left out: the line should
    // name just the program file and the archive.
    typeCommand(QStringLiteral("C:\\ARJ\\ARJ.EXE espera -gclave c:\\docs\\cartas.arj > nul"));
    ASSERT_EQ(seen.size(), 2);
    // Stops before the last digit of the seconds, so it fits 0:00 as well as 0:01, but not 0:10.
    // The last digits can therefore be compared as plain numbers below.
    const QString shown = QStringLiteral("En curso: ARJ.EXE  c:\\docs\\cartas.arj  0:0");
    EXPECT_TRUE(seen[0].startsWith(shown)) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].startsWith(shown)) << seen[1].toStdString();
    EXPECT_EQ(seen[1].back().digitValue(), seen[0].back().digitValue() + 1);
    EXPECT_FALSE(win->jobPanel()->isVisibleTo(win.get()));
    EXPECT_EQ(lastMessage(), kSuccess);
}

} // namespace
