/*
 * Works out which commands are usable by writing flags into a CommandStates, without touching the
 * window. Each operation writes just the flags it names and leaves the others as earlier calls set
 * them, so the order of calls matters. For example, enableByConfiguration can switch on again what
 * disableForEmptyList has just cleared.
 */
#include "frontend/mainwindow/command_states.h"

#include "platform/dos/dos_world.h"

namespace qb {

namespace {
// A path counts as configured when its text is not empty; the disk is not consulted.
bool set(const QString& path) {
    return !path.isEmpty();
}
} // namespace

CommandStates CommandStates::allEnabled() {
    CommandStates c;
    for (auto& menu : c.entries)
        menu.fill(true);
    c.menus.fill(true);
    c.toolbar1.fill(true);
    c.usar = true;
    return c;
}

void enableByConfiguration(CommandStates& c, const QuillboxState& s) {
    // Taken from the state as it stands, not worked out from the paths here, so it must be up to
    // date before this call.
    const bool any = s.anyCompressorConfigured;
    const bool pkunzip = set(s.pathPkunzip);
    const bool zip2exe = set(s.pathZip2exe);
    const bool rcvt = set(s.pathRcvt) && set(s.pathRcvtCfg);
    const bool rearj = set(s.pathRearj) && set(s.pathRearjCfg);

    for (int i : {1, 7, 9, 11, 13})
        c.setEntry(Menu::Archivo, i, any);
    // With only Pkunzip configured, this entry, toolbar button 1 and usar are on, while the
    // entries that depend on a compressor stay off.
    c.setEntry(Menu::Archivo, 2, any || pkunzip);
    c.setEntry(Menu::Archivo, 4, rcvt || rearj);
    c.setEntry(Menu::Archivo, 5, any || zip2exe);
    c.setEntry(Menu::Archivo, 6, any || zip2exe);
    c.setEntry(Menu::Archivo, 8, set(s.pathPkzipfix) || set(s.pathRar));
    for (int i : {12, 14, 16})
        c.setEntry(Menu::Archivo, i, true);

    c.setMenu(Menu::Edicion, any);
    c.setEntry(Menu::Edicion, 4, any);

    c.setEntry(Menu::Opcion, 1, true);
    c.setEntry(Menu::Opcion, 3, true);
    // Lista de directorios: its enabled state is left alone; the mark follows the setting.
    c.dirListChecked = s.dirListOn();

    // The menu opens on any one path, but its entries ask for more. With just pathRcvt set and no
    // pathRcvtCfg, the menu is enabled and its three entries are not.
    c.setMenu(Menu::Utilitarios, set(s.pathArjsort) || set(s.pathRcvt) || set(s.pathRearj));
    c.setEntry(Menu::Utilitarios, 1, set(s.pathArjsort) && set(s.pathArj));
    c.setEntry(Menu::Utilitarios, 2, rcvt);
    c.setEntry(Menu::Utilitarios, 3, rearj);

    c.setMenu(Menu::Ayuda, set(s.fileHelp));

    for (int i : {0, 3, 4, 6, 7, 8, 9})
        c.toolbar1[i] = any;
    c.toolbar1[1] = any || pkunzip;
    c.toolbar1[2] = any || zip2exe;
    c.toolbar1[5] = true;

    c.usar = any || pkunzip;
}

// The usar, drive1 and txtsearch flags are not written here and keep their values.
void disableForEmptyList(CommandStates& c) {
    for (int i = 0; i <= 9; ++i)
        c.toolbar1[i] = false;
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16})
        c.setEntry(Menu::Archivo, i, false);
    c.setMenu(Menu::Edicion, false);
    c.setMenu(Menu::Utilitarios, false);
}

// Any mode other than 0 counts as collecting. That branch only clears flags, so what stays usable
// depends on the earlier state. Going back to 0 recomputes from the configuration and knows
// nothing of the list, so disableForEmptyList has to follow when the list is empty.
void setSelectionMode(CommandStates& c, const QuillboxState& s, int mode) {
    c.drive1 = mode == 0;
    c.txtsearch = mode == 0;
    if (mode == 0) {
        enableByConfiguration(c, s);
        return;
    }
    for (int i : {2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16})
        c.setEntry(Menu::Archivo, i, false);
    c.setEntry(Menu::Edicion, 4, false);
    c.setEntry(Menu::Opcion, 1, false);
    c.setMenu(Menu::Utilitarios, false);
    for (int i : {1, 2, 3, 4, 5, 6, 9})
        c.toolbar1[i] = false;
}

QString fileListCaption(const QString& dirPath, const QString& pattern) {
    // A root already ends in a backslash and must not get a second one: "c:\" with "*.zip" shows
    // as C:\*.ZIP.
    const QString dir = dirPath.endsWith('\\') ? dirPath : dirPath + '\\';
    const std::string upper = dos::upper((dir + pattern).toStdString());
    return QStringLiteral("Quillbox -[") + QString::fromStdString(upper) + ']';
}

// Needs a tipCount of at least 1, since the upper end is tipCount - 1. With 5 tips, index 4 and
// step +1, next is 5, so the index stays 4 and the result is false.
bool stepTip(int& tipIndex, int step, int tipCount) {
    const int next = tipIndex + step;
    if (next > tipCount - 1) {
        tipIndex = tipCount - 1;
        return false;
    }
    if (next < 0) {
        tipIndex = 0;
        return false;
    }
    tipIndex = next;
    return true;
}

} // namespace qb
