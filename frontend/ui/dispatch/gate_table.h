#pragma once
// The gate every archive command of the main window passes: for each command its guard, the archiver
// that belongs to each archive type, the words of its two standard messages and what comes next.
// One row per command; the gate functions (gate.h) read the rows.
#include "frontend/core/catalogue.h"
#include "frontend/ui/command_registry.h"

#include <span>

namespace qb {

// When a command does nothing at all.
enum class GateGuard {
    ListEmpty,      // List1 has no entries
    NoCurrentEntry, // List1 has no current entry (right after a refill, until the user clicks)
    None,           // the command is disabled instead while the list is empty
};

// Which program carries a command out on one archive type.
struct GateRoute {
    Archiver type;     // the archive type, named by the archiver whose type it is (zip: Pkzip)
    Archiver archiver; // the archiver that carries the command out; available when it is an entry of Usar
    // A program outside Usar that carries it out instead (its settings key, "Zip2exe"), available when
    // its path is configured; nullptr for the archiver.
    const char* outsideProgram;
};

enum class GateNext {
    Listing, // list the archive first, then open the command's window
    Job,     // build and run the command's job
    Dialog,  // open the command's window
};

struct GateRow {
    Command command;
    GateGuard guard;
    bool typeToLowerCase; // the three characters are lower-cased before the look-up
    std::span<const GateRoute> routes;
    const char* actionWord; // second argument of the not-installed message
    // The extension message: badExtensionWord (with its blanks) for the standard message, otherwise
    // the command's own two lines; a row with neither shows nothing (the extract command offers its
    // decompressor choice instead).
    const char* badExtensionWord;
    const char* ownLine3;
    const char* ownLine4;
    GateNext next;
};

// The row of a command, or nullptr for a command outside the gate.
const GateRow* gateRow(Command c);

} // namespace qb
