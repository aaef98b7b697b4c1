#pragma once
// Registers the main window's commands on plain files: Información, Editar, Selección múltiple and
// the "Restaurar lista" check box.
namespace qb {

class CommandRegistry;

void registerFileCommands(CommandRegistry& registry);

} // namespace qb
