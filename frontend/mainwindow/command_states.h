#pragma once
// Which commands of the main window are usable. Three operations set the states and the last one
// called wins: enableByConfiguration (from the configured programs), disableForEmptyList (the file
// list is empty) and setSelectionMode (normal browsing or collecting files from several directories).
// The window applies a CommandStates to its menus, toolbar and controls.
#include "frontend/core/quillbox_state.h"
#include "frontend/mainwindow/menu_table.h"

#include <array>

namespace qb {

struct CommandStates {
    // Enabled state of each menu entry, by menu and index (indexes without an entry are unused).
    std::array<std::array<bool, kMenuIndexLimit>, kMenuCount> entries{};
    // Enabled state of each drop-down menu as a whole.
    std::array<bool, kMenuCount> menus{};
    // First toolbar, buttons 0..10.
    std::array<bool, 11> toolbar1{};
    bool usar = false;
    bool drive1 = true;
    bool txtsearch = true;
    // The check mark of "&Lista de directorios".
    bool dirListChecked = false;

    bool entry(Menu m, int index) const { return entries[int(m)][index]; }
    void setEntry(Menu m, int index, bool on) { entries[int(m)][index] = on; }
    bool menu(Menu m) const { return menus[int(m)]; }
    void setMenu(Menu m, bool on) { menus[int(m)] = on; }

    // Everything enabled, no check mark: the state of a window before any of the three operations.
    static CommandStates allEnabled();
};

// Enables commands by the configured programs of the state.
void enableByConfiguration(CommandStates& c, const QuillboxState& s);
// The file list is empty: the file commands, the Edición and Utilitarios menus and toolbar buttons
// 0..9 are disabled; Configuración, Lista de directorios, Ayuda and Salir keep their state.
void disableForEmptyList(CommandStates& c);
// Mode 0: normal browsing (enableByConfiguration). Mode 1: collecting files from several directories,
// where only compressing, the select commands, Lista de directorios, Ayuda and Salir stay usable.
void setSelectionMode(CommandStates& c, const QuillboxState& s, int mode);

// The caption of the main window: "Quillbox -[C:\DOS\*.ZIP]" for a filled list, the no-files caption
// for an empty one.
inline const QString kNoFilesCaption = QStringLiteral("Quillbox -[No hay archivos seleccionados]");
QString fileListCaption(const QString& dirPath, const QString& pattern);

// The tip shown after an arrow of the spin button: step +1 (up) or -1 (down). Returns true when the
// index moved and the new tip is to be shown; at either end the index stays and nothing is shown.
bool stepTip(int& tipIndex, int step, int tipCount);

} // namespace qb
