#pragma once
// The message boxes of the maintenance tools beyond the gate's two standard ones. Each text is built by
// a function so tests can compare it; the show functions put it in a box titled "Quillbox" with the
// exclamation icon.
#include "frontend/maintenance/tools/program_copy.h"

#include <QString>

namespace qb {

// Rcvt does not take .vex archives (shown by the convert window).
QString rcvtVexText();
void warnRcvtVex();

// A program file could not be put beside the tool that needs it; toolName names that tool ("Rearj").
QString copyFailedText(const ProgramCopy& copy, const QString& toolName);
void warnCopyFailed(const ProgramCopy& copy, const QString& toolName);

// An archive whose path would not stay one word on the tool's command line (a blank, < > | ", a
// character the batch file cannot hold).
QString archivePathRefusedText(const QString& archive);
void warnArchivePathRefused(const QString& archive);

// The typed command of the direct execution window.
inline constexpr int kMaxTypedCommand = 8191;
QString emptyCommandText();
QString commandTooLongText(qsizetype length);
QString commandCharactersText();
// The reason a typed command cannot go into the batch file as it is, or an empty text when it can.
QString typedCommandProblem(const QString& command);

} // namespace qb
