#pragma once
// The message boxes of the compress and move commands.
#include <QString>

namespace qb {

// The reminder shown before a run with a password (stop icon): the password appears in upper case,
// as the user is asked to write it down together with the archive name.
QString warnPasswordText(const QString& password);
void warnPassword(const QString& password);

// Compress or move chosen while Pkunzip, which only extracts, is the current archiver.
QString pkunzipRefusalText();
void warnPkunzipRefusal();

// A target drive that cannot be entered; drive is the drive list's entry as shown.
// The not-ready message of a target drive; verb is the action in the second line ("comprime", ...).
QString targetDriveNotReadyText(const QString& drive, const QString& verb);
QString compressDriveNotReadyText(const QString& drive);
void warnCompressDriveNotReady(const QString& drive);

// A password that would not stay one word on the command line.
QString passwordRefusedText();

// A comment file whose path cannot be named on a command line.
QString commentFileRefusedText();

} // namespace qb
