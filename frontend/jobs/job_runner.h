#pragma once
// The job cycle: write the batch file, start it, wait, read the outcome. Only one job runs at a time:
// all jobs share the batch file, the outcome file and the list files.
#include "frontend/jobs/job_env.h"

#include <QString>

#include <optional>

namespace qb {

enum class JobResult {
    Refused,   // another job was in progress; nothing was started
    Failed,    // the failure message was shown
    Succeeded, // the success message was shown
};

// The whole cycle with the generic result message: the command is shown first (no icon, the program's
// title, the password masked with asterisks), the batch file is always deleted at the end. A batch file
// that cannot be written, a task that cannot be started and a missing or empty outcome all report
// failure ("Ha ocurrido un error en la acción realizada", stop icon).
JobResult runJob(JobEnv& env, const QString& command, const QString& failureText, const QString& successText,
                 const QString& password = {});

// The command text as runJob shows it: every occurrence of the password replaced by as many asterisks.
QString maskPassword(const QString& command, const QString& password);

// The status-bar line of a running job: "En curso: " + the program's file name, the archive it works on
// (the first argument after the program that names a file: no switch, list file or redirection) and
// the time since it started as m:ss.
QString runningJobLine(const QString& command, qint64 elapsedMs);

// The listing jobs of the main window (delete, extract, print and list read the archive's listing
// first). The listing command writes archivos.lst; the batch echoes " 1 " or " 0 " into error.err.
enum class ListingKind {
    Extract,         // deletes the batch file after the outcome; shows no message (the caller has its own)
    DeletePrintList, // leaves the batch file; a failure shows "Error en el archivo " + the archive name
};

struct ListingResult {
    bool refused = false;      // another job was in progress; nothing was started
    bool started = false;      // the batch file was written and the task started
    std::optional<int> marker; // the outcome value; nothing when there was no readable outcome
    // Only the value 0 is a success; no outcome at all is a failure.
    bool succeeded() const { return !refused && started && marker == 0; }
};

// Runs the listing sequence with its status texts ("Quillbox irá al DOS por un momento. Espere por
// favor. " before, "Listo" after). archiveName is the archive's file name as the failure message shows
// it (converted to lower case there).
ListingResult runListingJob(JobEnv& env, const QString& listingCommand, ListingKind kind,
                            const QString& archiveName);

// --- One job at a time ------------------------------------------------------------------------------

// True while a job (runJob, runListingJob, runGuardedTask) is in progress.
bool jobInProgress(const QuillboxState& s);

// When a job is in progress: shows "Ya hay una acción en curso. Espere a que termine." (information
// icon, title "Quillbox") and returns true. A command that would start a job calls this first.
bool refuseWhileJobRuns(const QuillboxState& s);

// Holds the one-job lock (s.jobRunning) while it lives; ok() is false when another job held it already.
class JobLock {
public:
    explicit JobLock(QuillboxState& s);
    ~JobLock();
    JobLock(const JobLock&) = delete;
    JobLock& operator=(const JobLock&) = delete;
    bool ok() const { return owns_; }

private:
    QuillboxState& s_;
    bool owns_ = false;
};

// runAndWait for the other programs the main window starts (the editor): refused with the same
// message while a job runs. Returns whether the task was started.
bool runGuardedTask(JobEnv& env, const QString& commandLine, int showMode);

} // namespace qb
