/*
 * Runs DOS command lines one at a time and reports how they ended. runJob and runListingJob share
 * a cycle: take the JobLock, write the batch file, remove stale results, run the task, then read
 * and delete the outcome file. runGuardedTask keeps only the lock and the run. The lock and the
 * running command live in QuillboxState, where other code can see them through jobInProgress and
 * jobStateChanged.
 */
#include "frontend/jobs/job_runner.h"

#include "frontend/core/messages.h"
#include "frontend/jobs/job_batch.h"
#include "frontend/jobs/job_outcome.h"
#include "frontend/jobs/work_files.h"
#include "platform/dos/dos_world.h"
#include "platform/task/run_and_wait.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <system_error>

namespace qb {

// Declared here because job_outcome.h does not offer it. Unlike readJobOutcome it shows no
// message, so runJob can first combine the outcome with its own write and start results.
JobOutcome takeJobOutcome(const QuillboxState& s, const dos::World& world, OutcomeForm form);

namespace {

// A runner supplied in env replaces runAndWait entirely and is not told about keepConsoleOpen.
bool runTask(JobEnv& env, const QString& commandLine, int showMode) {
    if (env.runTask)
        return env.runTask(commandLine, showMode);
    TaskOptions options;
    options.keepConsoleOpen = env.keepConsoleOpen;
    return runAndWait(env.world, commandLine, showMode, options);
}

// Starts the task and waits for it; meanwhile the state names the command that runs (shown: as the
// user may see it).
bool startTask(JobEnv& env, const QString& commandLine, int showMode, const QString& shown) {
    QuillboxState& s = env.state;
    // Both fields are set before the callback, so that it finds the new command and its start time
    // together.
    s.runningCommand = shown;
    s.runningSinceMs = QDateTime::currentMSecsSinceEpoch();
    if (s.jobStateChanged)
        s.jobStateChanged();
    const bool started = runTask(env, commandLine, showMode);
    // Cleared before the second callback, which tells the end of a task by the empty command.
    // runningSinceMs keeps its old value and means nothing from here on.
    s.runningCommand.clear();
    if (s.jobStateChanged)
        s.jobStateChanged();
    return started;
}

void status(JobEnv& env, const QString& text) {
    if (env.showStatus)
        env.showStatus(text);
}

} // namespace

// A lock made while another is held does not own the flag, so its destructor leaves the flag set
// for the outer one. Such a lock is not counted in jobsStarted either.
JobLock::JobLock(QuillboxState& s) : s_(s) {
    if (!s_.jobRunning) {
        s_.jobRunning = true;
        ++s_.jobsStarted;
        owns_ = true;
    }
}

JobLock::~JobLock() {
    if (owns_)
        s_.jobRunning = false;
}

bool jobInProgress(const QuillboxState& s) {
    return s.jobRunning;
}

bool refuseWhileJobRuns(const QuillboxState& s) {
    if (!s.jobRunning)
        return false;
    showMessage(kMessageTitle, QStringLiteral("Ya hay una acción en curso. Espere a que termine."),
                MsgIcon::Information);
    return true;
}

// Masks every occurrence, also one inside a file name: with password "abc", "-gabc" becomes
// "-g***". The early return matters because replacing an empty string would insert text between
// all characters.
QString maskPassword(const QString& command, const QString& password) {
    if (password.isEmpty())
        return command;
    QString shown = command;
    shown.replace(password, QString(password.size(), u'*'));
    return shown;
}

// Names the program and the first word that looks like a file. For "c:\arj\arj.exe a -r
// c:\x\docs.arj *.txt" after 65000 ms, "a" has no dot and "-r" is a switch, so the result is "En
// curso: arj.exe  c:\x\docs.arj  1:05".
QString runningJobLine(const QString& command, qint64 elapsedMs) {
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    QString line = QStringLiteral("En curso: ");
    if (words.isEmpty())
        return line;
    const QString& program = words.front();
    line += program.mid(program.lastIndexOf(u'\\') + 1);
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        // The word after a lone redirection sign is the redirection's file, not the one being
        // worked on, even though it has a dot.
        const bool redirected =
            words[i - 1] == u'>' || words[i - 1] == u'<' || words[i - 1] == QStringLiteral(">>");
        if (redirected || w.startsWith(u'-') || w.startsWith(u'/') || w.startsWith(u'@') ||
            w.startsWith(u'>') || w.startsWith(u'<') || !w.contains(u'.'))
            continue;
        line += QStringLiteral("  ") + w;
        break;
    }
    // Wall-clock times can run backwards when the clock is set, so a negative span counts as zero.
    const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
    return line + QStringLiteral("  %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

JobResult runJob(JobEnv& env, const QString& command, const QString& failureText, const QString& successText,
                 const QString& password) {
    if (refuseWhileJobRuns(env.state))
        return JobResult::Refused;
    // Held until the function returns, so a second job is refused even while the message boxes
    // below are open.
    JobLock lock(env.state);
    QuillboxState& s = env.state;
    const bool written = writeJobBatch(s, env.world, command, failureText, successText);
    showMessage(kProgramTitle, maskPassword(command, password), MsgIcon::None, MsgButtons::Ok);
    // A stale outcome must not pass for this job's.
    removeWorkFile(env.world, s.fileErrorErr);
    // A batch file that could not be written is not run: whatever is left under its name is not this job.
    const bool started =
        written && startTask(env, s.fileBatch, kJobShowMode, maskPassword(command, password));
    const JobOutcome outcome = takeJobOutcome(s, env.world, OutcomeForm::Message);
    // All three must hold. A missing outcome file already reads as not succeeded.
    const bool ok = written && started && outcome.succeeded;
    showJobResultMessage(ok);
    // The batch file may hold a password in clear: it never outlives the job.
    removeWorkFile(env.world, s.fileBatch);
    return ok ? JobResult::Succeeded : JobResult::Failed;
}

ListingResult runListingJob(JobEnv& env, const QString& listingCommand, ListingKind kind,
                            const QString& archiveName) {
    ListingResult result;
    if (refuseWhileJobRuns(env.state)) {
        result.refused = true;
        return result;
    }
    JobLock lock(env.state);
    QuillboxState& s = env.state;
    // After the template's "echo " the failure line becomes, for instance, "echo  1 >
    // c:\quillbox\error.err", so the outcome file holds the marker alone: 1 for failure, 0 for
    // success.
    const bool written = writeJobBatch(s, env.world, listingCommand, QStringLiteral(" 1 > ") + s.fileErrorErr,
                                       QStringLiteral(" 0 > ") + s.fileErrorErr);
    status(env, QStringLiteral("Quillbox irá al DOS por un momento. Espere por favor. "));
    removeWorkFile(env.world, s.fileErrorErr);
    // A listing an earlier job left behind must not pass for this archive's members when the lister
    // writes none (Pkunzip writes its list file itself, with no redirection that would truncate it).
    removeWorkFile(env.world, s.fileArchivosLst);
    result.started = written && startTask(env, s.fileBatch, kJobShowMode, listingCommand);
    const JobOutcome outcome = takeJobOutcome(s, env.world, OutcomeForm::Marker);
    // The outcome file is read and deleted in any case, but its marker counts only if the task
    // really started.
    if (result.started)
        result.marker = outcome.marker;
    if (kind == ListingKind::Extract)
        removeWorkFile(env.world, s.fileBatch);
    status(env, QStringLiteral("Listo"));
    // For the other kinds a failure is shown only in the returned result, and the caller has to
    // look there.
    if (kind == ListingKind::DeletePrintList && !result.succeeded())
        showMessage(kMessageTitle, QStringLiteral("Error en el archivo ") + archiveName.toLower(),
                    MsgIcon::Exclamation);
    return result;
}

// Uses no batch or outcome file, so true says only that the task started and ended, not that it
// succeeded. False covers both a refusal and a failed start.
bool runGuardedTask(JobEnv& env, const QString& commandLine, int showMode) {
    if (refuseWhileJobRuns(env.state))
        return false;
    JobLock lock(env.state);
    return startTask(env, commandLine, showMode, commandLine);
}

} // namespace qb
