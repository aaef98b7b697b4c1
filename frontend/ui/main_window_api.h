#pragma once
// What the main window offers to the commands and dialogs that hang on it. The gate, the archive
// dialogs and the maintenance commands talk to WinJob only through this interface, so they can be
// tested against a small fake and added without editing the window.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace dos {
class World;
}

namespace qb {

class WinJob;

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    virtual QuillboxState& state() = 0;
    virtual dos::World& world() = 0;
    // The window dialogs use as their parent (nullptr in tests without a window).
    virtual QWidget* dialogParent() = 0;

    // Dir1: the directory shown, as a DOS path ("c:\docs" or "c:\"), as the directory list reports it.
    virtual QString dirPath() const = 0;
    virtual void setDirPath(const QString& dosPath) = 0;
    // Drive1: the entries as the drive list shows them ("c: [etiqueta]"), and the current one.
    virtual QStringList driveEntries() const = 0;
    virtual QString currentDriveEntry() const = 0;

    // List1: the file names shown (lower case), the selected ones in list order, the current index
    // (-1 right after a refill until the user clicks an entry).
    virtual QStringList list1Items() const = 0;
    virtual QList<int> list1SelectedRows() const = 0;
    virtual int list1CurrentIndex() const = 0;
    // List3: full paths collected in multiple-selection mode.
    virtual QStringList list3Items() const = 0;
    // List3's selected rows in list order and its current index (-1 when it has none); the compress
    // window takes only the selected paths while List3 has a current entry.
    virtual QList<int> list3SelectedRows() const { return {}; }
    virtual int list3CurrentIndex() const { return -1; }

    // The quick-search pattern in use ("*.*" by default).
    virtual QString searchPattern() const = 0;

    // Usar: the archivers configured, in catalogue order, and the current one.
    virtual QStringList usarEntries() const = 0;
    virtual QString usarCurrent() const = 0;
    // Makes the first entry equal to name current (compressorName follows); nothing when none matches.
    virtual void selectUsarEntry(const QString& name) = 0;

    // Panel 0 of StatusBar1.
    virtual void showStatus(const QString& text) = 0;
    // Rebuilds List1 for the current directory and pattern.
    virtual void refreshFileList() = 0;
    // Re-applies the enabled state of commands after the configuration changed.
    virtual void refreshCompressorChooser() = 0;
    // Help topic by context number.
    virtual void showHelpTopic(int contextId) = 0;

    // --- Command states and the window itself (defaults for fakes without a window) ----------------
    // The command-state operations of the window: enable by the configured programs, disable the file
    // commands when List1 is empty, switch between normal (0) and multiple-selection (1) mode.
    virtual void enableByConfiguration() {}
    virtual void disableForEmptyList() {}
    virtual void setSelectionMode(int) {}
    // The window caption.
    virtual void setCaption(const QString&) {}
    // The real window, for the few features that work on its controls directly (nullptr in fakes).
    virtual WinJob* winJob() { return nullptr; }
};

} // namespace qb
