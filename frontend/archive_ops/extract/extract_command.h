#pragma once
// The command lines of the extract action and of the extract window, built from explicit inputs, and
// the member list the window shows. The window only gathers the inputs; each line is a plain
// concatenation of the decompressor's literal pieces (extract_table.h).
#include "frontend/core/archivers/extract_table.h"

#include <QString>
#include <QStringList>

namespace qb {

// The listing the extract action runs before the window opens: P + verb + A + redirection + the
// listing file (Pkunzip is handed "-@" and the listing file instead of a redirection).
QString extractListingCommand(const ExtractPieces& row, const QString& programPath, const QString& archive,
                              const QString& listingFile);

// The extract verb of a decompressor's row for the state of "Mantener estructura"; " -e " without a
// row (the window then builds nothing).
QString extractVerbFor(const ExtractPieces* row, bool keepPaths);
// The options text after a click on "Sobreescribir archivos": the overwrite switch when checked,
// one blank when unchecked (and without a row).
QString overwriteOptionFor(const ExtractPieces* row, bool overwrite);
// O with the password switch and the password appended; O unchanged without a password or for a
// decompressor without a password switch (Lha).
QString withPasswordSwitch(const ExtractPieces& row, const QString& options, const QString& password);

struct ExtractRequest {
    const ExtractPieces* row = nullptr;
    QString programPath;   // P
    QString verb;          // V
    QString archive;       // A
    QString options;       // O, the password switch already appended
    QString target;        // T, ending in "\"
    QString listFile;      // L
    bool listUsed = false; // the marked members go through L
};

// The extract command line; empty without a row.
QString buildExtractCommand(const ExtractRequest& r);

} // namespace qb
