#pragma once
// The literal pieces of the three commands that read an archive's contents: the listing run before the
// delete, list or print window opens, the delete command and the print commands. Every blank of a piece
// belongs to the contract with the outside program.
#include "frontend/core/archivers/archiver.h"

namespace qb {

// The command whose window reads the listing.
enum class ContentsOp { Delete, List, Print };

// Listing: path + verb + archive + redirect + the listing file.
struct ContentsListingPieces {
    ContentsOp op;
    Archiver archiver;
    const char* verb;
    const char* redirect;
};

// Delete: path + verb + archive + list marker + the list file.
struct DeletePieces {
    Archiver archiver;
    const char* verb;
    const char* listMarker;
};

// Print into a file: path + fileVerb + archive + listMarker + the list file + fileRedirect + the file.
// Print to the printer: path + printerVerb + archive + listMarker + the list file + printerTail.
struct PrintPieces {
    Archiver archiver;
    const char* fileVerb;
    const char* printerVerb;
    const char* listMarker;
    const char* fileRedirect;
    const char* printerTail;
};

// The row of an archiver for each command, or nullptr where it has none.
const ContentsListingPieces* contentsListingPieces(ContentsOp op, Archiver a);
const DeletePieces* deletePieces(Archiver a);
const PrintPieces* printPieces(Archiver a);

} // namespace qb
