#pragma once
// The gate every archive command of the main window passes: for each command its guard, the archiver
// that belongs to each archive type, the words of its two standard messages and what comes next.
// One row per command; the gate functions (gate.h) read the rows.
#include "frontend/ui/command_registry.h"

#include <span>

namespace qb {

// When a command does nothing at all.
enum class GateGuard {
    ListEmpty,      // List1 has no entries
    NoCurrentEntry, // List1 has no current entry (right after a refill, until the user clicks)
    None,           // the command is disabled instead while the list is empty
};

// How the availability of the archiver is tested.
enum class Availability {
    Usar,           // the archiver is an entry of Usar
    PathConfigured, // the program path is configured (programs that are not in Usar)
};

struct GateRoute {
    const char* type;     // archive type: the last three characters of the name
    const char* archiver; // program name as in Usar and in the settings keys
    Availability test;
};

enum class GateNext {
    Listing, // list the archive first, then open the command's window
    Job,     // build and run the command's job
    Dialog,  // open the command's window
};

struct GateRow {
    Command command;
    GateGuard guard;
    bool typeToLowerCase; // the three characters are lower-cased before the lookup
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
