// The whole job cycle through the real interpreter and the DOS box, with the fake archiver.
#include "frontend/jobs/job_batch.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "job_world.h"
#include "platform/task/dos_box.h"
#include "platform/task/run_and_wait.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QClipboard>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using qb::JobResult;
using qb::MsgIcon;
using qbtest::readFile;
using qbtest::writeFile;

const QString kFailure = QStringLiteral("Ha ocurrido un error en la acción realizada");
const QString kSuccess = QStringLiteral("Exito en la acción realizada");
const QString kRefusal = QStringLiteral("Ya hay una acción en curso. Espere a que termine.");

// The DOS box as the console, closed as its user would close it when it stays open after a task.
void installClosingDosBox() {
    qb::setTaskConsoleFactory([](QWidget* parent) -> std::unique_ptr<qb::TaskConsole> {
        auto box = std::make_unique<qb::DosBox>(QStringLiteral("Quillbox - DOS"), parent);
        // The close is put off to the next turn of the event loop, so the box is not closed inside
        // its own signal. With the box as the timer's context, the call is dropped if the box is
        // destroyed first.
        QObject::connect(box.get(), &qb::DosBox::waitingForUser, box.get(),
                         [b = box.get()] { QTimer::singleShot(0, b, [b] { b->close(); }); });
        return box;
    });
}

// Tests drive jobs through env and check what the user would see in messages and statuses.
// Replacing env.runTask swaps the step that runs the batch file, either to fake its effect or to
// wrap the real one with options and observations. Those replacements hold references to locals of
// the test, so they must not be called after its body ends.
class JobCycle : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() {
        // The application object has to exist before the first widget, and the DOS box is one.
        qbtest::qtApp();
        installClosingDosBox();
    }

    // Runs a job with the compress texts. The password is given separately because runJob needs it
    // to know what to mask in the command it shows.
    JobResult compress(const QString& command, const QString& password = {}) {
        return qb::runJob(env, command, QStringLiteral("Error en la compresión > ") + state.fileErrorErr,
                          QStringLiteral("Exito en la compresión >") + state.fileErrorErr, password);
    }
    // The last box shown: its text and icon.
    std::pair<QString, MsgIcon> lastMessage() const {
        // Needs at least one box shown: back() on an empty list is undefined.
        return {messages.shown().back().text, messages.shown().back().icon};
    }
};

TEST_F(JobCycle, RunJobShowsTheCommandThenTheResultAndDeletesTheBatch) {
    const std::pair<const char*, JobResult> cases[] = {
        {"0", JobResult::Succeeded}, {"1", JobResult::Failed}, {"2", JobResult::Failed}};
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        // The message list grows over the cases, and the count of two below is meant for this job
        // alone.
        messages.clear();
        setenv("QB_FAKE_EXIT", code, 1);
        const QString cmd = QStringLiteral("c:\\quillbox\\programas\\fakearc.exe a c:\\x.arj");
        EXPECT_EQ(compress(cmd), expected);
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[0].text, cmd);
        EXPECT_EQ(messages.shown()[0].title, qb::kProgramTitle);
        EXPECT_EQ(messages.shown()[0].icon, MsgIcon::None);
        EXPECT_EQ(messages.shown()[1].title, QStringLiteral("Quillbox"));
        // The outcome decides both text and icon: an exclamation mark for success, the stop sign
        // for failure.
        EXPECT_EQ(lastMessage(), (expected == JobResult::Succeeded ? std::pair{kSuccess, MsgIcon::Exclamation}
                                                                   : std::pair{kFailure, MsgIcon::Stop}));
        // Neither file outlives the job: the batch may hold a password, and an old outcome could
        // be taken for the next one.
        EXPECT_FALSE(exists(state.fileBatch));
        EXPECT_FALSE(exists(state.fileErrorErr));
    }
}

TEST(RunningJobLine, ProgramArchiveAndTime) {
    struct Case {
        const char* command;
        qint64 ms;
        const char* line;
    };
    // The line names the program without its directory, then the first argument that is a file.
    // Time is cut to whole seconds, so 61999 ms gives 61 s and "1:01". Minutes do not roll over
    // into hours: 3600000 ms gives "60:00".
    const Case cases[] = {
        // A listing: the redirection target is no archive.
        {"C:\\ARJ\\ARJ.EXE l c:\\docs\\cartas.arj > c:\\quillbox\\archivos.lst", 0,
         "En curso: ARJ.EXE  c:\\docs\\cartas.arj  0:00"},
        // Switches (a password among them) and the list file are passed over.
        {"C:\\PK\\PKZIP.EXE -a -s**** -ex c:\\d\\x.zip @c:\\quillbox\\files.txt", 61999,
         "En curso: PKZIP.EXE  c:\\d\\x.zip  1:01"},
        {"C:\\VEX\\VEX.EXE e c:\\d\\a.vex /g=*** c:\\out\\", 3'600'000,
         "En curso: VEX.EXE  c:\\d\\a.vex  60:00"},
        // A command that names no file.
        {"ARJSORT", 5000, "En curso: ARJSORT  0:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qb::runningJobLine(QString::fromLatin1(c.command), c.ms), QString::fromLatin1(c.line))
            << c.command;
}

TEST_F(JobCycle, PasswordIsMaskedWhereShownAndReachesTheArchiverInClear) {
    qb::TaskRunner real = [this](const QString& c, int m) { return qb::runAndWait(world, c, m); };
    std::string batchWhileRunning;
    mode_t modeWhileRunning = 0;
    // The batch file exists only while the task runs, so its content and permissions are recorded
    // here, before the real runner is called.
    env.runTask = [&](const QString& c, int m) {
        batchWhileRunning = file(state.fileBatch.toStdString());
        struct stat st {};
        stat(host(state.fileBatch.toStdString()).c_str(), &st);
        // Keeps the permission bits and drops the file type that st_mode also carries.
        modeWhileRunning = st.st_mode & 0777;
        return real(c, m);
    };
    compress(QStringLiteral("fakearc a -gsecreto x.arj secreto"), QStringLiteral("secreto"));
    // Each occurrence is masked, inside a switch as well as alone, with one asterisk for each of
    // the 7 letters.
    EXPECT_EQ(messages.shown().front().text, QStringLiteral("fakearc a -g******* x.arj *******"));
    // The batch has to hold the password in clear, since the archiver gets its arguments from it.
    // This is why the file must be readable by its owner only, as checked below.
    EXPECT_NE(batchWhileRunning.find("fakearc a -gsecreto x.arj secreto\r\n"), std::string::npos);
    EXPECT_EQ(modeWhileRunning, 0600u);
    EXPECT_NE(readFile(log).find("arg -gsecreto\n"), std::string::npos);
    EXPECT_FALSE(exists(state.fileBatch));
    EXPECT_EQ(lastMessage().first, kSuccess);
}

TEST_F(JobCycle, NoTaskNoBatchOrNoOutcomeIsAFailureAndTheBatchIsGoneAfterwards) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"interpreter missing", [this] { std::filesystem::remove(host("C:\\COMMAND.COM")); }},
        // A directory where the batch file should be: the file cannot be written.
        {"batch not writable",
         [this] { std::filesystem::create_directories(host(state.fileBatch.toStdString())); }},
        // The task runs but leaves no outcome (the outcome file is removed under it).
        {"outcome missing", [this] { env.runTask = [](const QString&, int) { return true; }; }},
        {"outcome empty",
         [this] {
             // The task itself reports success here and in the next case. That alone is not
             // enough: without a readable outcome the job counts as failed.
             env.runTask = [this](const QString&, int) {
                 writeFile(host(state.fileErrorErr.toStdString()), "");
                 return true;
             };
         }},
        {"outcome garbage",
         [this] {
             env.runTask = [this](const QString&, int) {
                 writeFile(host(state.fileErrorErr.toStdString()), "\x01\xff\xfe garbage\r\n");
                 return true;
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new world, since the arrangements delete the interpreter, block
        // the batch file or replace the runner. It has to come before arrange(), which would
        // otherwise be undone.
        freshWorld();
        c.arrange();
        messages.clear();
        EXPECT_EQ(compress(QStringLiteral("fakearc a -gclave x.arj"), QStringLiteral("clave")),
                  JobResult::Failed);
        EXPECT_EQ(lastMessage(), (std::pair{kFailure, MsgIcon::Stop}));
        EXPECT_EQ(messages.shown().size(), 2u); // the command, then one result
        // Only a regular file counts as left behind, because one case puts a directory at this
        // path.
        if (std::filesystem::is_regular_file(host(state.fileBatch.toStdString())))
            ADD_FAILURE() << "batch file left behind";
    }
}

TEST_F(JobCycle, StaleOutcomeOfAnEarlierJobIsNotTakenForThisOne) {
    // The old file says success. If it were still there after a task that writes nothing, the job
    // would report a success that did not happen.
    writeFile(host(state.fileErrorErr.toStdString()), "Exito en la compresión\r\n");
    env.runTask = [](const QString&, int) { return true; }; // the task writes nothing
    EXPECT_EQ(compress(QStringLiteral("fakearc a x.arj")), JobResult::Failed);
}

TEST_F(JobCycle, AJobRunsInTheBrowsedDirectoryAndLeavesItCurrent) {
    std::filesystem::create_directories(host("C:\\DOCS"));
    ASSERT_EQ(world.changeDir("C:\\DOCS"), dos::Err::None);
    compress(QStringLiteral("fakearc a x.arj"));
    qb::runListingJob(env, QStringLiteral("fakearc l x.arj"), qb::ListingKind::Extract,
                      QStringLiteral("X.ARJ"));
    // Both jobs ran in C:\DOCS, and C: is still there for the browser and the next window.
    EXPECT_NE(readFile(log).find("cwd " + host("C:\\DOCS").string() + "\n"), std::string::npos);
    // The current directory is kept per drive and returned without the drive letter.
    EXPECT_EQ(world.currentDir('C'), "\\DOCS");
    EXPECT_EQ(world.currentDrive(), 'C');
}

TEST_F(JobCycle, ListingJobReadsTheMarkerAndReportsFailureForTheArchive) {
    // Eight heading lines, two members and two closing lines. The range for this archiver has to
    // cut off the headings and the end, so that only the two members are read as names.
    writeFile(home.root() / "arj.lst", "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\nh8\r\n"
                                       "CARTA1.TXT       100\r\nINFORME.DOC      200\r\nt1\r\nt2\r\n");
    setenv("QB_FAKE_LISTING", (home.root() / "arj.lst").c_str(), 1);
    const QString listCmd = QStringLiteral("fakearc l c:\\docs\\x.arj > ") + state.fileArchivosLst;

    const auto ok =
        qb::runListingJob(env, listCmd, qb::ListingKind::DeletePrintList, QStringLiteral("X.ARJ"));
    EXPECT_TRUE(ok.succeeded());
    // The marker is the digit the batch file wrote: 0 for success, 1 for failure.
    EXPECT_EQ(ok.marker, 0);
    EXPECT_TRUE(messages.shown().empty());
    // The status line announces the trip to DOS and is set back to ready afterwards, with no
    // message box on success.
    EXPECT_EQ(statuses,
              (std::vector<QString>{QStringLiteral("Quillbox irá al DOS por un momento. Espere por favor. "),
                                    QStringLiteral("Listo")}));
    EXPECT_TRUE(exists(state.fileBatch)); // delete, print and list leave it for the next job
    QStringList listing, names;
    ASSERT_TRUE(qb::loadListing(state, world, listing));
    const auto range = qb::listingRange(qb::Archiver::Arj, qb::ListingOp::Delete);
    qb::extractMemberNames(qb::Archiver::Arj, range->first, range->endOffset, listing, names);
    // Names come out in lower case, padded with blanks to 12 characters, the width of an 8.3 name:
    // "carta1.txt" has 10 and gets two, "informe.doc" has 11 and gets one.
    EXPECT_EQ(names, (QStringList{QStringLiteral("carta1.txt  "), QStringLiteral("informe.doc ")}));

    setenv("QB_FAKE_EXIT", "1", 1);
    const auto bad =
        qb::runListingJob(env, listCmd, qb::ListingKind::DeletePrintList, QStringLiteral("X.ARJ"));
    EXPECT_FALSE(bad.succeeded());
    EXPECT_EQ(bad.marker, 1);
    // The message names the archive in lower case, whatever case the caller used, and has the
    // exclamation icon instead of the stop sign of a failed compress job.
    EXPECT_EQ(lastMessage(), (std::pair{QStringLiteral("Error en el archivo x.arj"), MsgIcon::Exclamation}));
    EXPECT_EQ(messages.shown().back().title, QStringLiteral("Quillbox"));

    // The extract listing deletes the batch file and leaves the message to its caller.
    messages.clear();
    const auto ext = qb::runListingJob(env, listCmd, qb::ListingKind::Extract, QStringLiteral("X.ARJ"));
    EXPECT_EQ(ext.marker, 1);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(exists(state.fileBatch));
}

TEST_F(JobCycle, ListingOfAnEarlierJobIsGoneBeforeTheNextListingRuns) {
    writeFile(host(state.fileArchivosLst.toStdString()), "OLD.TXT\r\n");
    env.runTask = [](const QString&, int) { return true; }; // the lister writes no listing
    // The lister gets the file name as an argument, so no ">" empties the old file on the way. The
    // job itself has to delete it, or the names of an earlier archive would be shown for this one.
    qb::runListingJob(env, QStringLiteral("fakearc x.zip -@") + state.fileArchivosLst,
                      qb::ListingKind::Extract, QStringLiteral("x.zip"));
    EXPECT_FALSE(exists(state.fileArchivosLst));
}

TEST_F(JobCycle, ListingJobWithoutReadableOutcomeFails) {
    env.runTask = [](const QString&, int) { return true; };
    const auto r = qb::runListingJob(env, QStringLiteral("fakearc l x.arj"), qb::ListingKind::DeletePrintList,
                                     QStringLiteral("x.arj"));
    EXPECT_FALSE(r.succeeded());
    // An unreadable outcome leaves the marker empty, which is different from the 1 of an archiver
    // that ran and failed. The user sees the same message for both.
    EXPECT_FALSE(r.marker);
    EXPECT_EQ(lastMessage().first, QStringLiteral("Error en el archivo x.arj"));
}

TEST_F(JobCycle, SecondJobWhileOneRunsIsRefusedAndTheDosBoxPassesKeys) {
    // The fake archiver waits for a line of input in this mode. That keeps the first job running
    // for as long as the test needs to try the others.
    setenv("QB_FAKE_MODE", "read-line", 1);
    std::optional<JobResult> second;
    std::optional<qb::ListingResult> secondListing;
    bool boxSeen = false;
    qb::TaskRunner real = [&](const QString& c, int m) {
        qb::TaskOptions o;
        // Called from within the first job, while runAndWait is still waiting. The new jobs are
        // therefore started from inside the running one, as a click of the user would do it.
        o.onDosBoxOpened = [&](qb::TaskConsole& console) {
            // The cast to a reference throws if the console is not a DOS box, so a wrong factory
            // fails the test at once.
            auto& box = dynamic_cast<qb::DosBox&>(console);
            boxSeen = true;
            EXPECT_TRUE(qb::jobInProgress(state));
            second = compress(QStringLiteral("fakearc otra"));
            secondListing = qb::runListingJob(env, QStringLiteral("fakearc l"), qb::ListingKind::Extract, {});
            EXPECT_FALSE(qb::runGuardedTask(env, QStringLiteral("c:\\windows\\notepad.exe"), 1));
            // This comes last on purpose: once the line arrives the first program can end, and the
            // attempts above would no longer meet a running job.
            box.typeText(QStringLiteral("s\n")); // the program waits for this line
        };
        return qb::runAndWait(world, c, m, o);
    };
    env.runTask = real;
    EXPECT_EQ(compress(QStringLiteral("fakearc primera")), JobResult::Succeeded);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(second, JobResult::Refused);
    EXPECT_TRUE(secondListing && secondListing->refused);
    const QStringList texts = shownTexts();
    // One refusal each for the job, the listing and the guarded task.
    EXPECT_EQ(texts.count(kRefusal), 3);
    for (const auto& m : messages.shown())
        if (m.text == kRefusal) {
            EXPECT_EQ(m.icon, MsgIcon::Information);
            EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
        }
    const std::string logged = readFile(log);
    EXPECT_NE(logged.find("arg primera\nstdin s\nend\n"), std::string::npos);
    EXPECT_EQ(logged.find("arg otra"), std::string::npos); // the refused job started nothing
    // The mark of a running job has to be cleared at the end, or later jobs would be refused.
    EXPECT_FALSE(qb::jobInProgress(state));
}

TEST_F(JobCycle, DosBoxKeepsUpWithMegabytesOfOutputAndKeepsOnlyTheRecentPart) {
    setenv("QB_FAKE_MODE", "flood:20000000", 1);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    qint64 received = 0;
    qsizetype kept = 0;
    qb::TaskOptions o;
    // The timer starts only when the box opens, so the ticks counted belong to the time of the
    // task.
    o.onDosBoxOpened = [&](qb::TaskConsole&) { timer.start(1); };
    o.onDosBoxClosing = [&](qb::TaskConsole& console) {
        auto& box = dynamic_cast<qb::DosBox&>(console);
        // Read while the box is closing, since it no longer exists once the job has returned.
        received = box.receivedBytes();
        kept = box.keptText().size();
    };
    env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m, o); };
    EXPECT_EQ(compress(QStringLiteral("fakearc a x.arj")), JobResult::Succeeded);
    // Every byte is counted as received, including those whose text has been dropped from the box.
    EXPECT_EQ(received, 20000000);
    // The limit follows from the box's own bounds: at most kMaxLines lines, each with kColumns
    // characters and a line break.
    EXPECT_LE(kept, qb::DosBox::kMaxLines * (qb::ConsoleScreen::kColumns + 1));
    EXPECT_GT(ticks, 0); // the event loop kept running while the output poured in
}

// After a failure, or when the user asked to see the output, the box shows how the task ended and
// waits to be closed; after a quiet success it closes by itself.
TEST_F(JobCycle, DosBoxStaysOpenWithTheErrorlevelAfterAFailureOrWhenAsked) {
    struct Case {
        const char* exit;
        bool keepOpen;
        const char* lastLine; // nullptr: the box closes at once
    };
    const Case cases[] = {{"0", false, nullptr},
                          {"3", false, "*** Fin del trabajo (nivel de error 3)."},
                          {"0", true, "*** Fin del trabajo (nivel de error 0)."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exit) + (c.keepOpen ? " kept" : ""));
        setenv("QB_FAKE_EXIT", c.exit, 1);
        QString text;
        int waits = 0;
        qb::TaskOptions o;
        o.keepConsoleOpen = c.keepOpen;
        o.onDosBoxOpened = [&](qb::TaskConsole& console) {
            // Counts how often the box asks to be closed. The factory's own connection to the same
            // signal closes it, so the job can go on.
            QObject::connect(&dynamic_cast<qb::DosBox&>(console), &qb::DosBox::waitingForUser,
                             [&] { ++waits; });
        };
        o.onDosBoxClosing = [&](qb::TaskConsole& console) {
            text = dynamic_cast<qb::DosBox&>(console).keptText();
        };
        env.runTask = [&](const QString& cmd, int m) { return qb::runAndWait(world, cmd, m, o); };
        compress(QStringLiteral("c:\\quillbox\\programas\\fakearc.exe a c:\\x.arj"));
        // Empty lines are skipped, so the closing lines can be found by counting from the end.
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        if (c.lastLine) {
            // The closing lines: how the task ended, then how to close the box.
            ASSERT_GE(lines.size(), 2);
            // The level shown is that of the archiver, although the batch file goes on to echo the
            // outcome after it.
            EXPECT_TRUE(lines[lines.size() - 2].startsWith(QString::fromUtf8(c.lastLine)))
                << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("*** Fin"))) << text.toStdString();
        }
        EXPECT_EQ(waits, c.lastLine ? 1 : 0);
    }
    unsetenv("QB_FAKE_EXIT");
}

// Ctrl+C (Ctrl+Break) at the DOS box, its "Cancelar" button and its close button interrupt the program
// as Ctrl+Break did: the program ends, the batch file records the failure and the job reports it.
TEST_F(JobCycle, CtrlCCancelarAndTheCloseButtonInterruptTheProgramAndTheJobFails) {
    // The program never ends by itself in this mode, so a job that returns proves the interruption
    // worked.
    setenv("QB_FAKE_MODE", "hang", 1);
    const std::pair<const char*, std::function<void(qb::DosBox&)>> ways[] = {
        {"Cancelar", [](qb::DosBox& box) { QTest::mouseClick(box.button(), Qt::LeftButton); }},
        {"Ctrl+C",
         [](qb::DosBox& box) { QTest::keyClick(box.focusWidget(), Qt::Key_C, Qt::ControlModifier); }},
        {"Ctrl+Break",
         [](qb::DosBox& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Pause, Qt::ControlModifier); }},
        {"close button",
         [](qb::DosBox& box) {
             // close() returns false because the request is turned into an interruption.
             EXPECT_FALSE(box.close()); // the box stays until the program has ended
         }},
    };
    for (const auto& [what, press] : ways) {
        SCOPED_TRACE(what);
        messages.clear();
        // An emptied log serves two needs. The "run" line of the previous round would trigger the
        // key press too early, and the file watcher can only watch a file that exists.
        writeFile(log, "");
        QString text, buttonWhileRunning;
        qb::TaskOptions o;
        // A structured binding cannot be captured directly by a lambda in C++17, so press is
        // captured through a reference of the same name.
        o.onDosBoxOpened = [&, &press = press](qb::TaskConsole& console) {
            auto& box = dynamic_cast<qb::DosBox&>(console);
            buttonWhileRunning = box.button()->text();
            // Once the program runs (it has logged its start), the user interrupts it.
            auto* watcher = new QFileSystemWatcher({QString::fromStdString(log.string())}, &box);
            auto pressWhenRunning = [&, watcher, b = &box] {
                // Does nothing until the start is logged. Once the paths have been removed the
                // list of files is empty, so a later change cannot press a second time.
                if (readFile(log).find("run\n") == std::string::npos || !watcher->files().size())
                    return;
                // Stops watching before the press, because the program may still write to its log
                // while it is handled.
                watcher->removePaths(watcher->files());
                press(*b);
            };
            QObject::connect(watcher, &QFileSystemWatcher::fileChanged, &box, pressWhenRunning);
            // The program may have logged its start before the watcher was connected, and then no
            // change would be signalled. Calling the check once by hand covers that.
            pressWhenRunning();
        };
        o.onDosBoxClosing = [&](qb::TaskConsole& console) {
            text = dynamic_cast<qb::DosBox&>(console).keptText();
        };
        env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m, o); };
        EXPECT_EQ(compress(QStringLiteral("fakearc a x.arj")), JobResult::Failed);
        EXPECT_EQ(lastMessage(), (std::pair{kFailure, MsgIcon::Stop}));
        EXPECT_EQ(buttonWhileRunning, QStringLiteral("&Cancelar"));
        // The interruption leaves its trace in the text, as it did on a DOS screen, and the
        // closing line names it in place of an errorlevel.
        EXPECT_TRUE(text.contains(QStringLiteral("^C"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("*** Fin del trabajo (interrumpido con Ctrl+C).")))
            << text.toStdString();
        EXPECT_FALSE(qb::jobInProgress(state)); // the program, which waits forever, was ended
    }
    unsetenv("QB_FAKE_MODE");
}

// The box's title shows the progress the program shows on its line while it runs, and only then.
TEST_F(JobCycle, DosBoxTitleShowsTheProgressOfTheRunningProgram) {
    qb::DosBox box(QStringLiteral("Quillbox - DOS"));
    box.setTaskRunning(true);
    // Ten light cells are drawn, ten backspaces return to the first, and three full cells
    // overwrite the start of the bar: 3 of 10 gives 30%.
    box.appendOutput("CARTA.TXT \xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\b\b\b\b\b\b\b\b\b\b\xdb\xdb\xdb");
    // No event loop runs in this test, so the output is worked off by hand before the title is
    // read.
    box.flush();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quillbox - DOS - 30%"));
    // Seven more cells fill the bar, and the line break leaves that line. The title follows the
    // line the cursor is on, so the progress disappears.
    box.appendOutput("\xdb\xdb\xdb\xdb\xdb\xdb\xdb\r\n");
    box.flush();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quillbox - DOS"));
    // A percentage written as text is taken as it stands.
    box.appendOutput("  55%");
    box.flush();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quillbox - DOS - 55%"));
    // The "55%" is still on the screen, but it no longer counts once the task has ended. The
    // button changes from cancelling to closing as well.
    box.setTaskRunning(false);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quillbox - DOS"));
    EXPECT_EQ(box.button()->text(), QStringLiteral("&Cerrar"));
}

// With text selected, Ctrl+C copies it and the program goes on.
TEST_F(JobCycle, CtrlCWithASelectionCopiesAndDoesNotInterrupt) {
    setenv("QB_FAKE_MODE", "read-line", 1);
    // Starts as true so that the test fails if the box is never opened and the key press never
    // happens.
    bool interrupted = true;
    qb::TaskOptions o;
    o.onDosBoxOpened = [&](qb::TaskConsole& console) {
        auto& box = dynamic_cast<qb::DosBox&>(console);
        box.appendOutput("copiame");
        box.selectAll();
        QTest::keyClick(box.focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // Read directly after the key press, before the program gets its line and ends.
        interrupted = box.interruptRequested();
        // The program is still waiting for input. That it receives this line and the job succeeds
        // shows the copy did not disturb it.
        box.typeText(QStringLiteral("s\n"));
    };
    env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m, o); };
    EXPECT_EQ(compress(QStringLiteral("fakearc a x.arj")), JobResult::Succeeded);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copiame"));
    EXPECT_NE(readFile(log).find("stdin s\nend\n"), std::string::npos);
    unsetenv("QB_FAKE_MODE");
}

TEST_F(JobCycle, DosBoxBoundsWhatItKeepsAndShowsTheConsoleScreen) {
    qb::DosBox box(QStringLiteral("t"));
    const QByteArray line = QByteArray(70, 'y') + "\r\n";
    QByteArray big;
    for (int i = 0; i < 100000; ++i)
        big += line;
    // Each line has 72 bytes, 70 y and CR LF. 13888 of them make 999936 bytes, so the cut leaves
    // 65 y on an open line.
    box.appendOutput(big.left(1000001));      // cut in the middle of a line
    box.appendOutput(QByteArray(50000, 'z')); // one line without end: wraps at 80 columns
    // The word is split between two calls, so the screen has to keep its cursor and line from one
    // chunk to the next.
    box.appendOutput("\r\nA\xa5");            // code page 850 ...
    // The lone CR goes back to the first column, and the three full blocks overwrite the shaded
    // cells, while " 50%" after them stays.
    box.appendOutput("O\r\n\xb0\xb1\xdb 50%\r\xdb\xdb\xdb");
    const QString kept = box.keptText();
    // Counts raw bytes, line ends and overwritten characters included. The last two chunks add 4
    // and 14, 18 together.
    EXPECT_EQ(box.receivedBytes(), 1000001 + 50000 + 5 + 13);
    const QStringList lines = kept.split(u'\n');
    EXPECT_LE(lines.size(), qb::DosBox::kMaxLines);
    for (const QString& l : lines)
        EXPECT_LE(l.size(), qb::ConsoleScreen::kColumns);
    // The cut line's 65 y and the 50000 z make 50065 characters: the last 65 stand on a line of their own.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({QString(65, u'z'), QStringLiteral("AÑO"), QStringLiteral("███ 50%")}));
    EXPECT_FALSE(kept.contains(u'\r'));

    // What is shown can be selected and copied.
    box.selectAll();
    // The selection has to match the kept text exactly, so the copy has the same line breaks and
    // no additions.
    EXPECT_EQ(box.selectedText(), kept);
    box.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kept);
}

} // namespace

namespace {

// Covers runAndWait on its own, without a job around it: no batch file, outcome or message box
// takes part.
class Tasks : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() {
        qbtest::qtApp();
        installClosingDosBox();
    }
};

TEST_F(Tasks, OtherProgramsStartDirectlyWithoutDosBoxAndUnknownOnesDoNotStart) {
    qbtest::qtApp();
    bool boxOpened = false;
    qb::TaskOptions o;
    o.onDosBoxOpened = [&](qb::TaskConsole&) { boxOpened = true; };
    std::filesystem::create_directories(host("C:\\DOCS"));
    world.changeDir("C:\\DOCS");
    // The program is started without the interpreter, yet it gets the DOS current directory set
    // above as its working directory, as the log below shows.
    EXPECT_TRUE(
        qb::runAndWait(world, QStringLiteral("c:\\quillbox\\programas\\fakearc.exe c:\\docs\\a.txt"), 1, o));
    EXPECT_FALSE(boxOpened);
    EXPECT_EQ(readFile(log), "run\ncwd " + host("C:\\DOCS").string() + "\narg c:\\docs\\a.txt\nend\n");
    // A program that cannot be found gives false and opens no box, and so does an empty command.
    EXPECT_FALSE(qb::runAndWait(world, QStringLiteral("c:\\nada\\editor.exe"), 1, o));
    EXPECT_FALSE(qb::runAndWait(world, QString(), 1, o));
    // A batch file that does not exist is not started either.
    EXPECT_FALSE(qb::runAndWait(world, QStringLiteral("c:\\quillbox\\nada.bat"), 1, o));
    EXPECT_FALSE(boxOpened);
}

} // namespace
