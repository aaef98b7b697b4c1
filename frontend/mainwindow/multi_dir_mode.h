#pragma once
// The main window's two modes. Normal: List1 and Dir1 in use. Multiple selection: List3 holds the
// collected full paths over the browser, Dir1 and List1 are disabled, the "Restaurar lista" check box
// is shown and only compressing is possible.
#include <QString>
#include <QStringList>

namespace qb {

class WinJob;

// The caption of the main window after an empty collection: "Quillbox-[" + the directory (with "\"
// at its end) + the pattern as typed + "]".
QString normalModeCaption(const QString& dirPath, const QString& pattern);
// The caption in multiple-selection mode.
QString multipleSelectionCaption();

// Hands a collection to the main window: a non-empty one enters multiple-selection mode with List3
// holding the paths in order (entry 0 current and selected); an empty one returns to normal mode with
// the caption of `pattern` (the multiple-selection window's own pattern) and leaves List1 as it is.
void applyCollection(WinJob& w, const QStringList& collected, const QString& pattern);

// After a job has read the browser again (which puts it in normal mode): while the collected list is
// still shown, the browser, the caption and the commands return to those of multiple selection.
void keepCollectionMode(WinJob& w);

// "Restaurar lista": back to normal mode, List3 emptied, the file list rebuilt from the main
// directory and pattern.
void restoreList(WinJob& w);

} // namespace qb
