// The extract command end to end against a main window without a window: the gate and the listing job
// run the fake archiver through the batch interpreter, the choice and extract windows are real widgets
// driven as a user would, and the extract job runs the same way.
#include "frontend/archive_ops/extract/extract_commands.h"
#include "frontend/archive_ops/extract/extract_messages.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/extract/fselcomp.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/support/modal_script.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using qbtest::readFile;
using qbtest::writeFile;

// Text of the last box after an extract job that went well; the tests count it among the shown
// texts.
const QString kSuccess = QStringLiteral("Exito en la acción realizada");
using FakeRun = std::vector<std::string>; // the "arg", "list" and "| " lines of one run of the fake

// A test names the selected file with select(), sets what the fake prints with listing(), queues a
// step per expected window with script.then(), and calls startExtract(). That call blocks while
// the windows are open, so the steps run inside it and may capture the test's locals by reference.
// Afterwards the boxes, the runs in the fake's log and the state are checked. The archives
// themselves are never written by these tests: the fake only logs their names.
class ExtractCommand : public qbtest::JobWorld {
protected:
    void SetUp() override {
        // The application object has to exist before any widget is made.
        qbtest::qtApp();
        // Comes before the rest, which uses the host paths, the world and the state prepared by
        // the base class.
        JobWorld::SetUp();
        for (const char* p : {"C:\\ARJ\\ARJ.EXE", "C:\\LHA\\LHA.EXE", "C:\\VEX\\VEX.EXE",
                              "C:\\PK\\PKUNZIP.EXE", "C:\\RAR\\RAR.EXE"}) {
            // The link needs its parent directory to exist.
            fs::create_directories(host(p).parent_path());
            // All five names lead to one program. The fake logs its arguments but not its own
            // name, so which archiver was called is seen in the command shown, not in runs().
            fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", host(p));
        }
        fs::create_directories(host("C:\\DOCS"));
        fs::create_directories(host("C:\\OUT"));
        state.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
        state.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
        state.pathVex = QStringLiteral("C:\\VEX\\VEX.EXE");
        state.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
        state.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
        // With this value the window opens with its destination list switched off; "-1" switches
        // it on.
        state.dirListSetting = QStringLiteral(" 0");
        // Built here rather than with the fixture, so that the base set-up and the paths above
        // come first.
        win.emplace(world, state);
        win->dir = QStringLiteral("c:\\docs");
        // The order matters to the tests that set usarIndex: 0 is Arj and 4 is Rar.
        win->usar = {qb::Archiver::Arj, qb::Archiver::Lha, qb::Archiver::Vex, qb::Archiver::Pkunzip,
                     qb::Archiver::Rar};
        win->usarIndex = 0;
        state.compressorName = qb::Archiver::Arj;
        // Needs the C:\DOCS made above. The extract window later proposes the directory that is
        // current in this world.
        world.changeDir("C:\\DOCS");
    }

    // The main list holds one file, selected.
    void select(const char* name) {
        win->list1 = {QString::fromLatin1(name)};
        win->selected = {0};
    }
    // The fake archiver prints this listing (header lines, the member lines, trailer lines).
    void listing(int header, const QStringList& members, int trailer) {
        // Lines end in CR LF, as a DOS program would write them. The counts must fit the archiver
        // the file name leads to, for example 8 and 2 for Arj or 5 and 3 for Vex, or header lines
        // would be taken for members.
        std::string bytes;
        for (int i = 0; i < header; ++i)
            bytes += "Cabecera " + std::to_string(i) + "\r\n";
        for (const QString& m : members)
            bytes += m.toStdString() + "\r\n";
        for (int i = 0; i < trailer; ++i)
            bytes += "Final " + std::to_string(i) + "\r\n";
        const fs::path file = home.root() / "listing.txt";
        writeFile(file, bytes);
        // The variable stays set, so the extract run of the same test prints this text too; only
        // the listing run has its output redirected into the list file.
        setenv("QB_FAKE_LISTING", file.c_str(), 1);
    }
    // Cuts the fake's log into runs, oldest first: index 0 is the listing and index 1 the
    // extraction in a test that does both. The lines "cwd", "stdin" and "end" are dropped.
    std::vector<FakeRun> runs() const {
        std::vector<FakeRun> out;
        std::istringstream in(readFile(log));
        for (std::string l; std::getline(in, l);) {
            // Each "run" line opens a new entry, and later lines go to the last one. The check for
            // an empty result below keeps a stray line before the first "run" from reaching back()
            // of an empty vector.
            if (l == "run")
                out.emplace_back();
            else if (!out.empty() &&
                     (l.rfind("arg ", 0) == 0 || l.rfind("list ", 0) == 0 || l.rfind("| ", 0) == 0))
                out.back().push_back(l);
        }
        return out;
    }
    // The extract window of the script's next step; fails the test for any other window.
    static qb::fdescomprimir* extractWindow(QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        // Not an ASSERT, since those can only be used in functions that return nothing; callers
        // test the pointer themselves.
        EXPECT_NE(d, nullptr) << "expected the extract window";
        // Closes the unexpected dialog, because startExtract() would otherwise stay blocked in it
        // and the test would hang.
        if (!d)
            qobject_cast<QDialog*>(w)->reject();
        return d;
    }
    static void clickMember(qb::fdescomprimir& d, int row) {
        // The rectangle is in viewport coordinates, so the click must go to the viewport and not
        // to the list itself. The row has to be scrolled into view for the click to hit it.
        const QRect r = d.List2->visualRect(d.List2->model()->index(row, 0));
        QTest::mouseClick(d.List2->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Covers the member list, the archive listing, the batch file and the error file. Lha with
    // clicked members is the case that leaves the first of these behind.
    void expectWorkFilesGone() {
        for (const QString& f :
             {state.fileFilesTxt, state.fileArchivosLst, state.fileBatch, state.fileErrorErr})
            EXPECT_FALSE(exists(f)) << f.toStdString();
    }

    std::optional<qbtest::FakeMainWindow> win;
    qbtest::ModalScript script;
};

// The plain path from start to end: the listing job, the window, the extract job and what they
// leave in the state.
TEST_F(ExtractCommand, ArjExtractsEveryMemberWithoutAClick) {
    select("cartas.arj");
    win->usarIndex = 4; // Rar is the current archiver until the listing switches it
    listing(8, {QStringLiteral("CARTA1.TXT    1234   567"), QStringLiteral("CARTA2.TXT     999   500")}, 2);
    // Shows that the step really ran; otherwise a window that never opened would skip all the
    // checks inside it.
    bool opened = false;
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        opened = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Arj]"));
        EXPECT_EQ(d->txtnombre->text(), QStringLiteral("c:\\docs\\cartas.arj"));
        EXPECT_FALSE(d->txtnombre->isEnabled());
        EXPECT_EQ(d->List2->items(),
                  (QStringList{QStringLiteral("carta1.txt  "), QStringLiteral("carta2.txt  ")}));
        // Filling the list must not count as a click: index -1 means that no row is current.
        EXPECT_EQ(d->List2->listIndex(), -1);
        EXPECT_FALSE(exists(state.fileArchivosLst)); // the window took the listing
        EXPECT_FALSE(exists(state.fileBatch));       // the extract listing deletes its batch file
        // The listing job left the browsed directory current: the window proposes it.
        EXPECT_EQ(d->Dir1->path(), QStringLiteral("c:\\docs"));
        EXPECT_EQ(d->txthacia->text(), QStringLiteral("c:\\docs\\"));
        EXPECT_TRUE(d->todos->isChecked());
        EXPECT_FALSE(d->List2->isEnabled());
        EXPECT_TRUE(d->Mantener->isEnabled());
        EXPECT_TRUE(d->txtcontra->isEnabled());
        EXPECT_EQ(d->txtcontra->echoMode(), QLineEdit::Password);
        // Follows from the " 0" put in dirListSetting by SetUp.
        EXPECT_FALSE(d->PosDes->isEnabled());
        // The handler writes to this local vector, so the old handler is put back before the step
        // ends; a later help request would otherwise use a dead reference.
        std::vector<int> helpAsked;
        const qb::HelpHandler old =
            qb::setHelpHandler([&](QWidget*, int context) { helpAsked.push_back(context); });
        d->btn[2]->click();
        qb::setHelpHandler(old);
        EXPECT_EQ(helpAsked, std::vector<int>{1020});
        EXPECT_EQ(d->extractOptions(), QStringLiteral(" "));
        EXPECT_TRUE(d->btn[0]->isEnabled());
        // Given without a closing backslash on purpose: the command shown below has c:\out\, so
        // the window adds it.
        d->txthacia->setText(QStringLiteral("c:\\out"));
        d->btn[0]->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    qb::startExtract(*win);

    ASSERT_TRUE(opened);
    EXPECT_EQ(state.extractVerb, QStringLiteral(" e -v "));
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Arj);
    EXPECT_EQ(state.compressorName, qb::Archiver::Arj);
    EXPECT_EQ(state.archiveToExtract, QStringLiteral("c:\\docs\\cartas.arj"));
    // One box with the command and one with the outcome; the listing job shows none.
    ASSERT_EQ(shownTexts().size(), 2);
    // The two blanks before the target are the empty option, one blank, plus the one of the
    // every-member form.
    EXPECT_EQ(shownTexts()[0].toStdString(), "C:\\ARJ\\ARJ.EXE e -v c:\\docs\\cartas.arj  c:\\out\\");
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::None);
    EXPECT_EQ(messages.shown()[0].title, qb::kProgramTitle);
    EXPECT_EQ(shownTexts()[1], kSuccess);
    // The redirection of the listing is handled by the batch interpreter and never becomes an
    // argument, and the double blank of the second command gives no empty argument.
    const std::vector<FakeRun> expected = {{"arg l", "arg c:\\docs\\cartas.arj"},
                                           {"arg e", "arg -v", "arg c:\\docs\\cartas.arj", "arg c:\\out\\"}};
    EXPECT_EQ(runs(), expected);
    // One pair of status texts, although the fake ran twice.
    EXPECT_EQ(win->statusTexts,
              (std::vector<QString>{QStringLiteral("Quillbox irá al DOS por un momento. Espere por favor. "),
                                    QStringLiteral("Listo")}));
    // The command is emptied once the job is over.
    EXPECT_TRUE(state.commandLine.isEmpty());
    // Failure and success text differ in the blank after ">"; each is compared as it is.
    EXPECT_EQ(state.failureText, QStringLiteral("Error en la descompresión > c:\\quillbox\\error.err"));
    EXPECT_EQ(state.successText, QStringLiteral("Exito en la descompresión >c:\\quillbox\\error.err"));
    expectWorkFilesGone();
}

// Marked members go through a list file, and for Rar the window shows the command itself before
// the job shows it again.
TEST_F(ExtractCommand, RarMarkedMembersWithOverwriteShowTheCommandTwiceAndOfferNoPassword) {
    select("informe.rar");
    listing(8,
            {QStringLiteral(" UNO.TXT      100  50  50%"), QStringLiteral(" DOS.TXT      100  50  50%"),
             QStringLiteral(" TRES.TXT     100  50  50%")},
            3);
    std::string listDuringJob;
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        d->todos->click();
        EXPECT_TRUE(d->List2->isEnabled());
        EXPECT_FALSE(d->btn[0]->isEnabled()); // unchecked and nothing clicked yet
        // Rows 0 and 2 leave a gap, so writing a range or the first n names instead of the marks
        // would be noticed.
        clickMember(*d, 0);
        clickMember(*d, 2);
        EXPECT_EQ(d->List2->markedCount(), 2);
        EXPECT_TRUE(d->btn[0]->isEnabled());
        d->Sobre->click();
        EXPECT_EQ(d->extractOptions(), QStringLiteral(" o+ "));
        // Encrypted RAR members cannot be read here: the password box is off and the note says so.
        EXPECT_FALSE(d->txtcontra->isEnabled());
        // The note is not reached through a named member here, so the texts of all labels in the
        // window are searched.
        QStringList labels;
        for (const QLabel* l : d->findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(
            QStringLiteral("Los archivos Rar con contraseña no se pueden descomprimir en este sistema.")))
            << labels.join(u'|').toStdString();
        QTest::keyClicks(d->txtcontra, QStringLiteral("secreto")); // typing into it does nothing
        // Already ends in a backslash, and the command shows just one.
        d->txthacia->setText(QStringLiteral("c:\\out\\"));
        d->btn[0]->click();
    });
    qb::startExtract(*win);

    // O = " o+ " supplies the blank before the target, since Rar's marked form adds none. No -p
    // switch appears: the typed password had no effect.
    const std::string shown = "C:\\RAR\\RAR.EXE e -v c:\\docs\\informe.rar o+ c:\\out\\ "
                              "@c:\\quillbox\\files.txt";
    // Three boxes, against two for Lha with clicked members.
    ASSERT_EQ(shownTexts().size(), 3);
    EXPECT_EQ(shownTexts()[0].toStdString(), shown); // the window's own box
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::None);
    EXPECT_EQ(shownTexts()[1].toStdString(), shown); // the job's
    EXPECT_EQ(shownTexts()[2], kSuccess);
    const std::vector<FakeRun> r = runs();
    // Fatal, because r[1] is read below.
    ASSERT_EQ(r.size(), 2u);
    // The fake logs the arguments first and the content of the list file after them. The names are
    // the 12-column cuts with their blanks, so "uno.txt" is followed by five.
    const FakeRun expected = {"arg e",
                              "arg -v",
                              "arg c:\\docs\\informe.rar",
                              "arg o+",
                              "arg c:\\out\\",
                              "arg @c:\\quillbox\\files.txt",
                              "list @c:\\quillbox\\files.txt",
                              "| uno.txt     ",
                              "| tres.txt    "};
    EXPECT_EQ(r[1], expected);
    expectWorkFilesGone();
}

TEST_F(ExtractCommand, LhaWithClickedMembersLeavesTheListFile) {
    select("notas.lzh");
    // Lha names start at index 2; 5 header and 2 trailer lines are left out.
    listing(5, {QStringLiteral("  NOTA1.TXT      1200"), QStringLiteral("  NOTA2.TXT      1300")}, 2);
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Lha]"));
        // Lha offers neither keeping paths nor a password.
        EXPECT_FALSE(d->Mantener->isEnabled());
        EXPECT_FALSE(d->txtcontra->isEnabled());
        d->todos->click();
        clickMember(*d, 1);
        d->txthacia->setText(QStringLiteral("c:\\out\\"));
        d->btn[0]->click();
    });
    qb::startExtract(*win);

    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0].toStdString(),
              "C:\\LHA\\LHA.EXE e c:\\docs\\notas.lzh c:\\out\\ @c:\\quillbox\\files.txt");
    // Unlike in the Arj and Rar tests, files.txt is still there after the job. Its line is the 9
    // characters of nota2.txt, three blanks up to 12, and CR LF.
    EXPECT_EQ(file("C:\\QUILLBOX\\FILES.TXT"), "nota2.txt   \r\n");
}

// The extension is matched whatever its case, yet the name goes into the command as it stands in
// the main list.
TEST_F(ExtractCommand, UpperCaseZipIsExtractedByPkunzipFromItsOwnList) {
    select("DATOS.ZIP");
    // Pkunzip is handed the listing file itself and writes one name per line into it.
    writeFile(home.root() / "pkunzip.lst", "UNO.TXT\r\nSUB\\DOS.TXT\r\n");
    // The fake copies this fixture into the file named by "-@", in place of printing a listing
    // that is redirected.
    setenv("QB_FAKE_AT_LISTING", (home.root() / "pkunzip.lst").c_str(), 1);
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Pkunzip]"));
        // Pkunzip's names are whole lines in lower case, without padding and with their directory.
        EXPECT_EQ(d->List2->items(),
                  (QStringList{QStringLiteral("uno.txt"), QStringLiteral("sub\\dos.txt")}));
        // The verb in the state follows the check box at once, before Aceptar.
        d->Mantener->click();
        EXPECT_EQ(state.extractVerb, QStringLiteral(" -d "));
        d->txthacia->setText(QStringLiteral("c:\\out\\"));
        d->btn[0]->click();
    });
    qb::startExtract(*win);

    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0].toStdString(), "C:\\PK\\PKUNZIP.EXE -d c:\\docs\\DATOS.ZIP  c:\\out\\");
    // The first run also holds the lines logged for the "-@" file, so only its first two entries
    // are compared.
    const std::vector<FakeRun> r = runs();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0], "arg c:\\docs\\DATOS.ZIP");
    EXPECT_EQ(r[0][1], "arg -@c:\\quillbox\\archivos.lst");
}

// Four reasons for the action to stop before any window. In the first the listing runs and fails;
// the other three stop before the fake is started.
TEST_F(ExtractCommand, NoWindowWithoutAnArchiveItsDecompressorOrAUsableName) {
    struct Case {
        const char* name;
        const char* file; // nullptr: the main list is empty
        // False leaves Lha as the one installed archiver, so an .arj file finds no decompressor.
        bool arjInstalled;
        // Exit code the fake returns; "1" makes the listing job fail.
        const char* exitCode;
        QString message; // the only box shown; empty: none
        bool runsListing;
    };
    const std::vector<Case> cases = {
        {"listing failed", "Falso.arj", true, "1",
         qb::notAnArchiveText(QStringLiteral("c:\\docs\\falso.arj")), true},
        {"not installed", "cartas.arj", false, "0", qb::notInstalledText("Arj", "Descomprimir"), false},
        {"empty list", nullptr, true, "0", QString(), false},
        {"name with a blank", "mi carta.arj", true, "0",
         qb::archiveNameRefusedText(QStringLiteral("c:\\docs\\mi carta.arj")), false},
    };
    // The listing is well formed in all cases, so "listing failed" rests on the exit code alone
    // and not on bad output.
    listing(8, {QStringLiteral("X.TXT")}, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The fake appends to its log, so runs of an earlier case would be counted again.
        fs::remove(log);
        // With no file only the list is emptied; the selection of the previous case stays, so the
        // empty list itself has to stop the action.
        if (c.file)
            select(c.file);
        else
            win->list1.clear();
        win->usar =
            c.arjInstalled ? QList<qb::Archiver>{qb::Archiver::Arj} : QList<qb::Archiver>{qb::Archiver::Lha};
        setenv("QB_FAKE_EXIT", c.exitCode, 1);
        qb::startExtract(*win);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shownTexts().isEmpty());
        } else {
            // Fatal before the first element is read. The return also ends the remaining cases.
            ASSERT_EQ(shownTexts().size(), 1);
            EXPECT_EQ(shownTexts()[0], c.message);
            EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
            EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
        }
        // A case that starts nothing leaves no log, which counts as zero runs.
        EXPECT_EQ(runs().size(), c.runsListing ? 1u : 0u);
        EXPECT_FALSE(exists(state.fileBatch));
    }
    // Checked once after the loop: none of the cases opened a window.
    EXPECT_TRUE(script.seen().empty());
}

// The extension .txt leads to no decompressor, so the user is asked. The first pass cancels and
// the second chooses Rar.
TEST_F(ExtractCommand, ChoiceWindowForAnUnknownExtension) {
    select("notas.txt");
    // Without a path for Lha its option, index 1, must be disabled.
    state.pathLha.clear();
    // A command left from before: Aceptar without a choice must not touch it, and Cancelar must
    // empty it.
    state.commandLine = QStringLiteral("C:\\ARJ\\ARJ.EXE l c:\\docs\\viejo.arj > c:\\quillbox\\archivos.lst");
    listing(8, {QStringLiteral(" X.TXT")}, 3); // a Rar listing
    // Cancelar: no job, and the texts of the action are emptied.
    script.then([&](QWidget* w) {
        auto* c = qobject_cast<qb::fselcomp*>(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("Seleccione el descompresor"));
        // One entry per option button; index 4 is Rar, as the second pass shows.
        const std::array<bool, 5> enabled = {true, false, true, true, true};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(c->Option3D[i]->isEnabled(), enabled[i]) << i;
            EXPECT_FALSE(c->Option3D[i]->isChecked()) << i;
        }
        // Aceptar with nothing chosen asks again: the window stays, nothing is shown or changed.
        c->btn[0]->click();
        EXPECT_TRUE(c->isVisible());
        EXPECT_TRUE(shownTexts().isEmpty());
        EXPECT_TRUE(state.commandLine.startsWith(QStringLiteral("C:\\ARJ\\ARJ.EXE l c:\\docs\\viejo.arj")));
        c->btn[1]->click();
    });
    qb::startExtract(*win);
    EXPECT_TRUE(state.choiceCancelled);
    EXPECT_TRUE(state.commandLine.isEmpty());
    EXPECT_TRUE(state.extractVerb.isEmpty());
    EXPECT_TRUE(runs().empty());
    // Only the choice window was seen, so no extract window followed the cancelled choice.
    ASSERT_EQ(script.seen().size(), 1u);

    // Rar chosen: its listing runs on the file and the window opens for Rar.
    script.then([&](QWidget* w) {
        auto* c = qobject_cast<qb::fselcomp*>(w);
        ASSERT_NE(c, nullptr);
        c->Option3D[4]->click();
        c->btn[0]->click();
    });
    // Both steps are queued before the call, since the two windows open one after the other within
    // a single startExtract().
    script.then([&](QWidget* w) {
        if (qb::fdescomprimir* d = extractWindow(w)) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Rar]"));
            // The member line " X.TXT" ends before the 12-column name does, so there are no
            // trailing blanks here.
            EXPECT_EQ(d->List2->items(), QStringList{QStringLiteral("x.txt")});
            d->btn[1]->click();
        }
    });
    qb::startExtract(*win);
    // The mark of the cancelled first pass is reset by the new start.
    EXPECT_FALSE(state.choiceCancelled);
    // The boxes were not cleared between the passes, so this count covers both: the cancelled one
    // showed nothing.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownTexts()[0], QStringLiteral("c:\\docs\\notas.txt"));
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::None);
    // Cancelling the extract window leaves the listing command in the state.
    EXPECT_EQ(state.commandLine,
              QStringLiteral("C:\\RAR\\RAR.EXE l c:\\docs\\notas.txt > c:\\quillbox\\archivos.lst"));
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Rar);
    EXPECT_EQ(runs().size(), 1u);
    EXPECT_TRUE(script.done());
}

TEST_F(ExtractCommand, NoSelectionSaysSoOnceAndRunsNothing) {
    win->list1 = {QStringLiteral("cartas.arj")};
    // The list has a file but nothing is selected, which is a different case from the empty list.
    win->selected = {};
    state.firstSelected = QStringLiteral("c:\\docs\\viejo.arj"); // from an earlier command
    qb::startExtract(*win);
    EXPECT_EQ(shownTexts(), QStringList{qb::kNoArchiveSelected});
    EXPECT_TRUE(script.seen().empty()); // no choice window
    // Nothing is built from the stale firstSelected.
    EXPECT_TRUE(state.commandLine.isEmpty());
}

TEST_F(ExtractCommand, AceptarFollowsTargetAndMarksAndRejectsBadTargets) {
    select("datos.vex");
    listing(5,
            {QStringLiteral("OK      UNO.TXT      stored"), QStringLiteral("OK      DOS.TXT      stored"),
             QStringLiteral("OK      TRES.TXT     stored")},
            3);
    // Drive D leads to a host directory that is not created, which makes it a drive that is not
    // ready.
    world.drives().set('D', home.root() / "no-disk");
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        QPushButton* aceptar = d->btn[0];
        EXPECT_EQ(d->List2->count(), 3);
        // An empty target disables Aceptar even with every member chosen.
        d->txthacia->clear();
        EXPECT_FALSE(aceptar->isEnabled());
        d->txthacia->setText(QStringLiteral("c:\\out\\"));
        EXPECT_TRUE(aceptar->isEnabled());
        d->todos->click(); // unchecked: nothing is chosen yet
        EXPECT_FALSE(aceptar->isEnabled());
        clickMember(*d, 1);
        EXPECT_TRUE(aceptar->isEnabled());
        clickMember(*d, 1); // unmarked again
        EXPECT_FALSE(aceptar->isEnabled());
        clickMember(*d, 0);
        d->todos->click(); // checked: every member, the marks no longer count
        EXPECT_EQ(d->List2->listIndex(), -1);
        EXPECT_TRUE(d->List2->isMarked(0));
        EXPECT_TRUE(aceptar->isEnabled());
        d->todos->click(); // unchecked again: the old mark is shown but not in use
        // Changing the target makes the window judge Aceptar again; it must not become enabled
        // through the old mark.
        d->txthacia->setText(QStringLiteral("c:\\out"));
        EXPECT_FALSE(aceptar->isEnabled());
        // Enter in the target box is swallowed while Aceptar is disabled.
        QTest::keyClick(d->txthacia, Qt::Key_Return);
        // A key that got through would have closed the window or started the job.
        EXPECT_TRUE(d->isVisible());
        // Checked again, so that Aceptar is enabled for the clicks in the loop below.
        d->todos->click();

        // Targets the path check rejects: a long name, a blank, a drive that is not ready.
        for (const char* bad : {"c:\\nombremuylargo\\", "c:\\con blanco\\", "d:\\salida\\"}) {
            SCOPED_TRACE(bad);
            // Leaves only the boxes of this target. "nombremuylargo" has 14 characters, over the 8
            // that a DOS name allows.
            messages.clear();
            d->txthacia->setText(QString::fromLatin1(bad));
            aceptar->click();
            // Guards back(), which must not be called on an empty list. Only the last box is
            // compared, so others may come before it.
            ASSERT_FALSE(shownTexts().isEmpty());
            EXPECT_EQ(shownTexts().back(), qb::pathNotFoundText());
            EXPECT_TRUE(d->isVisible());
        }

        // The drive box on a drive that is not ready: message, back to the program's drive.
        messages.clear();
        d->Drive1->refreshDrives();
        // True although the drive is not ready: the choice itself succeeds, then the window
        // reports the drive and goes back.
        ASSERT_TRUE(d->Drive1->setDrive(QStringLiteral("d:")));
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_EQ(shownTexts()[0], qb::extractDriveNotReadyText(QStringLiteral("d:")));
        EXPECT_EQ(d->Drive1->driveLetter(), QStringLiteral("c:"));

        // Enter in the target box acts as Aceptar.
        messages.clear();
        // Cleared just before, so the two boxes counted after the call are the command and the
        // success text.
        d->txthacia->setText(QStringLiteral("c:\\out"));
        QTest::keyClick(d->txthacia, Qt::Key_Return);
    });
    qb::startExtract(*win);
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0].toStdString(), "C:\\VEX\\VEX.EXE e c:\\docs\\datos.vex  c:\\out\\");
    // The listing and one extraction: none of the refused targets started a job.
    EXPECT_EQ(runs().size(), 2u);
}

// The same window with the destination list switched on, first without dirs.txt and then with two
// directories in it.
TEST_F(ExtractCommand, DestinationListWithAndWithoutItsFile) {
    select("cartas.arj");
    state.dirListSetting = QStringLiteral("-1");
    listing(8, {QStringLiteral("X.TXT")}, 2);
    // No dirs.txt: the window opens all the same, with nothing selected and the directory box's target.
    script.then([&](QWidget* w) {
        if (qb::fdescomprimir* d = extractWindow(w)) {
            EXPECT_TRUE(d->PosDes->isEnabled());
            EXPECT_TRUE(d->PosDes->isChecked());
            EXPECT_TRUE(d->Posibles->isEnabled());
            EXPECT_EQ(d->Posibles->count(), 0);
            EXPECT_EQ(d->Posibles->currentIndex(), -1);
            // With no entry to take, the target comes from the directory box and gets its closing
            // backslash.
            EXPECT_EQ(d->txthacia->text(), QStringLiteral("c:\\docs\\"));
            d->btn[1]->click();
        }
    });
    qb::startExtract(*win);

    // One directory per line. The file is written between the two calls, so the second window has
    // to read it when it opens.
    writeFile(host("C:\\QUILLBOX\\DIRS.TXT"), "C:\\OUT\\\r\nC:\\DOCS\\\r\n");
    script.then([&](QWidget* w) {
        if (qb::fdescomprimir* d = extractWindow(w)) {
            // The first entry is selected without a click and moves both the target and the
            // directory box, in lower case.
            EXPECT_EQ(d->Posibles->currentIndex(), 0);
            EXPECT_EQ(d->txthacia->text(), QStringLiteral("c:\\out\\"));
            EXPECT_EQ(d->Dir1->path(), QStringLiteral("c:\\out"));
            // Setting the index from code does not send activated(), which Qt reserves for the
            // user's choice; it is therefore emitted by hand.
            d->Posibles->setCurrentIndex(1);
            emit d->Posibles->activated(1);
            EXPECT_EQ(d->txthacia->text(), QStringLiteral("c:\\docs\\"));
            d->PosDes->click();
            EXPECT_FALSE(d->Posibles->isEnabled());
            d->btn[1]->click();
        }
    });
    qb::startExtract(*win);
    EXPECT_TRUE(script.done());
    // Both windows were closed with btn[1].
    EXPECT_EQ(runs().size(), 2u); // the two listings, no extraction
    // The user's list of directories survives, unlike the work files of a job.
    EXPECT_TRUE(exists(state.fileDirsTxt));
}

TEST_F(ExtractCommand, ThousandsOfMembersAndAPasswordThatIsNotOneWord) {
    select("grande.vex");
    QStringList members;
    // Pads the number to five digits, F00000 to F04999, so the names all have 10 characters and
    // two blanks fill the 12-column cut.
    for (int i = 0; i < 5000; ++i)
        members << QStringLiteral("OK      F%1.TXT   stored").arg(i, 5, 10, QLatin1Char('0'));
    listing(5, members, 3);
    script.then([&](QWidget* w) {
        qb::fdescomprimir* d = extractWindow(w);
        if (!d)
            return;
        EXPECT_EQ(d->List2->count(), 5000);
        EXPECT_EQ(d->List2->item(4999), QStringLiteral("f04999.txt  "));
        d->txthacia->setText(QStringLiteral("c:\\out\\"));
        // A password with a blank would be split into two arguments on the command line, so the
        // window refuses it.
        d->txtcontra->setText(QStringLiteral("dos palabras"));
        d->btn[0]->click();
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("Contraseña no válida.")));
        // The refusal leaves the window open to be corrected; nothing has run apart from the
        // listing.
        EXPECT_TRUE(d->isVisible());
        d->txtcontra->setText(QStringLiteral("clave"));
        d->btn[0]->click();
    });
    qb::startExtract(*win);
    // The refusal, the command and the success text.
    ASSERT_EQ(shownTexts().size(), 3);
    // The box shows asterisks where the password stands.
    EXPECT_EQ(shownTexts()[1].toStdString(), "C:\\VEX\\VEX.EXE e c:\\docs\\grande.vex  /g=***** c:\\out\\");
    const std::vector<FakeRun> r = runs();
    ASSERT_EQ(r.size(), 2u);
    // The program itself receives the real password; the masking applies to the shown text only.
    EXPECT_EQ(r[1], (FakeRun{"arg e", "arg c:\\docs\\grande.vex", "arg /g=clave", "arg c:\\out\\"}));
}

} // namespace
