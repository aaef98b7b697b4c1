#pragma once
// What the quillbox program does before its main window loads: open the DOS world, put the programs
// and the help file into it, and register the commands of every feature area.
#include "frontend/app/command_line.h"
#include "frontend/ui/command_registry.h"
#include "platform/dos/dos_world.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace qb {

// Opens the DOS world named by the environment. When its directory cannot be created, shows a
// message naming it (stop icon) and returns nothing.
std::optional<dos::World> openWorldOrExplain();

// Installs the built programs (batch interpreter, editor, stand-in archivers) and the help file into
// the prefix where they are missing or out of date.
void installIntoPrefix(const dos::World& world);

// Registers the handlers of all commands; one call per feature area.
void registerAllCommands(CommandRegistry& registry);

// quillbox --extract-here: extracts each archive (host paths) beside itself with the configured
// decompressors (or the ones in C:\QUILLBOX\PROGRAMAS) and reports the outcome in one message, or on
// standard output when quiet. Returns the exit status: 0 only when every archive was extracted.
int runExtractHereCommand(dos::World& world, const QStringList& archives, bool quiet);

// The DOS locations of host files (dosLocationOf); a file no drive holds is named in a message and left out.
std::vector<DosLocation> locateFiles(const dos::World& world, const QStringList& files);

} // namespace qb
