#pragma once
// WinJob: the main window of Quillbox. It holds the toolbars, the archiver chooser, the quick
// search, the tips strip, the file browser and the status bar, runs the start-up and shutdown
// sequences, and routes every menu entry, toolbar button, shortcut and double click to the command
// registry. Commands plug in by registering a handler; the window does not know them.
#include "frontend/core/quillbox_state.h"
#include "frontend/mainwindow/command_states.h"
#include "frontend/mainwindow/lock_keys.h"
#include "frontend/mainwindow/menu_table.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/main_window_api.h"

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace qb {

// The status text after a refill of the file list that left out entries whose names DOS cannot hold.
QString notShownStatusText(std::size_t count);

class DirListBox;
class DriveListBox;
class FileListBox;
class InstanceLock;
class ListBox;
class SpinButton;

class WinJob : public QMainWindow, public MainWindowApi {
    Q_OBJECT
public:
    WinJob(dos::World& world, CommandRegistry& registry, QWidget* parent = nullptr);
    ~WinJob() override;

    // The start-up sequence, run once when the window loads. Returns false when another copy of the
    // program is running (the message has been shown; the caller ends the program).
    bool load();
    // Hands over the single-instance lock when the program took it before the window existed; load()
    // then does not take it again.
    void setInstanceLock(std::unique_ptr<InstanceLock> lock);

    // --- MainWindowApi ------------------------------------------------------------------------------
    QuillboxState& state() override { return state_; }
    dos::World& world() override { return world_; }
    QWidget* dialogParent() override { return this; }
    QString dirPath() const override;
    void setDirPath(const QString& dosPath) override;
    QStringList driveEntries() const override;
    QString currentDriveEntry() const override;
    QStringList list1Items() const override;
    QList<int> list1SelectedRows() const override;
    int list1CurrentIndex() const override;
    QStringList list3Items() const override;
    QList<int> list3SelectedRows() const override;
    int list3CurrentIndex() const override;
    QString searchPattern() const override;
    QList<Archiver> usarEntries() const override;
    std::optional<Archiver> usarCurrent() const override;
    void selectUsarEntry(Archiver a) override;
    void showStatus(const QString& text) override;
    void refreshFileList() override;
    void refreshCompressorChooser() override;
    void showHelpTopic(int contextId) override;
    void applyCollection(const QStringList& collected, const QString& pattern) override;
    void restoreList() override;

    // --- Command states and the caption ---------------------------------------------------------------
    // Enable by the configured programs, disable the file commands when List1 is empty, switch
    // between normal (0) and multiple-selection (1) mode.
    void enableByConfiguration();
    void disableForEmptyList();
    void setSelectionMode(int mode);
    void setCaption(const QString& caption);

    // --- Commands -----------------------------------------------------------------------------------
    // One handler per menu: runs the entry at an index (nothing for a separator or a missing index).
    void runMenuEntry(Menu menu, int index);
    void runToolbar1(int index);
    void runToolbar2(int index);
    // Runs a command through the registry; Comprimir and Mover set compressMode first.
    void runCommand(Command c);

    void selectAllFiles();
    void deselectAllFiles();
    void rereadDrive();
    void resetSearch();
    // Quick search with the text of txtsearch (what Enter in the box does).
    void quickSearch();
    // The drive change of Drive1 (what choosing a drive does).
    void driveChanged();
    void showTip(const QString& text);
    void nextTip();
    void previousTip();

    // Help engine commands on fileHelp; failures are ignored.
    enum class HelpRequest { Index, Search, HelpOnHelp, Requirements, Quit };
    void help(HelpRequest request);
    void showAbout();
    // The "&Salir" sequence.
    void exitProgram();
    // "Ver la última salida": the DOS box of the last job, with what it showed.
    void showLastOutput();

    // The check mark of "&Lista de directorios" follows dirListSetting at every enableByConfiguration.
    const CommandStates& commandStates() const { return states_; }

    // Controls, by the names the rest of the program uses for them.
    QToolBar* ButtonBar1 = nullptr;
    QToolBar* ButtonBar2 = nullptr;
    QCheckBox* Restaurar = nullptr;
    DriveListBox* Drive1 = nullptr;
    QComboBox* Usar = nullptr;
    QComboBox* txtsearch = nullptr;
    QLabel* Label[2] = {};
    QLabel* lblsuge = nullptr;
    QLabel* Picture1 = nullptr;
    SpinButton* Spin1 = nullptr;
    DirListBox* Dir1 = nullptr;
    ListBox* List1 = nullptr;
    ListBox* List3 = nullptr;
    FileListBox* File1 = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* menu(Menu m) const { return menus_[int(m)]; }
    // The action of a menu entry (nullptr for an index without one).
    QAction* menuAction(Menu m, int index) const;
    QAction* toolbar1Action(int index) const { return toolbar1_.at(index); }
    QAction* toolbar2Action(int index) const { return toolbar2_.at(index); }
    // Shows or hides Restaurar (it sits in the toolbar, so its action carries the visibility).
    void setRestaurarVisible(bool on);
    bool restaurarVisible() const;

    // Status bar panels: 0 the message, then NUM, MAY, DES.
    QLabel* statusPanel(int index) const { return panels_.at(index); }
    // The line that names the running job (program, archive, elapsed time); hidden between jobs.
    QLabel* jobPanel() const { return jobPanel_; }
    QString statusText() const;
    // Shows a lock-key state in the three key panels.
    void showLockKeys(const LockKeys& keys);
    // The status hint of a system-menu command, applied to the message panel as the status bar asks.
    void systemMenuHighlighted(int commandId);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Registers the commands the window carries out itself: select and deselect all, re-read the
    // drive, reset the quick search, the help commands, about and exit.
    void registerOwnCommands();
    void buildMenus();
    void buildToolbars();
    void buildCentral();
    void buildStatusBar();
    void applyStates();
    void attachHostedHints();
    void dirPathChanged();
    void showEmptyList();
    // After a command that ran jobs: the browser re-read in its directory, the window active again.
    void afterJobs();
    std::filesystem::path helpHostPath() const;
    void pollLockKeys();

    dos::World& world_;
    CommandRegistry& registry_;
    QuillboxState state_;
    CommandStates states_ = CommandStates::allEnabled();
    std::unique_ptr<InstanceLock> lock_;

    std::array<QMenu*, kMenuCount> menus_{};
    std::array<std::array<QAction*, kMenuIndexLimit>, kMenuCount> entries_{};
    std::array<QAction*, 11> toolbar1_{};
    std::array<QAction*, 2> toolbar2_{};
    QAction* restaurarAction_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QTimer* lockKeyTimer_ = nullptr;
    QLabel* jobPanel_ = nullptr;
    QTimer* jobTicker_ = nullptr; // runs only while a job's program runs
    void showRunningJob();
    LockKeys lockKeys_;
    QString statusText_;

    bool started_ = false;  // the start-up passed the single-instance check
    bool loading_ = false;  // inside the start-up sequence: Dir1 changes do not refill the list yet
    bool quietDir_ = false; // a sequence refills the list itself after changing Dir1
    bool recovering_ = false;
    bool exiting_ = false;
    bool shownOnce_ = false;
};

} // namespace qb
