#pragma once
// The commands of the main window. A menu entry, a toolbar button, a shortcut or a double click names
// a command; whoever implements the command registers a handler for it. A command without a handler
// does nothing, so a later feature plugs in by registering, not by editing the window.
#include <functional>
#include <map>

namespace qb {

class MainWindowApi;

enum class Command {
    // Archivo
    Compress,
    Extract,
    Convert,
    CreateExe,
    List,
    Move,
    Repair,
    Test,
    Delete,
    Edit,
    Print,
    Information,
    DirectRun,
    LastOutput, // the DOS box of the last job again
    Exit,
    // Edición
    SelectAll,
    DeselectAll,
    MultipleSelection,
    // Opción
    Configuration,
    DirectoryList,
    // Utilitarios
    Arjsort,
    Rcvt,
    Rearj,
    // Ayuda
    HelpIndex,
    HelpSearch,
    HelpOnHelp,
    HelpRequirements,
    About,
    // Toolbar 2
    RereadDrive,
    ResetSearch,
    // Start-up: rebuild the saved directory list when its setting is on (no menu entry).
    RebuildDirectoryList,
    // Toolbar 1: the user marked the "Restaurar lista" check box (leave multiple-selection mode).
    RestoreList,
};

using CommandHandler = std::function<void(MainWindowApi&)>;

class CommandRegistry {
public:
    void set(Command c, CommandHandler h) { handlers_[c] = std::move(h); }
    bool has(Command c) const { return handlers_.count(c) != 0; }
    // Runs the handler of the command; a command without a handler does nothing.
    void run(Command c, MainWindowApi& w) const {
        auto it = handlers_.find(c);
        if (it != handlers_.end() && it->second)
            it->second(w);
    }

private:
    std::map<Command, CommandHandler> handlers_;
};

} // namespace qb
