#pragma once
// The extract command of the main window (menu entry, toolbar button, double click on the file list).
#include <QString>

namespace qb {

// What the extract command says when no file of the list is selected.
extern const QString kNoArchiveSelected;

class CommandRegistry;
class MainWindowApi;

// The extract action: the decompressor of the selected file (or the user's choice for an unknown
// extension), the archive's listing, then the extract window over the listing. Nothing happens while
// the file list is empty; with no file selected one message says so.
void startExtract(MainWindowApi& w);

// Registers startExtract as the Extract command.
void registerExtractCommands(CommandRegistry& registry);

} // namespace qb
