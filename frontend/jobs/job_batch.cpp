/*
 * Builds the lines of a job's batch file from the command and the shared batchTemplate, and writes
 * them to the work file s.fileBatch.
 */
#include "frontend/jobs/job_batch.h"

#include "frontend/jobs/work_files.h"

namespace qb {

QStringList jobBatchLines(QuillboxState& s, const QString& command, const QString& failureText,
                          const QString& successText) {
    // The texts are appended, so both positions must hold just "echo " on entry. Without the reset
    // below, the next job would echo this job's text as well.
    s.batchTemplate[2] += failureText;
    s.batchTemplate[5] += successText;
    QStringList lines{QStringLiteral("@echo off"), command};
    for (int i = 1; i <= 7; ++i)
        lines << s.batchTemplate[static_cast<std::size_t>(i)];
    s.batchTemplate[2] = QStringLiteral("echo ");
    s.batchTemplate[5] = QStringLiteral("echo ");
    return lines;
}

bool writeJobBatch(QuillboxState& s, const dos::World& world, const QString& command,
                   const QString& failureText, const QString& successText) {
    const QStringList lines = jobBatchLines(s, command, failureText, successText);
    const auto host = workFileHostPath(world, s.fileBatch);
    return host && writeWorkFile(*host, lines);
}

} // namespace qb
