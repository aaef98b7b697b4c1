#pragma once
// What the main window does with the files of the command line once it has loaded: shows the first
// file's directory with the files selected, and for --compress opens the compress window on them.
#include "frontend/app/command_line.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace qb {

class WinJob;

// The rows of items (the file list, lower case) that hold one of names, in list order.
QList<int> rowsOfNames(const QStringList& items, const QStringList& names);

// Shows files in the window: the drive and directory of the first one, with those of its directory
// selected. Files in several directories go into the multiple-selection list instead. Returns false
// when none of them could be shown.
bool showFilesInWindow(WinJob& w, const std::vector<DosLocation>& files);

// Opens the compress window (Comprimir) on what showFilesInWindow selected.
void compressShownFiles(WinJob& w);

} // namespace qb
