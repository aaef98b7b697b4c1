#pragma once
// The menus and toolbars of the main window as data. Each drop-down menu is one array of entries
// addressed by index (indexes need not be contiguous); one handler per menu dispatches on the index.
// Toolbar buttons are addressed the same way.
#include "frontend/ui/command_registry.h"

#include <optional>
#include <span>

namespace qb {

enum class Menu { Archivo, Edicion, Opcion, Utilitarios, Ayuda };
inline constexpr int kMenuCount = 5;
// One past the highest entry index of any menu.
inline constexpr int kMenuIndexLimit = 20;

struct MenuHeader {
    Menu menu;
    const char* name; // control name of the menu ("mArchivo")
    const char* caption;
    const char* description; // status text while the menu is highlighted
    int helpTopic;           // 0: none
};

struct MenuEntry {
    Menu menu;
    int index;
    const char* caption;     // "-" for a separator
    const char* shortcut;    // QKeySequence text ("Ctrl+C", "Del", "F2"); empty for none
    const char* description; // status text while the entry is highlighted; empty for none
    int helpTopic;           // context number for F1; 0: none
    std::optional<Command> command;
    bool checkable = false;

    bool separator() const { return caption[0] == '-' && caption[1] == '\0'; }
};

struct ToolButton {
    int index;
    const char* shortName; // the tooltip
    const char* hint;      // the status text while the pointer rests on the button
    Command command;
    int gapBefore; // pixels of space before the button
};

struct HostedControlHint {
    const char* control; // "Drive1", "Usar", "txtsearch"
    const char* tooltip;
    const char* hint;
};

std::span<const MenuHeader> menuHeaders();
const MenuHeader& menuHeader(Menu m);
std::span<const MenuEntry> menuEntries();
// The entry of a menu at an index, or nullptr when the menu has no entry there.
const MenuEntry* findMenuEntry(Menu m, int index);
// What choosing an entry runs: nothing for a separator or an index without an entry.
std::optional<Command> commandForMenuIndex(Menu m, int index);

std::span<const ToolButton> toolbar1Buttons();
std::span<const ToolButton> toolbar2Buttons();
std::span<const HostedControlHint> hostedControlHints();

// The status hint for a command of the window's system menu, by its 16-bit command identifier as the
// status bar passes it; nothing when the identifier leaves the hint unchanged.
std::optional<const char*> systemMenuHint(int commandId);

} // namespace qb
