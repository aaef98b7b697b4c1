#pragma once
// The message boxes of the extract action and of the extract window.
#include <QString>

namespace qb {

// The listing of the selected file failed: it does not look like an archive (exclamation icon).
QString notAnArchiveText(const QString& firstSelected);
void warnNotAnArchive(const QString& firstSelected);

// A target directory the path check rejected (exclamation icon).
QString pathNotFoundText();
void warnPathNotFound();

// A drive chosen in the drive box that cannot be entered; drive is the entry as shown.
QString extractDriveNotReadyText(const QString& drive);
void warnExtractDriveNotReady(const QString& drive);

// An archive whose name would not stay one word on the decompressor's command line.
QString archiveNameRefusedText(const QString& archive);
void warnArchiveNameRefused(const QString& archive);

// A password that would not stay one word on the command line (the compress window's message).
void warnPasswordRefused();

} // namespace qb
