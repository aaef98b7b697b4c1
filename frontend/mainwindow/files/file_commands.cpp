/*
 * Binds four commands to their handlers with lambdas that capture nothing and receive the main
 * window at each call, so the registry holds no window; three open a dialog and RestoreList calls
 * the main window directly.
 */
#include "frontend/mainwindow/files/file_commands.h"

#include "frontend/mainwindow/files/feditar.h"
#include "frontend/mainwindow/files/finfor.h"
#include "frontend/mainwindow/files/fselmul.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/main_window_api.h"

namespace qb {

void registerFileCommands(CommandRegistry& registry) {
    registry.set(Command::Information, [](MainWindowApi& w) { openInformationWindow(w); });
    registry.set(Command::Edit, [](MainWindowApi& w) { openEditWindow(w); });
    registry.set(Command::MultipleSelection, [](MainWindowApi& w) { openMultipleSelectionWindow(w); });
    registry.set(Command::RestoreList, [](MainWindowApi& w) { w.restoreList(); });
}

} // namespace qb
