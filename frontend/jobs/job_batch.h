#pragma once
// The batch file of a job: "@echo off", the command, and the error-level tail that echoes the failure or
// the success text into the outcome file.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

namespace dos {
class World;
}

namespace qb {

// The nine lines a batch file holds for a command and its two outcome texts (batchTemplate positions
// 2 and 5 carry the texts only while the lines are built; they hold "echo " again afterwards).
QStringList jobBatchLines(QuillboxState& s, const QString& command, const QString& failureText,
                          const QString& successText);

// Writes s.fileBatch: the nine lines, each ending in CR LF, in Windows-1252, readable and writable by
// the user only (the command may carry a password). Returns false when the file could not be written
// completely; batchTemplate is restored either way.
bool writeJobBatch(QuillboxState& s, const dos::World& world, const QString& command,
                   const QString& failureText, const QString& successText);

} // namespace qb
