/*
 * Carries out the archive maintenance commands: it checks the request, builds a command line, runs
 * it as a job and restores the status text where it changed it. Menu commands other than the
 * direct run pass through runGatedCommand, which supplies the archive as a GateTarget; the dialogs
 * call back into this code with the text of their own boxes. State is shared through
 * QuillboxState, above all toolDir, the command and the outcome texts. Those texts must be set
 * before a job starts, either here or by the dialog's constructor. Converters and Arjsort also get
 * a helper program placed in their directory first.
 */
#include "frontend/maintenance/tools/tool_actions.h"

#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/maintenance/tools/farjsort.h"
#include "frontend/maintenance/tools/fconvertir.h"
#include "frontend/maintenance/tools/fejedir.h"
#include "frontend/maintenance/tools/program_copy.h"
#include "frontend/maintenance/tools/tool_messages.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/main_window_api.h"

namespace qb {

namespace {

const QString kReady = QStringLiteral("Listo");

// The messages for failure and success are read from the state, so the caller must have had
// setOutcomeTexts run for the right action beforehand.
JobResult runStateJob(WindowContext& w, const QString& command) {
    JobEnv env = jobEnvOf(w);
    const QuillboxState& s = w.state();
    return runJob(env, command, s.failureText, s.successText);
}

// A job command on the gated archive: the command of its table, the outcome texts, the status text,
// the job, then "Listo" and an empty commandLine.
void runArchiveJob(WindowContext& w, const std::optional<QString>& command, ToolAction action,
                   const QString& status) {
    // No command means there is nothing to run for this archive; the state and the status bar are
    // then left as they were.
    if (!command)
        return;
    QuillboxState& s = w.state();
    s.commandLine = *command;
    setOutcomeTexts(s, action);
    w.showStatus(status);
    runStateJob(w, s.commandLine);
    w.showStatus(kReady);
    s.commandLine.clear();
}

// Checks every job command makes before anything is written or shown: no other job in progress (the
// status bar and the work files belong to that one) and an archive path that stays one word.
bool readyForJob(const QuillboxState& s, const QString& archive) {
    // The order matters: while another job runs, the path is not examined, so its warning does not
    // appear as well.
    return !refuseWhileJobRuns(s) && acceptArchivePath(archive);
}

// Converts straight from the menu, without the convert window. It differs from convertInWindow in
// showing the status text and in using a temporary copy of the unpacker, which is removed after
// the job.
void convertFromUtilities(MainWindowApi& w, const GateTarget& t, Converter c) {
    if (!readyForJob(w.state(), t.archive))
        return;
    QuillboxState& s = w.state();
    const ConverterRow& row = converterRow(c);
    // The menu entry is enabled only with the converter configured; without it the command would
    // start the archive itself.
    if ((s.*(row.program)).isEmpty()) {
        warnNotInstalled(QString::fromLatin1(row.name), QStringLiteral("Convertir"));
        return;
    }
    setOutcomeTexts(s, ToolAction::Conversion);
    const std::optional<QString> unpacker = unpackerFor(s, t.archive);
    if (!unpacker)
        return;
    // toolDir has to be set before the copy is placed, since it is the directory that receives the
    // unpacker.
    s.toolDir = converterDir(s, c);
    s.commandLine = convertCommand(s, c, t.archive);
    w.showStatus(conversionStatusText(c, t.archive));
    const ProgramCopy copy = placeProgramBeside(w.world(), *unpacker, s.toolDir, CopyRule::WhenMissing);
    if (!copy.ok()) {
        // The converter cannot unpack without it: the job would only fail.
        warnCopyFailed(copy, QString::fromLatin1(row.name));
    } else {
        runStateJob(w, s.commandLine);
        // The copy is removed whatever result the job gave. If the unpacker was already there,
        // nothing was copied and this call does nothing.
        removeProgramCopy(w.world(), copy);
    }
    w.showStatus(kReady);
}

} // namespace

// Shows the warning itself, so callers just stop when it returns false.
bool acceptArchivePath(const QString& archive) {
    if (isSingleCommandWord(archive))
        return true;
    warnArchivePathRefused(archive);
    return false;
}

void createSelfExtracting(MainWindowApi& w) {
    // The gate decides whether the handler runs and which archive it gets. The checks in
    // readyForJob come after it and before the command is built.
    runGatedCommand(Command::CreateExe, w, [](MainWindowApi& win, const GateTarget& t) {
        if (readyForJob(win.state(), t.archive))
            runArchiveJob(win, createExeCommand(win.state(), t.archive), ToolAction::CreateExe,
                          createExeStatusText(t.archive));
    });
}

void testArchive(MainWindowApi& w) {
    runGatedCommand(Command::Test, w, [](MainWindowApi& win, const GateTarget& t) {
        if (!readyForJob(win.state(), t.archive))
            return;
        // Usar follows the archive's archiver before the job, and stays there.
        if (t.archiver)
            selectCompressorEntry(win, *t.archiver);
        runArchiveJob(win, testCommand(win.state(), t.archive), ToolAction::Test, testStatusText(t.archive));
    });
}

void repairArchive(MainWindowApi& w) {
    runGatedCommand(Command::Repair, w, [](MainWindowApi& win, const GateTarget& t) {
        if (readyForJob(win.state(), t.archive))
            runArchiveJob(win, repairCommand(win.state(), t.archive), ToolAction::Repair,
                          repairStatusText(t.archive));
    });
}

void openConvertWindow(MainWindowApi& w) {
    runGatedCommand(Command::Convert, w, [](MainWindowApi& win, const GateTarget& t) {
        // Opening the window starts no job, so just the path is checked here. Whether another job
        // is running is checked in convertInWindow, when the user accepts.
        if (!acceptArchivePath(t.archive))
            return;
        fconvertir dialog(win, win.dialogParent());
        dialog.exec();
    });
}

void convertToRar(MainWindowApi& w) {
    runGatedCommand(Command::Rcvt, w, [](MainWindowApi& win, const GateTarget& t) {
        convertFromUtilities(win, t, Converter::Rcvt);
    });
}

void convertToArj(MainWindowApi& w) {
    runGatedCommand(Command::Rearj, w, [](MainWindowApi& win, const GateTarget& t) {
        convertFromUtilities(win, t, Converter::Rearj);
    });
}

void openSortWindow(MainWindowApi& w) {
    runGatedCommand(Command::Arjsort, w, [](MainWindowApi& win, const GateTarget& t) {
        // As with the convert window, the check for a running job is left to sortArchive.
        if (!acceptArchivePath(t.archive))
            return;
        // The menu entry is enabled only with Arjsort configured as well.
        if (win.state().pathArjsort.isEmpty()) {
            warnNotInstalled(QStringLiteral("Arjsort"), QStringLiteral("Ordenar"));
            return;
        }
        farjsort dialog(win, win.dialogParent());
        dialog.exec();
    });
}

void openDirectRun(MainWindowApi& w) {
    fejedir dialog(w, w.dialogParent());
    dialog.exec();
}

// Called by fconvertir, whose constructor has already set the outcome texts for a conversion. The
// archive is the text of the dialog's box, which may differ from the one the gate examined, so its
// path is checked again here.
void convertInWindow(WindowContext& w, Converter c, const QString& archive) {
    QuillboxState& s = w.state();
    const ConverterRow& row = converterRow(c);
    s.toolDir = converterDir(s, c);
    s.convertCommand = convertCommand(s, c, archive);
    const std::optional<QString> unpacker = unpackerFor(s, archive);
    // This test comes before the one for the unpacker, so a Vex archive given to a converter that
    // cannot take it gets its own message.
    if (!row.convertsVex && archiverOfType(archiveType(archive, false)) == Archiver::Vex) {
        warnRcvtVex();
        return;
    }
    if (!unpacker || !readyForJob(s, archive))
        return;
    // The rule Always replaces a file of the same name in the converter's directory. Such a copy
    // has removeAfter false, so no removal follows the job.
    const ProgramCopy copy = placeProgramBeside(w.world(), *unpacker, s.toolDir, CopyRule::Always);
    if (!copy.ok()) {
        warnCopyFailed(copy, QString::fromLatin1(row.name));
        return;
    }
    runStateJob(w, s.convertCommand);
}

// Called by farjsort, whose constructor sets the outcome texts for the sort. Arj is placed in
// Arjsort's directory for the run and taken away afterwards if it was not there before.
void sortArchive(WindowContext& w, const QString& archive, int keyIndex) {
    QuillboxState& s = w.state();
    s.toolDir = dirPart(s.pathArjsort);
    s.commandLine = sortCommand(s, archive, keyIndex);
    if (readyForJob(s, archive)) {
        const ProgramCopy copy = placeProgramBeside(w.world(), s.pathArj, s.toolDir, CopyRule::WhenMissing);
        if (!copy.ok()) {
            warnCopyFailed(copy, QStringLiteral("Arjsort"));
        } else {
            runStateJob(w, s.commandLine);
            removeProgramCopy(w.world(), copy);
        }
    }
    // Reached on every path, so no sort command stays in the state after a refusal or a failed
    // copy.
    s.commandLine.clear();
}

bool runDirect(WindowContext& w, const QString& command) {
    // A non-empty problem text means the command is refused before the state is touched; the false
    // result keeps the direct run window open.
    if (const QString problem = typedCommandProblem(command); !problem.isEmpty()) {
        showMessage(kMessageTitle, problem, MsgIcon::Exclamation);
        return false;
    }
    QuillboxState& s = w.state();
    s.commandLine = command;
    // What the command prints is what the user asked to see: the DOS box stays open after it.
    JobEnv env = jobEnvOf(w);
    env.keepConsoleOpen = true;
    const JobResult r = runJob(env, s.commandLine, s.failureText, s.successText);
    s.commandLine.clear();
    // Only a refusal counts as false. A command that was started and then failed still returns
    // true, so the window closes.
    return r != JobResult::Refused;
}

void registerMaintenanceToolCommands(CommandRegistry& registry) {
    registry.set(Command::CreateExe, createSelfExtracting);
    registry.set(Command::Convert, openConvertWindow);
    registry.set(Command::Test, testArchive);
    registry.set(Command::Repair, repairArchive);
    registry.set(Command::Arjsort, openSortWindow);
    registry.set(Command::Rcvt, convertToRar);
    registry.set(Command::Rearj, convertToArj);
    registry.set(Command::DirectRun, openDirectRun);
}

} // namespace qb
