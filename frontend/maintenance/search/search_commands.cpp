/*
 * Connects the configuration and directory list commands to their dialogs and to the walk that
 * rebuilds the saved list. The handlers share the window's QuillboxState, where dirListSetting
 * tells whether the list is on. The rebuild collects every name first and writes the list
 * afterwards in one call.
 */
#include "frontend/maintenance/search/search_commands.h"

#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/flistadir.h"
#include "frontend/maintenance/search/fmensaje.h"
#include "frontend/maintenance/search/fsetup.h"
#include "frontend/maintenance/search/program_search.h"
#include "frontend/maintenance/search/walk_painter.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/main_window_api.h"

namespace qb {

void registerSearchCommands(CommandRegistry& registry) {
    registry.set(Command::Configuration, runConfiguration);
    registry.set(Command::DirectoryList, runDirectoryList);
    registry.set(Command::RebuildDirectoryList, rebuildDirectoryList);
}

void runConfiguration(MainWindowApi& window) {
    fsetup dialog(window, window, window.dialogParent());
    dialog.exec();
}

void runDirectoryList(MainWindowApi& window) {
    QuillboxState& s = window.state();
    if (s.dirListOn()) {
        s.dirListSetting = kDirListOff;
    } else {
        flistadir dialog(window, window.dialogParent());
        dialog.load();
        // Only an outcome other than Accepted is handled here; after Accepted the setting stays as
        // the dialog left it.
        if (dialog.exec() != QDialog::Accepted)
            s.dirListSetting = kDirListOff;
    }
}

void rebuildDirectoryList(MainWindowApi& window) {
    fmensaje panel(window.dialogParent());
    panel.showAndPaint();
    QStringList dirs;
    {
        // The inner scope ends the hourglass before the list is written. This WalkPainter has no
        // show function, so it just lets pending events run.
        HourglassCursor hourglass;
        WalkPainter paint;
        dirs = collectDirectories(window.world(), programDriveRoot(window.state()).toStdString(),
                                  DirSuffix::None, paint);
    }
    writeDirList(window.state(), window.world(), dirs);
    panel.close();
}

} // namespace qb
