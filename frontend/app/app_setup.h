#pragma once
// What the quillbox program does before its main window loads: open the DOS world, put the programs
// and the help file into it, and register the commands of every feature area.
#include "frontend/ui/command_registry.h"
#include "platform/dos/dos_world.h"

#include <optional>

namespace qb {

// Opens the DOS world named by the environment. When its directory cannot be created, shows a
// message naming it (stop icon) and returns nothing.
std::optional<dos::World> openWorldOrExplain();

// Installs the built programs (batch interpreter, editor, stand-in archivers) and the help file into
// the prefix where they are missing or out of date.
void installIntoPrefix(const dos::World& world);

// Registers the handlers of all commands; one call per feature area.
void registerAllCommands(CommandRegistry& registry);

} // namespace qb
