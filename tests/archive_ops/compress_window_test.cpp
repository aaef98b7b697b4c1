// The compress and options windows driven end to end: the window gathers the inputs, the job runs
// through the batch interpreter with the fake archiver (or the Vex stand-in) in a temporary world.
#include "frontend/archive_ops/compress_commands.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/archive_ops/fopciones.h"
#include "frontend/core/archivers/compress_table.h"
#include "frontend/core/settings.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using qbtest::readFile;
using qbtest::writeFile;

// Closing messages of a run, compared whole and with their accents, so a change of wording in the
// program has to be repeated here.
const QString kSuccess = QStringLiteral("Exito en la acción realizada");
const QString kFailure = QStringLiteral("Ha ocurrido un error en la acción realizada");

// Fixture with a small DOS world, the fake archiver under several program paths and a fake main
// window working on the same state. Tests call use() and pick() before they construct the compress
// window, because its caption, target name and file list are already settled when the constructor
// returns.
class CompressWindow : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() { qbtest::qtApp(); }

    void SetUp() override {
        JobWorld::SetUp();
        for (const char* f : {"a.txt", "b.txt", "viejo.arj"})
            writeFile(host("C:\\DOCS\\" + std::string(f)), "contenido\r\n");
        fs::create_directories(host("C:\\OUT"));
        for (const char* p :
             {"C:\\ARJ\\ARJ.EXE", "C:\\PK\\PKZIP.EXE", "C:\\RAR\\RAR.EXE", "C:\\LHA\\LHA.EXE"}) {
            fs::create_directories(host(p).parent_path());
            // The links lead to one program, so Arj, Pkzip, Rar and Lha runs all end in the same
            // log. Vex gets no link here, only its path below.
            fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", host(p));
        }
        state.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
        state.pathPkzip = QStringLiteral("C:\\PK\\PKZIP.EXE");
        state.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
        state.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
        state.pathVex = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE");
        // With "-1" the window opens with PosDes checked, as SavedDestinations needs; with " 0"
        // the target starts in the directory of the main window.
        state.dirListSetting = QStringLiteral(" 0");
        state.driveTable = {QStringLiteral("c:"), QStringLiteral("h:"), QStringLiteral("z:")};
        // The fake window works on this same state object, so what a test changes in state later
        // is seen by the windows opened on it.
        win.emplace(world, state);
        win->dir = QStringLiteral("c:\\docs");
        win->list1 = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("viejo.arj")};
        win->usar = {qb::Archiver::Arj, qb::Archiver::Lha, qb::Archiver::Vex, qb::Archiver::Pkzip,
                     qb::Archiver::Rar};
        world.changeDir("C:\\DOCS");
    }

    // The user picked these entries of the main list (the last one clicked is current).
    void pick(QList<int> rows) {
        // An empty pick leaves the current index at -1, the state in which the compress window
        // takes the whole directory.
        win->selected = rows;
        win->currentIndex = rows.isEmpty() ? -1 : rows.back();
    }
    void use(const char* archiver, bool compress = true) {
        state.compressorName = qb::archiverByName(QString::fromLatin1(archiver));
        state.compressMode = compress;
    }

    // The fake archiver's log of its runs: argument lines ("arg x") and list files ("list x", "| line").
    std::vector<std::string> logLines() const {
        // Keeps the lines that begin with one of three prefixes, in logged order, and drops the
        // rest. rfind with position 0 can match only at the start of the line, so it works as a
        // prefix test.
        std::vector<std::string> out;
        std::istringstream in(readFile(log));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("arg ", 0) == 0 || l.rfind("list ", 0) == 0 || l.rfind("| ", 0) == 0)
                out.push_back(l);
        return out;
    }
    // Texts in the order shown. A plain run gives two, the command line and then the outcome; a
    // password puts a warning before them.
    std::vector<QString> texts() const {
        std::vector<QString> t;
        for (const auto& m : messages.shown())
            t.push_back(m.text);
        return t;
    }
    // Called after failed runs as well as successful ones: the file list, exclusion list, batch
    // and error file have to go whatever the archiver returned.
    void expectWorkFilesGone() {
        for (const QString& f : {state.fileFilesTxt, state.fileFilesExc, state.fileBatch, state.fileErrorErr})
            EXPECT_FALSE(exists(f)) << f.toStdString();
    }

    // Built in SetUp once state is filled in. As a member of the derived fixture it is destroyed
    // before the inherited world and state that it was given.
    std::optional<qbtest::FakeMainWindow> win;
};

TEST_F(CompressWindow, ArjCompressesTheSelectionThroughTheListFile) {
    use("Arj");
    pick({0, 1});
    qb::fcomprimir dlg(*win);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Comprimir -[Arj]"));
    EXPECT_EQ(dlg.txtdesde->text(), QStringLiteral("c:\\docs"));
    // The archive is named after the directory and placed inside it: c:\docs gives the base docs,
    // and Arj adds .arj.
    EXPECT_EQ(dlg.txthacia->text(), QStringLiteral("c:\\docs\\docs.arj"));
    EXPECT_EQ(dlg.List1->items(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(dlg.wholeDirectory());
    // Planted in the option row without going through the options window, so -a must not appear in
    // the command line; the run still has to empty the row, as checked at the end.
    state.optionsArj[0] = QStringLiteral(" -a ");

    // click() returns only when the job and its messages are over, so the results can be checked
    // at once without an event loop.
    dlg.btn[0]->click();

    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0].toStdString(),
              "C:\\ARJ\\ARJ.EXE a c:\\docs\\docs.arj -jm -js -va  -x!c:\\quillbox\\files.exc "
              "!c:\\quillbox\\files.txt");
    EXPECT_EQ(texts()[1], kSuccess);
    // The log shows what the archiver received: the line split at blanks, with the double blank
    // producing no empty argument, followed by the contents of both list files. They have to be
    // read from the log, because the files themselves are deleted after the run.
    const std::vector<std::string> expected = {"arg a",
                                               "arg c:\\docs\\docs.arj",
                                               "arg -jm",
                                               "arg -js",
                                               "arg -va",
                                               "arg -x!c:\\quillbox\\files.exc",
                                               "arg !c:\\quillbox\\files.txt",
                                               "list -x!c:\\quillbox\\files.exc",
                                               "| *.arj",
                                               "| *.lzh",
                                               "| *.vex",
                                               "| *.zip",
                                               "| *.rar",
                                               "list !c:\\quillbox\\files.txt",
                                               "| c:\\docs\\a.txt",
                                               "| c:\\docs\\b.txt"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(win->statusTexts.front(),
              QStringLiteral("Quillbox irá al DOS para comprimir con el compresor : Arj el ó "
                             "los archivos seleccionados. Espere un momento por favor."));
    expectWorkFilesGone();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(state.optionsArj[0].isEmpty());
    EXPECT_TRUE(state.commandLine.isEmpty());
}

// Follows a password from the options window to the archiver: refused when it contains a
// redirection sign, shown in clear once in the warning, masked in the displayed command line,
// passed on unchanged, and absent from the disk afterwards.
TEST_F(CompressWindow, PkzipMovesTheWholeDirectoryWithAMaskedPassword) {
    use("Pkzip", false);
    pick({}); // no entry clicked: the whole directory goes
    qb::fcomprimir dlg(*win);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Mover -[Pkzip]"));
    EXPECT_EQ(dlg.helpTopic(), 1060);
    EXPECT_TRUE(dlg.wholeDirectory());
    EXPECT_EQ(dlg.List1->count(), 3);
    // Takes the place of opening the options window modally, so the test can press its buttons
    // directly. The click on btn[2] further down calls it.
    dlg.showOptions = [&](qb::fcomprimir& c) {
        qb::fopciones o(*win, c.txthacia->text(), &c);
        o.activate();
        o.General[3]->click();
        EXPECT_TRUE(o.txtcontra->isEnabled());
        EXPECT_EQ(o.txtcontra->echoMode(), QLineEdit::Password);
        o.txtcontra->setText(QStringLiteral("Se%cr>t"));
        o.btn[0]->click(); // refused: ">" would redirect the archiver's output
        // A QDialog that has not been closed has result 0, so the refused password left the window
        // open for a correction.
        EXPECT_EQ(o.result(), 0);
        // A % introduces a variable in a batch file, and the job runs through the batch
        // interpreter. This password therefore also checks that the sign survives: the log must
        // show -sSe%creto whole.
        o.txtcontra->setText(QStringLiteral("Se%creto"));
        o.btn[0]->click();
        EXPECT_EQ(o.result(), QDialog::Accepted);
    };
    dlg.btn[2]->click();
    // The options are appended to the switches set on opening: " -ex " followed by " -sSe%creto"
    // and " -ex ". The doubled blank comes from joining pieces that carry their own blanks.
    EXPECT_EQ(state.switchesPkzip, QStringLiteral(" -ex  -sSe%creto -ex "));
    EXPECT_TRUE(state.passwordSet);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("Contraseña no válida.")));

    dlg.btn[0]->click();

    ASSERT_EQ(texts().size(), 4u);
    // The warning shows the password as it must be typed again, with its case.
    EXPECT_TRUE(texts()[1].contains(QStringLiteral("\r\nSe%creto\r\n")));
    EXPECT_FALSE(texts()[1].contains(QStringLiteral("SE%CRETO")));
    EXPECT_EQ(messages.shown()[1].icon, qb::MsgIcon::Stop);
    // Only the displayed text is masked; the logged arguments below hold the real password. For a
    // whole directory the line ends in c:\docs\*.* in place of a list file, while the exclusion
    // list still applies.
    EXPECT_EQ(texts()[2].toStdString(), "C:\\PK\\PKZIP.EXE -m c:\\docs\\docs.zip -ex  -s******** -ex  "
                                        "-x@c:\\quillbox\\files.exc c:\\docs\\*.*");
    EXPECT_EQ(texts()[3], kSuccess);
    const std::vector<std::string> args = logLines();
    EXPECT_NE(std::find(args.begin(), args.end(), "arg -sSe%creto"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "arg c:\\docs\\*.*"), args.end());
    EXPECT_EQ(std::count_if(args.begin(), args.end(),
                            [](const std::string& l) { return l.rfind("list ", 0) == 0; }),
              1); // only the exclusion list: no file list for a whole directory
    expectWorkFilesGone();
    // The password stays in memory only: neither the settings file nor anything left in the DOS world
    // holds it after the run.
    qb::saveSettings(state, world);
    // Without this check the search below would also succeed if no settings file had been written.
    ASSERT_TRUE(fs::exists(qb::settingsFilePath(world)));
    // Searches the regular files below the prefix, whatever their name. The fake archiver's log
    // does contain the password, so it has to lie outside this directory for the test to pass.
    for (const auto& e : fs::recursive_directory_iterator(home.prefix())) {
        if (e.is_regular_file()) {
            EXPECT_EQ(readFile(e.path()).find("Se%creto"), std::string::npos) << e.path();
        }
    }
}

TEST_F(CompressWindow, FailedRunIsReportedAndTheWorkFilesGo) {
    // Makes the fake archiver end with code 2, which the job has to treat as a failure. It must be
    // set before the click that starts the program.
    setenv("QB_FAKE_EXIT", "2", 1);
    use("Rar");
    pick({2});
    qb::fcomprimir dlg(*win);
    dlg.btn[0]->click();
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0].toStdString(), "C:\\RAR\\RAR.EXE a c:\\docs\\docs.rar -s -m5 -ehs -va -v1457  "
                                        "-x@c:\\quillbox\\files.exc @c:\\quillbox\\files.txt");
    EXPECT_EQ(texts()[1], kFailure);
    expectWorkFilesGone();
    // A failed job still closes the window as accepted, unlike a bad target, which keeps it open.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(CompressWindow, LhaAndVexIgnoreTheExclusionBox) {
    use("Lha");
    pick({0});
    qb::fcomprimir dlg(*win);
    // Opening the window presets row 1 to " a ", because Lha's verb is taken from this row; the
    // self-extracting box later turns it into " s ".
    EXPECT_EQ(state.optionsLha[1], QStringLiteral(" a "));
    // The box is checked, yet the command line must carry no exclusion switch, since Lha ignores
    // it.
    EXPECT_TRUE(dlg.Excluir->isChecked());
    dlg.btn[0]->click();
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts()[0].toStdString(), "C:\\LHA\\LHA.EXE a c:\\docs\\docs.lzh -z2 @c:\\quillbox\\files.txt");
    const auto lines = logLines();
    // "| *.arj" is the first mask of the exclusion list in the Arj test; its absence from the log
    // shows that the archiver read no such list.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "| *.arj"), lines.end());
    EXPECT_FALSE(exists(state.fileFilesExc));
}

TEST_F(CompressWindow, BadTargetsKeepTheWindowOpenAndRunNothing) {
    use("Arj");
    pick({0});
    qb::fcomprimir dlg(*win);
    // In turn: a directory that does not exist, a blank that would split the command line, a
    // redirection sign, and a drive that is not in the drive table.
    for (const char* target :
         {"C:\\NOSUCH\\X.ARJ", "c:\\docs\\mis docs.arj", "c:\\docs\\x.arj>nul", "q:\\x.arj"}) {
        SCOPED_TRACE(target);
        // Each target must produce exactly one message, so those of the previous round are dropped
        // first.
        messages.clear();
        dlg.txthacia->setText(QString::fromLatin1(target));
        dlg.btn[0]->click();
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("El nombre del archivo es incorrecto.\r\n")));
        EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
    }
    // The target is checked before anything is written or started: there is no log, no file list
    // and no archive, and the window stays open with result 0.
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(exists(state.fileFilesTxt));
    EXPECT_FALSE(fs::exists(host("C:\\DOCS\\X.ARJ")));
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(CompressWindow, ExistingArchiveIsAddedTo) {
    use("Arj");
    pick({0});
    qb::fcomprimir dlg(*win);
    dlg.txthacia->setText(QStringLiteral("c:\\docs\\viejo.arj"));
    dlg.btn[0]->click();
    // Naming an existing archive must not empty or replace it on the way to the archiver. The fake
    // one leaves it alone, so the old content has to be intact, and the verb is still a.
    EXPECT_EQ(readFile(host("C:\\DOCS\\viejo.arj")), "contenido\r\n");
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral(" a c:\\docs\\viejo.arj ")));
}

TEST_F(CompressWindow, EmptyNameDisablesAceptarAndEnter) {
    use("Arj");
    pick({0});
    qb::fcomprimir dlg(*win);
    EXPECT_TRUE(dlg.btn[0]->isEnabled());
    dlg.txthacia->clear();
    EXPECT_FALSE(dlg.btn[0]->isEnabled());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes straight to the text box and does not pass through the disabled button, so the
    // Enter handling itself has to refuse an empty name.
    QApplication::sendEvent(dlg.txthacia, &enter);
    EXPECT_TRUE(texts().empty());
    dlg.txthacia->setText(QStringLiteral("c:\\docs\\x.arj"));
    QApplication::sendEvent(dlg.txthacia, &enter); // Enter in the box acts as Aceptar
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1], kSuccess);
}

TEST_F(CompressWindow, AceptarWaitsForTheJobInProgressAndHelpHasItsTopics) {
    use("Arj");
    pick({0});
    std::vector<int> topics;
    // The handler captures the local topics vector, so the previous one is put back at the end of
    // the test; otherwise a later help request would write to a vector that no longer exists.
    const qb::HelpHandler old = qb::setHelpHandler([&](QWidget*, int id) { topics.push_back(id); });
    qb::fcomprimir dlg(*win);
    {
        // The state counts as busy while this object lives. The click must then be refused before
        // either list file is written, and the closing brace releases the lock.
        qb::JobLock running(state);
        dlg.btn[0]->click();
    }
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], QStringLiteral("Ya hay una acción en curso. Espere a que termine."));
    EXPECT_FALSE(exists(state.fileFilesTxt));
    EXPECT_FALSE(exists(state.fileFilesExc));
    EXPECT_FALSE(fs::exists(log));

    dlg.btn[3]->click();
    state.compressMode = false;
    qb::fcomprimir move(*win);
    move.btn[3]->click();
    qb::fopciones options(*win, QStringLiteral("c:\\a.arj"));
    options.btn[2]->click();
    // Topics in the order of the clicks: 1010 for compressing, 1060 for the same window in move
    // mode, 7 for the options window.
    EXPECT_EQ(topics, (std::vector<int>{1010, 1060, 7}));
    qb::setHelpHandler(old);
}

TEST_F(CompressWindow, OpeningResetsTheArchiversSwitches) {
    struct Case {
        const char* archiver;
        const char* dir;
        const char* target;
        const char* switches;
    };
    const Case cases[] = {
        {"Arj", "c:\\", "c:\\archivo.arj", " -jm -js -va "},
        {"Lha", "c:\\docs", "c:\\docs\\docs.lzh", " -z2 "},
        {"Vex", "c:\\docs", "c:\\docs\\docs.vex", " /sec /p "},
        {"Pkzip", "c:\\docs", "c:\\docs\\docs.zip", " -ex "},
        {"Rar", "c:\\docs", "c:\\docs\\docs.rar", " -s -m5 -ehs -va -v1457 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        use(c.archiver);
        win->dir = QString::fromLatin1(c.dir);
        // Old switches and a set password flag are planted before the window opens. switchesOf
        // gives a pointer into state, so writing through it changes the very string the window has
        // to reset.
        const auto a = state.compressorName;
        *qb::switchesOf(state, *a) = QStringLiteral(" -old ");
        state.passwordSet = true;
        qb::fcomprimir dlg(*win);
        EXPECT_EQ(dlg.txthacia->text().toStdString(), c.target);
        EXPECT_EQ(qb::switchesOf(state, *a)->toStdString(), c.switches);
        // The preset starts as a copy of the built-in switches; it is what the Usar box puts back
        // when it is checked again.
        EXPECT_EQ(state.presetSwitches.toStdString(), c.switches);
        EXPECT_FALSE(state.passwordSet);
        // Both texts carry their own redirection to error.err, with a blank after the sign in the
        // failure text and none in the success text.
        EXPECT_EQ(state.failureText, QStringLiteral("Error en la compresión > c:\\quillbox\\error.err"));
        EXPECT_EQ(state.successText, QStringLiteral("Exito en la compresión >c:\\quillbox\\error.err"));
    }
}

TEST_F(CompressWindow, UsarOptionsPutsThePresetBackOnlyWhenChecked) {
    use("Arj");
    pick({0});
    qb::fcomprimir dlg(*win);
    // The preset and the current switches are made different, so that each click shows which of
    // them is in force. The box starts checked, hence the first click unchecks it.
    state.presetSwitches = QStringLiteral(" -jm -js -va  -a ");
    state.switchesArj = QStringLiteral(" -changed ");
    dlg.Usar->click(); // unchecked: the switch string stays
    EXPECT_EQ(state.switchesArj, QStringLiteral(" -changed "));
    dlg.Usar->click(); // checked again: the preset comes back
    EXPECT_EQ(state.switchesArj, QStringLiteral(" -jm -js -va  -a "));
}

TEST_F(CompressWindow, MultipleDirectoryModeTakesTheCollectedPaths) {
    use("Vex");
    state.multiDirMode = true;
    // In this mode the entries are full paths, because they come from different directories, and
    // they reach the compress window unshortened.
    win->list3 = {QStringLiteral("c:\\docs\\a.txt"), QStringLiteral("c:\\out\\z.txt"),
                  QStringLiteral("c:\\x.txt")};
    win->list3Index = 0;
    // The rows are selected out of order on purpose: the window must list them in list order,
    // a.txt before x.txt.
    win->list3Selected = {2, 0};
    qb::fcomprimir dlg(*win);
    EXPECT_EQ(dlg.List1->items(),
              (QStringList{QStringLiteral("c:\\docs\\a.txt"), QStringLiteral("c:\\x.txt")}));
    // list3Selected still holds two rows, but a current index of -1 means that no entry was
    // clicked, so all three paths are taken.
    win->list3Index = -1;
    qb::fcomprimir all(*win);
    EXPECT_EQ(all.List1->count(), 3);
}

TEST_F(CompressWindow, SavedDestinations) {
    use("Arj");
    pick({0});
    state.dirListSetting = QStringLiteral("-1");
    {
        qb::fcomprimir dlg(*win); // no dirs.txt: the bare name
        EXPECT_TRUE(dlg.PosDes->isChecked());
        EXPECT_TRUE(dlg.Posibles->isEnabled());
        EXPECT_EQ(dlg.Posibles->count(), 0);
        EXPECT_EQ(dlg.txthacia->text(), QStringLiteral("docs.arj"));
    }
    // The saved directories become the entries of Posibles, and the first one is in force when the
    // window opens. Here that is c:\gone\, which does not exist.
    ASSERT_TRUE(qb::writeWorkFile(host(state.fileDirsTxt.toStdString()),
                                  {QStringLiteral("c:\\gone\\"), QStringLiteral("c:\\out\\")}));
    qb::fcomprimir dlg(*win);
    // A saved directory that is gone: the window stays, with the name the entry gives.
    EXPECT_EQ(dlg.txthacia->text(), QStringLiteral("c:\\gone\\docs.arj"));
    // The directory list cannot follow the entry to a vanished directory and stays at c:\docs,
    // while the target name uses the entry all the same. No message is shown for this, as checked
    // below.
    EXPECT_EQ(dlg.Dir1->path(), QStringLiteral("c:\\docs"));
    dlg.Posibles->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, which is reserved for a choice by the user,
    // so the test emits it itself.
    emit dlg.Posibles->activated(1);
    EXPECT_EQ(dlg.Dir1->path(), QStringLiteral("c:\\out"));
    EXPECT_EQ(dlg.txthacia->text(), QStringLiteral("c:\\out\\docs.arj"));
    dlg.PosDes->click();
    EXPECT_FALSE(dlg.Posibles->isEnabled());
    EXPECT_TRUE(messages.shown().empty());

    // Entries saved without their closing "\" (rebuilt at start-up): the name still goes below them,
    // whether the entry is the directory shown, a vanished one or another one.
    ASSERT_TRUE(qb::writeWorkFile(
        host(state.fileDirsTxt.toStdString()),
        {QStringLiteral("c:\\docs"), QStringLiteral("c:\\gone"), QStringLiteral("c:\\out")}));
    // A new window is opened so that the rewritten dirs.txt is read.
    qb::fcomprimir bare(*win);
    const char* expected[] = {"c:\\docs\\docs.arj", "c:\\gone\\docs.arj", "c:\\out\\docs.arj"};
    for (int i = 0; i < 3; ++i) {
        bare.Posibles->setCurrentIndex(i);
        emit bare.Posibles->activated(i);
        EXPECT_EQ(bare.txthacia->text(), QString::fromLatin1(expected[i])) << i;
    }
}

TEST_F(CompressWindow, DirectoryAndDriveChanges) {
    // E: is a known drive whose host directory does not exist, which makes it a drive that is not
    // ready.
    world.drives().set('E', home.root() / "no-disk");
    use("Arj");
    pick({0});
    qb::fcomprimir dlg(*win);
    dlg.txthacia->setText(QStringLiteral("typed.arj"));
    ASSERT_EQ(dlg.Dir1->setPath(QStringLiteral("c:\\out")), dos::Err::None);
    // A change of directory replaces the typed name with the default one. The base remains docs,
    // from the directory being compressed, and is not taken from c:\out.
    EXPECT_EQ(dlg.txthacia->text(), QStringLiteral("c:\\out\\docs.arj"));

    // Setting the list to e: succeeds by itself; the window then finds the drive not ready,
    // reports it and puts the list back to c:, as the last check shows.
    ASSERT_TRUE(dlg.Drive1->setDrive(QStringLiteral("e:")));
    ASSERT_EQ(texts().size(), 1u);
    // The drive as a letter, not as the list shows it with its label.
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("La unidad e: no está preparada.")))
        << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].contains(
        QStringLiteral(" no está preparada.\r\n\r\nSi comprime hacia unidades de disquete")));
    EXPECT_EQ(dlg.Drive1->driveLetter(), QStringLiteral("c:"));
}

TEST_F(CompressWindow, CommandsRefusePkunzipAndOpenTheWindow) {
    qb::CommandRegistry registry;
    qb::registerCompressCommands(registry);
    pick({0});
    win->usar = {qb::Archiver::Pkunzip, qb::Archiver::Arj};
    win->usarIndex = 0;
    // The refusal has to come before the compress window is opened: a modal window here would wait
    // for a user and block the test.
    registry.run(qb::Command::Compress, *win);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0],
              QStringLiteral("Error de selección.\r\n\r\nPkunzip es un descompresor de archivos\r\nen "
                             "formato zip.\r\nSeleccione en la lista \"Usar\" otro \r\ncompresor y "
                             "vuelva a intentar.\r\n"));

    win->usarIndex = 1;
    state.compressorName = qb::Archiver::Arj;
    QString caption;
    // run() does not return while the compress window is open. The timer is set beforehand and
    // fires inside the window's own event loop, where it notes the caption and closes the window
    // with btn[1].
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<qb::fcomprimir*>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            d->btn[1]->click();
        }
    });
    registry.run(qb::Command::Move, *win);
    EXPECT_FALSE(state.compressMode);
    EXPECT_EQ(caption, QStringLiteral("Mover -[Arj]"));
    EXPECT_FALSE(fs::exists(log));

    win->list1.clear(); // an empty list: nothing at all
    registry.run(qb::Command::Compress, *win);
    // The command switches the mode from move back to compress even though it opens nothing. The
    // message count is still the one from the Pkunzip refusal.
    EXPECT_TRUE(state.compressMode);
    EXPECT_EQ(texts().size(), 1u);
}

// The rows of optionsArj are matched by index: a filled row checks the box of the same number, so
// rows 0 and 3 check General[0] and General[3], and " -v720  " in row 6 selects entry 1 of the
// size list.
TEST_F(CompressWindow, OptionsRestoreTheRememberedRowAndCommentFile) {
    use("Arj");
    state.optionsArj = {QStringLiteral(" -a "),
                        QString(),
                        QString(),
                        QStringLiteral(" -gx"),
                        QString(),
                        QString(),
                        QStringLiteral(" -v720  "),
                        QStringLiteral(" -jt ")};
    state.password = QStringLiteral("x");
    state.commentFile = QStringLiteral("c:\\old.txt");
    qb::fopciones o(*win, QStringLiteral("z:\\tmp\\a.arj"));
    o.activate();
    EXPECT_TRUE(o.General[0]->isChecked());
    EXPECT_TRUE(o.General[3]->isChecked());
    EXPECT_EQ(o.txtcontra->text(), QStringLiteral("x"));
    EXPECT_TRUE(state.commentFile.isEmpty()); // entry 2 was empty
    EXPECT_EQ(o.Tamano->currentIndex(), 1);
    EXPECT_TRUE(o.Arj->isChecked());
    EXPECT_TRUE(o.Tamano->isEnabled()); // z: is a known drive

    // Comment file: a cancelled dialog unchecks the box; a chosen file is named by its DOS path.
    o.askCommentFile = [](QWidget*) { return std::optional<QString>{}; };
    o.General[2]->click();
    EXPECT_FALSE(o.General[2]->isChecked());
    const fs::path note = host("C:\\DOCS\\nota.txt");
    writeFile(note, "hola\r\n");
    // The dialog returns a host path, whereas the state and the archiver need the DOS form, here
    // C:\DOCS\nota.txt.
    o.askCommentFile = [&](QWidget*) {
        return std::optional<QString>(QString::fromStdString(note.string()));
    };
    o.General[2]->click();
    EXPECT_EQ(state.commentFile, QStringLiteral("C:\\DOCS\\nota.txt"));
    // Unchecking forgets the file; checking again asks again.
    int asked = 0;
    o.askCommentFile = [&](QWidget*) {
        ++asked;
        return std::optional<QString>(QString::fromStdString(note.string()));
    };
    o.General[2]->click();
    EXPECT_TRUE(state.commentFile.isEmpty());
    o.General[2]->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(state.commentFile, QStringLiteral("C:\\DOCS\\nota.txt"));
    o.txtcontra->clear(); // emptying the password box unchecks "Contraseña"
    EXPECT_FALSE(o.General[3]->isChecked());

    // Aceptar appends to the current switches, so they are set to a known value just before the
    // click.
    state.switchesArj = QStringLiteral(" -jm -js -va ");
    o.btn[0]->click();
    // The rows are joined in index order with the blanks they carry: " -a ", "
    // -zC:\DOCS\nota.txt", " -v720  " and " -jt ". The two blanks closing -v720 and the one
    // opening -jt make three. The password row is gone because its box was emptied.
    EXPECT_EQ(state.switchesArj, QStringLiteral(" -jm -js -va  -a  -zC:\\DOCS\\nota.txt -v720   -jt "));
    EXPECT_FALSE(state.passwordSet);

    // A comment file whose path would split the command line is refused.
    state.commentFile.clear();
    writeFile(host("C:\\DOCS\\mis notas.txt"), "x");
    qb::fopciones again(*win, QStringLiteral("c:\\a.arj"));
    again.askCommentFile = [&](QWidget*) {
        return std::optional<QString>(QString::fromStdString(host("C:\\DOCS\\mis notas.txt").string()));
    };
    again.General[2]->click();
    EXPECT_FALSE(again.General[2]->isChecked());
    EXPECT_TRUE(state.commentFile.isEmpty());
    EXPECT_TRUE(texts().back().startsWith(QStringLiteral("Archivo de comentario no válido.")));
}

TEST_F(CompressWindow, OptionsEnablingFollowsTheArchiverAndTargetDrive) {
    use("Pkzip");
    // A target on c:, where the files come from, leaves the size list disabled; h:, another drive
    // of the table, enables it further down.
    qb::fopciones own(*win, QStringLiteral("c:\\docs\\a.zip"));
    EXPECT_FALSE(own.Tamano->isEnabled());
    EXPECT_EQ(own.Tamano->itemText(0), QStringLiteral("No formatear   "));
    EXPECT_EQ(own.Tipo_com->currentText(), QStringLiteral("Máxima       "));
    // The self-extracting box is not offered for Pkzip. For Lha it is, and there it decides the
    // verb.
    EXPECT_FALSE(own.General[1]->isEnabled());
    qb::fopciones other(*win, QStringLiteral("h:\\a.zip"));
    EXPECT_TRUE(other.Tamano->isEnabled());

    use("Lha");
    qb::fopciones lha(*win, QStringLiteral("c:\\a.lzh"));
    EXPECT_FALSE(lha.General[3]->isEnabled());
    EXPECT_FALSE(lha.Panel[1]->isEnabled());
    lha.General[1]->click();
    lha.btn[0]->click();
    EXPECT_EQ(state.optionsLha[1], QStringLiteral(" s "));

    // Vex archives have no encryption: neither the box nor its text field can be reached, and a
    // click on the box leaves the switch row without a password.
    use("Vex");
    qb::fopciones vex(*win, QStringLiteral("c:\\a.vex"));
    vex.show();
    EXPECT_FALSE(vex.General[3]->isEnabled());
    EXPECT_FALSE(vex.txtcontra->isEnabled());
    // click() does nothing on a disabled Qt button, so the box stays unchecked and Aceptar has no
    // password to store in row 3.
    vex.General[3]->click();
    EXPECT_FALSE(vex.General[3]->isChecked());
    EXPECT_FALSE(vex.txtcontra->isEnabled());
    vex.btn[0]->click();
    EXPECT_TRUE(state.optionsVex[3].isEmpty());
}

// The Vex stand-in makes a real archive; the gate's listing step then reads it back.
TEST_F(CompressWindow, VexStandInArchivesTheFilesAndListsThemBack) {
    // The Vex program is optional in the build; without it the test is skipped, not failed.
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    use("Vex");
    pick({0, 1});
    qb::fcomprimir dlg(*win);
    dlg.btn[0]->click();
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0].toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE a c:\\docs\\docs.vex /sec /p  @c:\\quillbox\\files.txt");
    EXPECT_EQ(texts()[1], kSuccess);
    ASSERT_TRUE(fs::exists(host("C:\\DOCS\\docs.vex")));
    expectWorkFilesGone();

    messages.clear();
    // The fake main window does not reread its directory, so the new archive is added by hand. It
    // follows the three files from SetUp and so becomes row 3.
    win->list1 << QStringLiteral("docs.vex");
    pick({3});
    QStringList members;
    // Two callbacks share the work: the first builds the command, which redirects Vex's listing to
    // a file, and the second runs afterwards and reads that file back into member names.
    qb::runListingCommand(
        qb::Command::List, *win,
        [](const qb::QuillboxState& s, const qb::GateTarget& t) {
            return s.pathVex + QStringLiteral(" t ") + t.archive + QStringLiteral(" > ") + s.fileArchivosLst;
        },
        [&](qb::MainWindowApi& w, const qb::GateTarget&) {
            QStringList listing;
            qb::loadListing(w.state(), w.world(), listing);
            // The range tells which lines of the listing hold members and depends on both the
            // archiver and the operation, so it must be asked for with the values that match the
            // listing made above.
            const auto range = qb::listingRange(qb::Archiver::Vex, qb::ListingOp::Print);
            qb::extractMemberNames(*w.state().compressorName, range->first, range->endOffset, listing,
                                   members);
        });
    EXPECT_TRUE(messages.shown().empty());
    // The gate joins the directory and the picked name to the full path of the archive, and the
    // Usar list has to show the archiver that belongs to it.
    EXPECT_EQ(state.archiveToExtract, QStringLiteral("c:\\docs\\docs.vex"));
    EXPECT_EQ(state.compressorName, qb::Archiver::Vex);
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Vex);
    ASSERT_EQ(members.size(), 2);
    // The names are compared trimmed, so blanks left over from the columns of the listing do not
    // matter; their order is that of the file list.
    EXPECT_EQ(members[0].trimmed(), QStringLiteral("a.txt"));
    EXPECT_EQ(members[1].trimmed(), QStringLiteral("b.txt"));
}

} // namespace
