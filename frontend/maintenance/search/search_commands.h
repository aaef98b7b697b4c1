#pragma once
// The commands of the configuration and the saved directory list: "&Configuración",
// "&Lista de directorios" and the rebuild of the directory list at start-up.
namespace qb {

class CommandRegistry;
class MainWindowApi;

// Registers Configuration, DirectoryList and RebuildDirectoryList.
void registerSearchCommands(CommandRegistry& registry);

// "&Configuración": the configuration dialog, modal.
void runConfiguration(MainWindowApi& window);
// "&Lista de directorios", a check entry: with the mark off the directory list dialog opens and the
// mark ends as the dialog leaves it ("&Aceptar" on, anything else off); with the mark on it goes off.
// dirListSetting and the mark agree afterwards.
void runDirectoryList(MainWindowApi& window);
// Start-up with the saved list on: the "searching" panel while every directory of the program's drive
// is written to fileDirsTxt, one per line, without a trailing "\".
void rebuildDirectoryList(MainWindowApi& window);

} // namespace qb
