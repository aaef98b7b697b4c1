#pragma once
// What the main window offers to the commands and dialogs that hang on it, cut into the narrow parts
// they use: every window needs the context (state, world, dialog parent, status bar, help); the gate
// and the windows that start from the selected files read the file browser; the gate and the
// configuration switch the archiver chooser; the multiple-selection window hands its collection over.
// A window takes only the parts it uses, so it can be tested against a small fake and added without
// editing the main window.
#include "frontend/core/archiver_id.h"
#include "frontend/core/quillbox_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace dos {
class World;
}

namespace qb {

class WindowContext {
public:
    virtual ~WindowContext() = default;

    virtual QuillboxState& state() = 0;
    virtual dos::World& world() = 0;
    // The window dialogs use as their parent (nullptr in tests without a window).
    virtual QWidget* dialogParent() = 0;
    // Panel 0 of StatusBar1.
    virtual void showStatus(const QString& text) = 0;
    // Help topic by context number.
    virtual void showHelpTopic(int contextId) = 0;
};

// Dir1, Drive1, List1, List3 and the quick search of the main window.
class FileBrowserView {
public:
    virtual ~FileBrowserView() = default;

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
    // List3: full paths collected in multiple-selection mode, its selected rows in list order and its
    // current index (-1 when it has none); the compress window takes only the selected paths while
    // List3 has a current entry.
    virtual QStringList list3Items() const = 0;
    virtual QList<int> list3SelectedRows() const = 0;
    virtual int list3CurrentIndex() const = 0;

    // The quick-search pattern in use ("*.*" by default).
    virtual QString searchPattern() const = 0;
    // Rebuilds List1 for the current directory and pattern.
    virtual void refreshFileList() = 0;
};

// Usar: the archivers configured, in catalogue order, and the current one.
class ArchiverChooser {
public:
    virtual ~ArchiverChooser() = default;

    // The entries as archivers: Usar's text is read here, once.
    virtual QList<Archiver> usarEntries() const = 0;
    virtual std::optional<Archiver> usarCurrent() const = 0;
    // Makes the archiver's entry current (compressorName follows); nothing when Usar does not offer it.
    virtual void selectUsarEntry(Archiver a) = 0;
    // Refills Usar and re-applies the enabled state of commands after the configuration changed.
    virtual void refreshCompressorChooser() = 0;
};

// The main window's multiple-selection mode.
class SelectionModeHost {
public:
    virtual ~SelectionModeHost() = default;

    // A non-empty collection enters multiple-selection mode with List3 holding the paths; an empty one
    // returns to normal mode with the caption of pattern (the multiple-selection window's own).
    virtual void applyCollection(const QStringList& collected, const QString& pattern) = 0;
    // "Restaurar lista": back to normal mode, List3 emptied, the file list rebuilt.
    virtual void restoreList() = 0;
};

// The whole main window as the commands of the registry receive it.
class MainWindowApi : public WindowContext,
                      public FileBrowserView,
                      public ArchiverChooser,
                      public SelectionModeHost {};

} // namespace qb
