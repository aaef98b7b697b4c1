#pragma once
// The literal pieces that the extract action and the extract window put on the command lines of the
// five decompressors, one row per decompressor. Every blank of a piece belongs to the contract with the
// outside program, so the rows show the pieces exactly as they go on the line.
#include "frontend/core/archivers/archiver.h"

#include <span>

namespace qb {

struct ExtractPieces {
    Archiver archiver; // Arj, Lha, Vex, Pkunzip, Rar
    // Listing: P + listVerb + A + listRedirect + the listing file.
    const char* listVerb;
    const char* listRedirect;
    // The extract verb with "Mantener estructura" unchecked (as the window opens) and checked.
    const char* verbFlat;
    const char* verbKeepPaths;
    bool keepPathsOffered;      // the "Mantener estructura" box is enabled
    const char* overwrite;      // "Sobreescribir archivos"
    const char* passwordSwitch; // followed directly by the password; nullptr: no password box
    // Every member: P + V + A + O + allSeparator + T.
    const char* allSeparator;
    // Marked members: P + V + A + O + listBeforeTarget + T + listMarker + L.
    const char* listBeforeTarget;
    const char* listMarker;
    bool deletesListFile;   // the window deletes L after the job
    bool showsCommandFirst; // the command is shown once by the window before the job shows it
    // The stand-in can decrypt this format's members; when false the password box stays disabled and
    // the window's note says that encrypted archives of this format cannot be extracted here.
    bool decryptsHere;
};

// The rows in the order of the decompressor choice (Arj, Lha, Vex, Pkunzip, Rar).
std::span<const ExtractPieces> extractTable();
// The row of a decompressor, or nullptr for an archiver that is no decompressor (Pkzip).
const ExtractPieces* extractPieces(Archiver a);

} // namespace qb
