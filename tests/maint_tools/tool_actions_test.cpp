// The maintenance commands after the gate, against a main window without a window: the jobs run for
// real through the batch interpreter, with the fake archiver standing in for the converters, Arjsort
// and the archivers.
#include "frontend/maintenance/tools/tool_actions.h"

#include "frontend/jobs/job_runner.h"
#include "frontend/maintenance/tools/tool_messages.h"
#include "frontend/ui/command_registry.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/maint_tools/dos_box_watch.h"
#include "tests/support/qt_app.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using qb::Command;

const QString kSuccess = QStringLiteral("Exito en la acción realizada");
const QString kFailure = QStringLiteral("Ha ocurrido un error en la acción realizada");

// Runs the commands through the registry or calls their functions directly, on top of the job
// environment of JobWorld. The window is a fake that records status texts and offers a list with a
// single archive; the jobs themselves are real.
class ToolActions : public qbtest::JobWorld {
protected:
    // Once for the suite and before the first test, because the DOS box of a job is a Qt object
    // and needs the application.
    static void SetUpTestSuite() { qbtest::qtApp(); }
    void SetUp() override {
        JobWorld::SetUp();
        qb::registerMaintenanceToolCommands(registry);
        SetUpTools();
    }
    void SetUpTools() {
        // The programs: the fake archiver under the names of the tools, and a plain file for Arj.
        for (const char* dos :
             {"C:\\TOOLS\\REARJ.EXE", "C:\\TOOLS\\RCVT.EXE", "C:\\ARJ\\UTIL\\ARJSORT.EXE"}) {
            fs::create_directories(host(dos).parent_path());
            fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", host(dos));
        }
        // A text file, not a link to the fake: the tests recognise its copies by their content. It
        // cannot be run, so a job that starts Arj itself fails.
        qbtest::writeFile(host("C:\\ARJ\\ARJ.EXE"), "arj program");
        qbtest::writeFile(host("C:\\DOCS\\CARTAS.ARJ"), "archive");
        const QString fake = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE");
        state.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
        // These archivers share one program, so the expected command lines differ just in the
        // switches and the archive name.
        state.pathLha = state.pathVex = state.pathPkunzip = state.pathRar = fake;
        state.pathRearj = QStringLiteral("C:\\TOOLS\\REARJ.EXE");
        state.pathRcvt = QStringLiteral("C:\\TOOLS\\RCVT.EXE");
        state.pathRearjCfg = state.pathRcvtCfg = QStringLiteral("C:\\TOOLS\\CONV.CFG");
        state.pathArjsort = QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.EXE");
        win.emplace(world, state);
        win->dir = QStringLiteral("c:\\docs");
        // Index 0 is Arj; the test of the archiver switch starts from there.
        win->usar = {qb::Archiver::Arj, qb::Archiver::Lha, qb::Archiver::Vex, qb::Archiver::Pkunzip,
                     qb::Archiver::Rar};
        select(QStringLiteral("cartas.arj"));
    }
    // Sets the selection and the current entry together, as a click in the real list would.
    void select(const QString& name) {
        win->list1 = {name};
        win->selected = {0};
        win->currentIndex = 0;
    }
    void run(Command c) { registry.run(c, *win); }
    std::string logged() const { return qbtest::readFile(log); }
    // Only the fake writes the log, so this does not notice an attempt to start the plain ARJ.EXE
    // file; the recorded messages show that.
    bool ranSomething() const { return fs::exists(log); }

    qb::CommandRegistry registry;
    std::optional<qbtest::FakeMainWindow> win;
};

TEST_F(ToolActions, JobCommandsShowTheirCommandStatusAndOutcome) {
    struct Case {
        Command command;
        const char* file;
        const char* line;
        const char* status;
    };
    const Case cases[] = {
        {Command::CreateExe, "cartas.arj", "C:\\ARJ\\ARJ.EXE y - je1 c:\\docs\\cartas.arj",
         "Quillbox procederá a crear el archivo ejecutable c:\\docs\\cartas.arj"},
        {Command::Test, "cartas.zip", "C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE -t c:\\docs\\cartas.zip",
         "Quillbox verificará el siguiente archivo : c:\\docs\\cartas.zip. Espere un momento por favor. "},
        {Command::Repair, "cartas.rar", "C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE r c:\\docs\\cartas.rar",
         "Quillbox reparara el siguiente archivo : c:\\docs\\cartas.rar. Espere un momento por favor. "},
    };
    for (const Case& c : cases) {
        // ARJ.EXE is no program here: the interpreter cannot start it and the job fails.
        const bool runs = c.command != Command::CreateExe;
        // The records are emptied for each case, so the exact counts below refer to one command.
        messages.clear();
        win->statusTexts.clear();
        select(QString::fromUtf8(c.file));
        run(c.command);
        ASSERT_EQ(messages.shown().size(), 2u) << c.line;
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.line));
        EXPECT_EQ(messages.shown()[1].text, runs ? kSuccess : kFailure) << c.line;
        // One text is set before the job and "Listo" after it, also when the job fails as with
        // CreateExe.
        EXPECT_EQ(win->statusTexts,
                  (std::vector<QString>{QString::fromUtf8(c.status), QStringLiteral("Listo")}));
        EXPECT_TRUE(state.commandLine.isEmpty());
    }
    // The fake archiver's exit code decides the outcome.
    setenv("QB_FAKE_EXIT", "3", 1);
    messages.clear();
    // cartas.rar is still selected from the last case, so the same command that just succeeded now
    // fails through the exit code alone.
    run(Command::Repair);
    EXPECT_EQ(shownTexts().back(), kFailure);
}

TEST_F(ToolActions, TestSwitchesUsarToTheArchivesArchiver) {
    select(QStringLiteral("cartas.zip"));
    win->usarIndex = 0;
    run(Command::Test);
    EXPECT_EQ(win->usarCurrent(), qb::Archiver::Pkunzip);
    // The state follows the list: both name the new archiver after a single command.
    EXPECT_EQ(state.compressorName, qb::Archiver::Pkunzip);
    EXPECT_NE(logged().find("arg -t\narg c:\\docs\\cartas.zip\n"), std::string::npos);
}

TEST_F(ToolActions, RefusalsRunNothing) {
    struct Case {
        Command command;
        const char* file;
        const char* text; // the start of the one message
    };
    // Archive names go onto the command line without quotes, as the job lines above show. A name
    // with a blank would reach the program as two arguments, so it is refused beforehand.
    const Case cases[] = {
        {Command::Repair, "cartas.arj",
         "Extensión no válida.\r\n\r\nPara reparar archivos la extensión\r\ndebe ser rar o zip.\r\n"},
        {Command::Rcvt, "cartas.vex",
         "Extensión no válida.\r\n\r\nPara convertir archivos la extensión\r\ndebe ser arj, lzh, rar o "
         "zip.\r\n"},
        {Command::CreateExe, "cartas.zip", "Zip2exe no esta instalado."},
        {Command::Test, "notas.txt", "Extensión no válida.\r\n\r\nPara verificar archivos la extensión"},
        {Command::CreateExe, "mis cartas.arj", "Nombre de archivo no válido."},
        {Command::Rearj, "mis cartas.arj", "Nombre de archivo no válido."},
    };
    state.pathPkzip = QStringLiteral("C:\\PK\\PKZIP.EXE"); // Pkzip does not make Zip2exe available
    for (const Case& c : cases) {
        messages.clear();
        win->statusTexts.clear();
        select(QString::fromUtf8(c.file));
        run(c.command);
        ASSERT_EQ(messages.shown().size(), 1u) << c.file;
        // Only the beginning is compared, as some of the expected texts in the table are not
        // complete.
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QString::fromUtf8(c.text)))
            << messages.shown()[0].text.toStdString();
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
        // The refusal comes before the status text is set; otherwise the status bar would announce
        // work that never starts.
        EXPECT_TRUE(win->statusTexts.empty()) << c.file;
    }
    EXPECT_FALSE(ranSomething());
}

TEST_F(ToolActions, UtilitiesConversionCopiesAMissingUnpackerForTheJobOnly) {
    bool presentDuringJob = false;
    // The program waits for a line, so the copy can be examined while the job is certainly
    // running. The typed line then lets it finish.
    qbtest::DosBoxWatch watch([&](qb::DosBox& box) {
        presentDuringJob = qbtest::readFile(host("C:\\TOOLS\\ARJ.EXE")) == "arj program";
        box.typeText(QStringLiteral("s\n"));
    });
    setenv("QB_FAKE_MODE", "read-line", 1);
    run(Command::Rearj);
    EXPECT_EQ(watch.boxes(), 1);
    EXPECT_TRUE(presentDuringJob);
    EXPECT_FALSE(fs::exists(host("C:\\TOOLS\\ARJ.EXE")));
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("C:\\TOOLS\\REARJ.EXE c:\\docs\\cartas.arj"), kSuccess}));
    // Unlike the other job commands, which leave this field empty, the conversion leaves its
    // command there.
    EXPECT_EQ(state.commandLine, QStringLiteral("C:\\TOOLS\\REARJ.EXE c:\\docs\\cartas.arj")); // kept
    EXPECT_EQ(state.toolDir, QStringLiteral("C:\\TOOLS\\"));
    EXPECT_EQ(win->statusTexts.back(), QStringLiteral("Listo"));

    // An unpacker already beside the converter is neither replaced nor deleted.
    qbtest::writeFile(host("C:\\TOOLS\\ARJ.EXE"), "own arj");
    // The read-line mode is still set and the watch still active, so it answers this second job as
    // well.
    run(Command::Rcvt);
    EXPECT_EQ(qbtest::readFile(host("C:\\TOOLS\\ARJ.EXE")), "own arj");
    EXPECT_EQ(shownTexts().back(), kSuccess);
}

TEST_F(ToolActions, AProgramThatCannotBeCopiedStopsTheCommandWithAClearMessage) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> command;
        const char* reason;
        const char* tool;
    };
    // In three cases the source is missing, in one the target directory. The reason in the message
    // differs accordingly, but each also names the tool that needs the program. The lambdas
    // capture by reference, so they act on the world and state current when called.
    const Case cases[] = {
        {"unpacker missing", [&] { fs::remove(host("C:\\ARJ\\ARJ.EXE")); }, [&] { run(Command::Rcvt); },
         "El archivo C:\\ARJ\\ARJ.EXE no existe.", "Rcvt"},
        {"converter directory missing", [&] { state.pathRearj = QStringLiteral("C:\\NOHAY\\REARJ.EXE"); },
         [&] { run(Command::Rearj); }, "El directorio no existe.", "Rearj"},
        {"convert window, unpacker missing", [&] { fs::remove(host("C:\\ARJ\\ARJ.EXE")); },
         [&] { qb::convertInWindow(*win, qb::Converter::Rearj, QStringLiteral("c:\\docs\\cartas.arj")); },
         "El archivo C:\\ARJ\\ARJ.EXE no existe.", "Rearj"},
        {"sort, Arj missing", [&] { fs::remove(host("C:\\ARJ\\ARJ.EXE")); },
         [&] { qb::sortArchive(*win, QStringLiteral("c:\\docs\\cartas.arj"), 0); },
         "El archivo C:\\ARJ\\ARJ.EXE no existe.", "Arjsort"},
    };
    for (const Case& c : cases) {
        // The preparations delete a program or change a path, so each case needs an intact world.
        // The order matters: new world, then the damage, then the command.
        freshWorld();
        messages.clear();
        fs::remove(log);
        c.prepare();
        c.command();
        ASSERT_EQ(messages.shown().size(), 1u) << c.name;
        const auto& m = messages.shown()[0];
        EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
        EXPECT_EQ(m.icon, qb::MsgIcon::Exclamation);
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.reason))) << c.name << ": " << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.tool) + QStringLiteral(" necesita ese programa")))
            << c.name;
        // A failed placement ends the command before the job: no program run, and no copy left
        // beside either tool.
        EXPECT_FALSE(ranSomething()) << c.name;
        EXPECT_FALSE(exists(QStringLiteral("C:\\TOOLS\\ARJ.EXE"))) << c.name;
        EXPECT_FALSE(exists(QStringLiteral("C:\\ARJ\\UTIL\\ARJ.EXE"))) << c.name;
    }
}

TEST_F(ToolActions, ConvertWindowCopiesTheUnpackerAlwaysAndLeavesIt) {
    state.archiveToDelete = QStringLiteral("c:\\docs\\cartas.arj");
    qbtest::writeFile(host("C:\\TOOLS\\ARJ.EXE"), "older arj");
    // The function is called here without its window, so the outcome texts have to be set first
    // for the success message to appear.
    qb::setOutcomeTexts(state, qb::ToolAction::Conversion);
    qb::convertInWindow(*win, qb::Converter::Rearj, state.archiveToDelete);
    // The older file is replaced and the new one remains after the job, in contrast to the Rearj
    // command, which keeps a present file and removes its own copy.
    EXPECT_EQ(qbtest::readFile(host("C:\\TOOLS\\ARJ.EXE")), "arj program");
    EXPECT_EQ(state.convertCommand, QStringLiteral("C:\\TOOLS\\REARJ.EXE c:\\docs\\cartas.arj"));
    EXPECT_EQ(shownTexts(), (QStringList{state.convertCommand, kSuccess}));
    EXPECT_NE(logged().find("arg c:\\docs\\cartas.arj\nend\n"), std::string::npos);

    // Rcvt does not take .vex archives: its message, no job.
    messages.clear();
    // Without the log of the first conversion, its absence afterwards shows that Rcvt was not
    // started.
    fs::remove(log);
    qb::convertInWindow(*win, qb::Converter::Rcvt, QStringLiteral("c:\\docs\\cartas.vex"));
    EXPECT_EQ(shownTexts(), QStringList{qb::rcvtVexText()});
    EXPECT_FALSE(ranSomething());
}

TEST_F(ToolActions, SortPutsArjBesideArjsortForTheJobOnly) {
    bool presentDuringJob = false;
    qbtest::DosBoxWatch watch([&](qb::DosBox&) {
        presentDuringJob = qbtest::readFile(host("C:\\ARJ\\UTIL\\ARJ.EXE")) == "arj program";
    });
    qb::setOutcomeTexts(state, qb::ToolAction::Sort);
    // Sort key 7 gives /s, the same switch the real window produces for that option.
    qb::sortArchive(*win, QStringLiteral("c:\\docs\\cartas.arj"), 7);
    EXPECT_TRUE(presentDuringJob);
    EXPECT_FALSE(fs::exists(host("C:\\ARJ\\UTIL\\ARJ.EXE")));
    EXPECT_EQ(
        shownTexts(),
        (QStringList{QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.EXE c:\\docs\\cartas.arj  /s "), kSuccess}));
    // The extra blanks in the command line do not reach the program as arguments: it sees the
    // archive and the switch, nothing more.
    EXPECT_NE(logged().find("arg c:\\docs\\cartas.arj\narg /s\nend\n"), std::string::npos);
    EXPECT_TRUE(state.commandLine.isEmpty());

    qbtest::writeFile(host("C:\\ARJ\\UTIL\\ARJ.EXE"), "own arj");
    // An Arj that was already beside Arjsort survives the job, so the cleanup applies only to a
    // copy made for it.
    qb::sortArchive(*win, QStringLiteral("c:\\docs\\cartas.arj"), 0);
    EXPECT_EQ(qbtest::readFile(host("C:\\ARJ\\UTIL\\ARJ.EXE")), "own arj");
}

TEST_F(ToolActions, TypedCommandsRunThroughTheInterpreterUnchanged) {
    fs::create_directories(host("C:\\DOCS"));
    qb::setOutcomeTexts(state, qb::ToolAction::DirectRun);
    // True means that a job was run, not that it succeeded: the missing program further down also
    // returns true and then reports failure.
    EXPECT_TRUE(qb::runDirect(*win, QStringLiteral("echo hola  >c:\\docs\\salida.txt")));
    // One blank after ECHO is dropped, while the two before the redirection sign belong to the
    // output. The typed text must not be trimmed or have its blanks merged.
    EXPECT_EQ(qbtest::readFile(host("C:\\DOCS\\salida.txt")), "hola  \r\n");
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("echo hola  >c:\\docs\\salida.txt"), kSuccess}));
    EXPECT_TRUE(state.commandLine.isEmpty());

    // A program that does not exist fails (the interpreter sets the error level).
    messages.clear();
    EXPECT_TRUE(qb::runDirect(*win, QStringLiteral("c:\\noesta.exe uno dos")));
    EXPECT_EQ(shownTexts().back(), kFailure);

    // Nothing to run, or nothing the batch file can hold: a message and no job.
    for (const QString& bad :
         {QString(), QStringLiteral("  "), QStringLiteral("dir\necho x"), QString(20000, u'x')}) {
        messages.clear();
        // Rejected are an empty text, blanks alone, a line break, which would make a second batch
        // line, and a text of 20000 characters.
        EXPECT_FALSE(qb::runDirect(*win, bad));
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
    }
    // Also covers the two jobs that did run: their batch file has been removed again.
    EXPECT_FALSE(exists(state.fileBatch));
}

TEST_F(ToolActions, NoCommandStartsWhileAJobRuns) {
    // Marks a job as running until the end of the test without starting one, which is enough for
    // the commands to refuse.
    qb::JobLock running(state);
    for (Command c : {Command::CreateExe, Command::Test, Command::Rearj}) {
        messages.clear();
        win->statusTexts.clear();
        run(c);
        EXPECT_EQ(shownTexts(),
                  QStringList{QStringLiteral("Ya hay una acción en curso. Espere a que termine.")});
        EXPECT_TRUE(win->statusTexts.empty());
    }
    // Rearj needs its unpacker beside it, so a copy here would mean that the running job was
    // checked too late.
    EXPECT_FALSE(fs::exists(host("C:\\TOOLS\\ARJ.EXE")));
    EXPECT_FALSE(ranSomething());
}

} // namespace
