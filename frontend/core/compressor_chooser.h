#pragma once
// The archiver chooser Usar of the main window as logic: which archivers it offers, which entry is
// selected, and whether the user must be told that no archiver is configured. The main window
// applies the result to its combo box and then calls showNoArchiverMessage when it is due.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

namespace qb {

struct CompressorChoice {
    QStringList entries;                  // configured archivers in the order of compNames
    bool anyCompressorConfigured = false; // Pkunzip alone does not count
    int selected = -1;                    // index into entries; -1 when entries is empty
    bool noArchiverMessageDue = false;    // true exactly when entries is empty
};

// Fills the chooser from the configured paths and sets s.anyCompressorConfigured. The caller
// empties Usar beforehand and shows the message once when noArchiverMessageDue is set.
CompressorChoice refreshCompressorChooser(QuillboxState& s);

// The text of the no-archiver message: its lines, each followed by CR LF.
QString noArchiverMessageText();
// Shows that message (stop icon, title "Quillbox").
void showNoArchiverMessage();

} // namespace qb
