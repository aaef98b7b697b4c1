#pragma once
// The gate every archive command of the main window passes: for each command its guard, its routes
// (the program that carries it out on each archive type), the words of its two standard messages and what
// comes next. One row per command; the gate functions (gate.h) read the rows.
#include "frontend/core/archivers/route_table.h"
#include "frontend/ui/command_registry.h"

namespace qb {

// When a command does nothing at all.
enum class GateGuard {
    ListEmpty,      // List1 has no entries
    NoCurrentEntry, // List1 has no current entry (right after a refill, until the user clicks)
    None,           // the command is disabled instead while the list is empty
};

enum class GateNext {
    Listing, // list the archive first, then open the command's window
    Job,     // build and run the command's job
    Dialog,  // open the command's window
};

struct GateRow {
    Command command;
    GateGuard guard;
    bool typeToLowerCase;   // the three characters are lower-cased before the look-up
    RouteSet routes;        // which program carries the command out on each archive type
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
