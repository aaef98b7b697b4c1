#pragma once
// Registers the Delete, List and Print commands of the main window: the gate, the archive's listing,
// then the delete, list or print window.
namespace qb {

class CommandRegistry;

void registerContentsCommands(CommandRegistry& registry);

} // namespace qb
