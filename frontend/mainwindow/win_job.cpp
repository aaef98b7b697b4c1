/*
 * Runs the main window: it builds the menus, toolbars, browser and status bar, and turns clicks
 * into commands that a registry executes. Those clicks meet in runCommand, which runs the handler
 * and, when a job was started, rereads the browser through afterJobs. Directory changes meet in
 * refreshFileList, which fills File1, copies its names to List1 and moves the current directory of
 * the DOS world along. The flags loading_, quietDir_ and recovering_ keep that path from running
 * more often than needed. Settings are saved and work files deleted at exit only after load() has
 * taken the instance lock.
 */
#include "frontend/mainwindow/win_job.h"

#include "frontend/core/archivers/archiver.h"
#include "frontend/core/compressor_chooser.h"
#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "frontend/core/settings.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/work_files.h"
#include "frontend/mainwindow/multi_dir_mode.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/welcome_about.h"
#include "frontend/resources/icons.h"
#include "frontend/ui/widgets/dialog.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/enter_key.h"
#include "frontend/ui/widgets/file_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/spin_button.h"
#include "platform/dos/dos_world.h"
#include "platform/help/help_viewer.h"
#include "platform/task/dos_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const QString kListo = QStringLiteral("Listo");
const QString kWait = QStringLiteral("Espere un momento .... ");
const QString kAllFiles = QStringLiteral("*.*");

} // namespace

// The build order matters. The build methods fill the tables of actions, lists and panels that the
// rest of the class uses directly, and the pollLockKeys call at the end already writes to the
// panels made by buildStatusBar. Settings and the first directory are left to load().
WinJob::WinJob(dos::World& world, CommandRegistry& registry, QWidget* parent)
    : QMainWindow(parent), world_(world), registry_(registry) {
    setObjectName(QStringLiteral("WinJob"));
    setWindowTitle(QStringLiteral("Quillbox"));
    setWindowIcon(programIcon());
    registerOwnCommands();
    buildMenus();
    buildToolbars();
    buildCentral();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    // F1 in every dialog opens the program's help file at the dialog's topic.
    setHelpHandler([this](QWidget* owner, int context) {
        // The path is worked out at each request, so a help file name put into state_ after
        // construction is honoured. An empty path opens nothing.
        const auto file = helpHostPath();
        if (!file.empty())
            HelpEngine::instance().winHelp(owner ? owner : this, file, HelpCommand::Context, context);
    });

    lockKeyTimer_ = new QTimer(this);
    lockKeyTimer_->setInterval(250);
    connect(lockKeyTimer_, &QTimer::timeout, this, &WinJob::pollLockKeys);
    lockKeyTimer_->start();
    // The first poll is made by hand, since the timer would leave the panels unset for its first
    // 250 ms.
    pollLockKeys();
}

// Both callbacks capture this window. They are dropped first, so that neither a job change nor F1
// in a dialog can call into a window that is being destroyed.
WinJob::~WinJob() {
    state_.jobStateChanged = {};
    setHelpHandler({});
}

// Takes ownership of a lock obtained elsewhere. It has to be called before load(), which asks for
// a lock of its own only when none is held.
void WinJob::setInstanceLock(std::unique_ptr<InstanceLock> lock) {
    lock_ = std::move(lock);
}

// --- Construction -------------------------------------------------------------------------------------

void WinJob::buildMenus() {
    // The headers come first because the second loop looks up each entry's menu in menus_. The
    // event filter lets eventFilter see F1 while a menu is open.
    for (const MenuHeader& h : menuHeaders()) {
        QMenu* m = menuBar()->addMenu(u(h.caption));
        m->setObjectName(QString::fromLatin1(h.name));
        m->menuAction()->setStatusTip(u(h.description));
        m->installEventFilter(this);
        menus_[int(h.menu)] = m;
    }
    for (const MenuEntry& e : menuEntries()) {
        QMenu* m = menus_[int(e.menu)];
        QAction* a = nullptr;
        if (e.separator()) {
            a = m->addSeparator();
        } else {
            a = m->addAction(u(e.caption));
            a->setStatusTip(u(e.description));
            if (e.shortcut[0] != '\0')
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setCheckable(e.checkable);
            // The shortcut runs the entry from the main window without opening the menu.
            addAction(a);
            // The lambda keeps copies of menu and index, because the loop reference e is gone by
            // the time the action is triggered.
            const Menu menu = e.menu;
            const int index = e.index;
            connect(a, &QAction::triggered, this, [this, menu, index] { runMenuEntry(menu, index); });
        }
        // The index travels with the action, so eventFilter can find the table entry of a
        // highlighted action again. Separators are stored in entries_ as well, which keeps its
        // slots in step with the table's own indexes.
        a->setData(e.index);
        entries_[int(e.menu)][e.index] = a;
    }
}

void WinJob::buildToolbars() {
    ButtonBar1 = addToolBar(QStringLiteral("ButtonBar1"));
    ButtonBar1->setObjectName(QStringLiteral("ButtonBar1"));
    ButtonBar1->setMovable(false);
    ButtonBar1->setIconSize(QSize(kToolbarBitmapWidth, kToolbarBitmapHeight));
    for (const ToolButton& b : toolbar1Buttons()) {
        // A toolbar has no spacing for single buttons, so an empty widget of fixed width makes the
        // gap.
        if (b.gapBefore > 0) {
            auto* gap = new QWidget(ButtonBar1);
            gap->setFixedWidth(b.gapBefore);
            ButtonBar1->addWidget(gap);
        }
        QAction* a = ButtonBar1->addAction(QIcon(toolbar1Bitmap(b.index)), u(b.shortName));
        a->setToolTip(u(b.shortName));
        a->setStatusTip(u(b.hint));
        const int index = b.index;
        connect(a, &QAction::triggered, this, [this, index] { runToolbar1(index); });
        toolbar1_[b.index] = a;
    }
    auto* stretch = new QWidget(ButtonBar1);
    // The expanding widget takes up the free width and pushes the check box to the right end of
    // the bar.
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ButtonBar1->addWidget(stretch);
    Restaurar = new QCheckBox(QStringLiteral("Restaurar lista"), ButtonBar1);
    Restaurar->setObjectName(QStringLiteral("Restaurar"));
    // A toolbar shows and hides a hosted widget through the action that addWidget returns. The
    // action is kept for setRestaurarVisible, as hiding the check box itself would not work
    // reliably.
    restaurarAction_ = ButtonBar1->addWidget(Restaurar);
    restaurarAction_->setVisible(false);
    // Marking the box by hand ends multiple-selection mode; unmarking it does nothing.
    connect(Restaurar, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            runCommand(Command::RestoreList);
    });

    addToolBarBreak();
    ButtonBar2 = addToolBar(QStringLiteral("ButtonBar2"));
    ButtonBar2->setObjectName(QStringLiteral("ButtonBar2"));
    ButtonBar2->setMovable(false);
    ButtonBar2->setIconSize(QSize(kToolbarBitmapWidth, kToolbarBitmapHeight));

    // The hosted controls sit at fixed places so that the two buttons start 580 pixels from the
    // bar's left edge.
    auto* strip = new QWidget(ButtonBar2);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(6);
    Drive1 = new DriveListBox(strip);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setFixedWidth(150);
    Label[0] = new QLabel(QStringLiteral("Usar"), strip);
    Usar = new QComboBox(strip);
    Usar->setObjectName(QStringLiteral("Usar"));
    Usar->setEditable(false);
    Usar->setFixedWidth(100);
    Label[1] = new QLabel(u("Búsqueda rápida"), strip);
    txtsearch = new QComboBox(strip);
    txtsearch->setObjectName(QStringLiteral("txtsearch"));
    txtsearch->setEditable(true);
    // With NoInsert the box does not add typed text by itself; quickSearch adds a pattern once it
    // has matched a file.
    txtsearch->setInsertPolicy(QComboBox::NoInsert);
    txtsearch->setEditText(kAllFiles);
    // Adds up everything left of txtsearch: margin, controls and the spacing of 6 after each. The
    // fixed parts make 278, so labels of 130 pixels together give 408 and leave 580 - 408 - 6 =
    // 166 for the box. Once the labels pass 216 pixels the minimum of 80 applies. A change to the
    // margins, spacing or widths set above must be repeated in this sum.
    const int used =
        4 + 150 + 6 + Label[0]->sizeHint().width() + 6 + 100 + 6 + Label[1]->sizeHint().width() + 6;
    txtsearch->setFixedWidth(std::max(80, 580 - used - 6));
    for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Label[0], Usar, Label[1], txtsearch})
        row->addWidget(w);
    strip->setFixedWidth(580);
    ButtonBar2->addWidget(strip);
    for (const ToolButton& b : toolbar2Buttons()) {
        QAction* a = ButtonBar2->addAction(QIcon(toolbar2Bitmap(b.index)), u(b.shortName));
        a->setToolTip(u(b.shortName));
        a->setStatusTip(u(b.hint));
        const int index = b.index;
        connect(a, &QAction::triggered, this, [this, index] { runToolbar2(index); });
        toolbar2_[b.index] = a;
    }

    // The world is set before the signal is connected. driveChanged() works on Dir1, which does
    // not exist until buildCentral has run, so no signal may reach it from here.
    Drive1->setWorld(&world_);
    connect(Drive1, &DriveListBox::driveChanged, this, [this] { driveChanged(); });
    // Any index change, by the user or by code that refills the box, rewrites
    // state_.compressorName. Code that refills Usar therefore reads usarCurrent() again at the
    // end.
    connect(Usar, &QComboBox::currentIndexChanged, this,
            [this](int) { state_.compressorName = usarCurrent(); });
    // Enter in the quick-search box runs the search and goes no further. The keyboard focus is on
    // the combo box (its line edit is the focus proxy's inside), so the filter sits on both.
    for (QWidget* box : {static_cast<QWidget*>(txtsearch), static_cast<QWidget*>(txtsearch->lineEdit())})
        onEnterKey(box, [this] {
            quickSearch();
            return true;
        });
}

void WinJob::buildCentral() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    // Tips strip: the program icon, the tip and the spin button at the right end.
    auto* tips = new QFrame(central);
    tips->setObjectName(QStringLiteral("Panel3D0"));
    tips->setFrameShape(QFrame::StyledPanel);
    tips->setFrameShadow(QFrame::Raised);
    auto* th = new QHBoxLayout(tips);
    th->setContentsMargins(4, 2, 4, 2);
    Picture1 = new QLabel(tips);
    Picture1->setPixmap(programPixmap());
    Picture1->setFixedSize(32, 32);
    lblsuge = new QLabel(tips);
    lblsuge->setObjectName(QStringLiteral("lblsuge"));
    lblsuge->setWordWrap(true);
    Spin1 = new SpinButton(tips);
    Spin1->setObjectName(QStringLiteral("Spin1"));
    th->addWidget(Picture1);
    th->addWidget(lblsuge, 1);
    th->addWidget(Spin1);
    v->addWidget(tips);
    // Up goes forward through the tips and down goes back.
    connect(Spin1, &SpinButton::spinUp, this, &WinJob::nextTip);
    connect(Spin1, &SpinButton::spinDown, this, &WinJob::previousTip);

    // Browser: the directory list and the file list side by side; List3 covers both in
    // multiple-selection mode.
    auto* browser = new QFrame(central);
    browser->setObjectName(QStringLiteral("Panel3D1"));
    browser->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(browser);
    grid->setContentsMargins(2, 2, 2, 2);
    auto* normal = new QWidget(browser);
    auto* h = new QHBoxLayout(normal);
    h->setContentsMargins(0, 0, 0, 0);
    Dir1 = new DirListBox(normal);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setWorld(&world_);
    List1 = new ListBox(normal);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setColumns(5);
    h->addWidget(Dir1, 1);
    h->addWidget(List1, 3);
    List3 = new ListBox(browser);
    List3->setObjectName(QStringLiteral("List3"));
    List3->hide();
    // File1 stays hidden and is in no layout. It serves as the data source that reads and filters
    // the directory; refreshFileList copies its names to List1, which is what the user sees.
    File1 = new FileListBox(browser);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setWorld(&world_);
    File1->hide();
    // Both widgets share cell 0,0, so List3 can take the place of the normal browser without a
    // change to the layout.
    grid->addWidget(normal, 0, 0);
    grid->addWidget(List3, 0, 0);
    v->addWidget(browser, 1);
    setCentralWidget(central);

    connect(Dir1, &DirListBox::pathChanged, this, [this] { dirPathChanged(); });
    connect(List1, &ListBox::entryDoubleClicked, this, [this](int) { runCommand(Command::Extract); });
}

void WinJob::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    panels_[0] = new QLabel(bar);
    bar->addWidget(panels_[0], 1);
    const char* keys[] = {"NUM", "MAY", "DES"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromLatin1(keys[i]), bar);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // The minimum width is measured on the same text for all three panels, so they line up
        // whatever their own caption is.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("MAY")) + 12);
        bar->addPermanentWidget(l);
        // Slot 0 is the message panel, so the indicators take 1 to 3 in the order NUM, MAY, DES.
        // showLockKeys relies on that order.
        panels_[i + 1] = l;
    }
    jobPanel_ = new QLabel(bar);
    jobPanel_->setObjectName(QStringLiteral("JobPanel"));
    jobPanel_->setFrameShape(QFrame::Panel);
    jobPanel_->setFrameShadow(QFrame::Sunken);
    jobPanel_->hide();
    bar->insertPermanentWidget(0, jobPanel_);
    // The elapsed time moves once a second while a job's program runs; between jobs nothing ticks.
    jobTicker_ = new QTimer(this);
    jobTicker_->setInterval(1000);
    connect(jobTicker_, &QTimer::timeout, this, &WinJob::showRunningJob);
    // An empty runningCommand means that no job is running, so the code that changes it has to do
    // so before calling this. The panel is redrawn at once as well, since the first tick comes a
    // full second later.
    state_.jobStateChanged = [this] {
        if (state_.runningCommand.isEmpty())
            jobTicker_->stop();
        else
            jobTicker_->start();
        showRunningJob();
    };
}

void WinJob::showRunningJob() {
    if (state_.runningCommand.isEmpty()) {
        jobPanel_->hide();
        jobPanel_->clear();
        return;
    }
    // The elapsed time is worked out afresh from the start time on each tick, so late or missed
    // ticks do not add up to an error. A start at 10000 ms seen at 75000 ms gives 65000 ms.
    jobPanel_->setText(
        runningJobLine(state_.runningCommand, QDateTime::currentMSecsSinceEpoch() - state_.runningSinceMs));
    jobPanel_->show();
}

// --- Start-up and shutdown ------------------------------------------------------------------------------

bool WinJob::load() {
    // The 3-D look of the dialogs comes from the Qt style; there is nothing to register.
    if (!lock_)
        lock_ = checkSingleInstance(world_.prefix());
    // Giving up here leaves started_ false, so a later close neither saves settings nor deletes
    // work files.
    if (!lock_)
        return false;
    started_ = true;
    // While this is set dirPathChanged returns at once. The steps below may move Dir1 without
    // reading the file list, which is filled once at the end.
    loading_ = true;

    // From here on a failing step leaves its value empty and the sequence goes on.
    initGlobals(state_, defaultAppDir());

    // The root of the current drive becomes the current directory and Dir1 shows it.
    const QString root = QString(QChar(world_.currentDrive())) + QStringLiteral(":\\");
    world_.changeDir(root.toStdString());
    Dir1->setPath(root);
    Drive1->setDrive(root);

    state_.tipIndex = 0;
    if (!state_.tipTexts.isEmpty())
        showTip(state_.tipTexts.at(0));
    state_.compressorName = usarCurrent();

    state_.driveTable.clear();
    // Keeps the drive part of each entry in lower case: an entry that begins with "C:" is stored
    // as "c:".
    for (const QString& entry : Drive1->entries())
        state_.driveTable.append(entry.left(2).toLower());

    // Probe of the help file: read its size, create nothing.
    {
        std::error_code ec;
        const auto file = helpHostPath();
        // The error_code overloads report a failure without throwing. file_size returns the
        // largest possible value on failure, which would pass the test for more than zero, so ec
        // has to be looked at last.
        if (!file.empty() && std::filesystem::is_regular_file(file, ec) &&
            std::filesystem::file_size(file, ec) > 0 && !ec) {
            states_.setMenu(Menu::Ayuda, true);
            applyStates();
        }
    }

    const CompressorChoice choice = loadSettings(state_, settingsFilePath(world_));
    Usar->clear();
    Usar->addItems(choice.entries);
    // Filling the box already fires its index handler and may select the first entry. The stored
    // choice is therefore applied after the entries are in, and compressorName is read once more
    // from what the box finally shows.
    enableByConfiguration();
    if (choice.selected >= 0)
        Usar->setCurrentIndex(choice.selected);
    state_.compressorName = usarCurrent();
    if (choice.noArchiverMessageDue)
        showNoArchiverMessage();

    // This runs after loadSettings, so the setting tested is the loaded one.
    if (state_.dirListOn())
        registry_.run(Command::RebuildDirectoryList, *this);

    attachHostedHints();

    {
        fbienve welcome(this);
        // exec() blocks until the welcome window is closed. The file list is read only after that,
        // with loading_ cleared.
        welcome.exec();
    }

    loading_ = false;
    refreshFileList();
    return true;
}

// Finds the controls by object name, so the names in the hint table must equal those given with
// setObjectName in the build methods. A name that is not found is skipped. The status tips reach
// the message panel through event().
void WinJob::attachHostedHints() {
    for (const HostedControlHint& h : hostedControlHints()) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(h.control));
        if (!w)
            continue;
        w->setToolTip(u(h.tooltip));
        w->setStatusTip(u(h.hint));
    }
}

// Ends the program from the Exit command. The settings are saved before anything is torn down, and
// the events already queued are delivered before the window closes.
void WinJob::exitProgram() {
    if (started_) {
        saveSettings(state_, settingsFilePath(world_));
        help(HelpRequest::Quit);
        deleteWorkFiles(state_, world_);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Set before close(), so that closeEvent does not save and delete a second time. It also keeps
    // runCommand from calling afterJobs on a window that is going away.
    exiting_ = true;
    close();
    QCoreApplication::quit();
}

// Reached from the frame's close button as well as from exitProgram. In the first case the saving
// and cleaning happens here, and exiting_ makes sure that it happens once.
void WinJob::closeEvent(QCloseEvent* e) {
    if (started_ && !exiting_) {
        saveSettings(state_, settingsFilePath(world_));
        deleteWorkFiles(state_, world_);
        exiting_ = true;
    }
    // Released on each way out, even when load() failed, so the lock does not outlast the open
    // window.
    lock_.reset();
    e->accept();
}

// --- Command states -------------------------------------------------------------------------------------

void WinJob::applyStates() {
    for (const MenuEntry& e : menuEntries()) {
        if (e.separator())
            continue;
        // Lista de directorios keeps its enabled state through all three operations.
        if (e.menu == Menu::Opcion && e.index == 2) {
            entries_[int(e.menu)][e.index]->setChecked(state_.dirListOn());
            continue;
        }
        // An entry of a disabled menu cannot be reached, not even by its shortcut.
        entries_[int(e.menu)][e.index]->setEnabled(states_.entry(e.menu, e.index) && states_.menu(e.menu));
    }
    for (int m = 0; m < kMenuCount; ++m)
        menus_[m]->menuAction()->setEnabled(states_.menus[m]);
    for (int i = 0; i < 11; ++i)
        toolbar1_[i]->setEnabled(states_.toolbar1[i]);
    Usar->setEnabled(states_.usar);
    Drive1->setEnabled(states_.drive1);
    txtsearch->setEnabled(states_.txtsearch);
}

void WinJob::enableByConfiguration() {
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // function of the same name in the namespace.
    qb::enableByConfiguration(states_, state_);
    applyStates();
}

void WinJob::disableForEmptyList() {
    // Callers need not test the list first, because the call does nothing while List1 still has
    // entries.
    if (List1->count() != 0)
        return;
    setCaption(kNoFilesCaption);
    qb::disableForEmptyList(states_);
    applyStates();
}

void WinJob::setSelectionMode(int mode) {
    qb::setSelectionMode(states_, state_, mode);
    applyStates();
}

void WinJob::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void WinJob::refreshCompressorChooser() {
    // Clearing the box fires its index handler, so state_.compressorName is already rewritten when
    // the new choice is worked out. The assignment near the end sets it from the entry finally
    // shown.
    Usar->clear();
    const CompressorChoice choice = qb::refreshCompressorChooser(state_);
    Usar->addItems(choice.entries);
    enableByConfiguration();
    if (choice.selected >= 0)
        Usar->setCurrentIndex(choice.selected);
    state_.compressorName = usarCurrent();
    if (choice.noArchiverMessageDue)
        showNoArchiverMessage();
}

// --- File browser ---------------------------------------------------------------------------------------

void WinJob::dirPathChanged() {
    // Callers that set quietDir_ move Dir1 themselves and then call refreshFileList once; without
    // the flag the same directory would be read twice.
    if (loading_ || quietDir_)
        return;
    refreshFileList();
}

// Shows the directory of Dir1 in List1. An empty path, a failed read and a failed change of
// directory all go to recover, before List1 is touched.
void WinJob::refreshFileList() {
    const QString dir = Dir1->path();
    auto recover = [this] {
        // The directory cannot be read: go back to the program directory once; when that fails too,
        // show an empty list rather than trying again.
        if (recovering_ || state_.appDir.isEmpty()) {
            showEmptyList();
            return;
        }
        // recovering_ limits this to one retry. The nested refreshFileList may fail too, but its
        // own recover then finds the flag set and shows an empty list, so the recursion ends at
        // the second level. quietDir_ covers only the move of Dir1, as the refresh is called by
        // hand.
        recovering_ = true;
        quietDir_ = true;
        const dos::Err e = Dir1->setPath(state_.appDir);
        quietDir_ = false;
        if (e == dos::Err::None)
            refreshFileList();
        else
            showEmptyList();
        recovering_ = false;
    };
    if (dir.isEmpty()) {
        recover();
        return;
    }
    // The tree has just read the directory to find its subdirectories; the list takes that listing
    // instead of reading the directory a second time.
    const std::optional<dos::NameList> listing = Dir1->takeListing(dir);
    if ((listing ? File1->setPath(dir, *listing) : File1->setPath(dir)) != dos::Err::None) {
        recover();
        return;
    }
    // The program's current drive and directory follow Dir1, so DOS jobs start there.
    world_.setCurrentDrive(dir.at(0).toUpper().toLatin1());
    // The drive letter is taken from the first character of the path, so dir has to be an absolute
    // DOS path such as "D:\DATOS".
    if (world_.changeDir(dir.toStdString()) != dos::Err::None) {
        recover();
        return;
    }

    List1->setEnabled(true);
    List1->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showStatus(kWait);
    List1->setItems(File1->items());
    QApplication::restoreOverrideCursor();
    showStatus(File1->notDosNames() > 0 ? notShownStatusText(File1->notDosNames()) : kListo);
    List1->setListIndex(-1);

    // A list with files starts with its first row selected and with the commands enabled again,
    // which undoes an earlier disableForEmptyList. An empty list gets its caption and its disabled
    // commands from that method.
    if (List1->count() > 0) {
        setCaption(fileListCaption(dir, File1->pattern()));
        List1->setSelected(0, true);
        enableByConfiguration();
    } else {
        disableForEmptyList();
    }
    // Going back to all files makes sense only while another pattern is in force, so "*.*" turns
    // the button off.
    toolbar2_[1]->setEnabled(File1->pattern() != kAllFiles);
}

// One entry needs its own wording; 3 gives the plural text with the number in it. refreshFileList
// asks for this text only when the count is above zero.
QString notShownStatusText(std::size_t count) {
    return count == 1
               ? QStringLiteral(
                     "Listo. 1 entrada de este directorio no se muestra: su nombre no es válido en DOS.")
               : QStringLiteral("Listo. %1 entradas de este directorio no se muestran: sus nombres no son "
                                "válidos en DOS.")
                     .arg(count);
}

void WinJob::showEmptyList() {
    // The list is cleared first, because disableForEmptyList acts only on a count of zero. File1
    // keeps its pattern, so the button still follows it.
    List1->clear();
    QApplication::restoreOverrideCursor();
    showStatus(kListo);
    disableForEmptyList();
    toolbar2_[1]->setEnabled(File1->pattern() != kAllFiles);
}

void WinJob::driveChanged() {
    const QString drive = Drive1->driveLetter();
    if (drive.isEmpty())
        return;
    // When the chosen drive cannot be read the user is told, and the drive box goes back to the
    // program's drive: "D:\QB" gives "D:", and an unknown program directory gives "c:".
    if (Dir1->setPath(drive) == dos::Err::None)
        return;
    showDriveNotReady(drive);
    const QString programDrive = state_.appDir.isEmpty() ? QStringLiteral("c:") : state_.appDir.left(2);
    Drive1->setDrive(programDrive);
}

void WinJob::rereadDrive() {
    File1->refresh();
    // The drive list, the drive and the tree are all refreshed under quietDir_, so the file list
    // is rebuilt once at the end and not after each step.
    quietDir_ = true;
    Drive1->refreshDrives();
    driveChanged();
    Dir1->refresh();
    quietDir_ = false;
    refreshFileList();
}

void WinJob::afterJobs() {
    // What the user had selected stays selected where those files are still there: the next command
    // works on the same files (Listar, then Imprimir on the same archive).
    const QStringList selected = List1->selectedItems();
    const int current = List1->listIndex();
    const QString currentName = current >= 0 ? List1->item(current) : QString();
    // A job may have added, moved or deleted files and directories: the tree and the list are read
    // again, in the directory the user was browsing.
    File1->refresh();
    quietDir_ = true;
    Dir1->refresh();
    quietDir_ = false;
    refreshFileList();
    QList<int> rows;
    const QStringList& items = List1->items();
    for (int i = 0; i < items.size(); ++i)
        if (selected.contains(items.at(i)))
            rows.append(i);
    // If none of the files is left, the first row selected by refreshFileList stays selected.
    // Otherwise that default is removed first, or the next command would also work on a file the
    // user had not chosen.
    if (!rows.isEmpty()) {
        List1->deselectAllEntries();
        for (int row : rows)
            List1->setSelected(row, true);
        const qsizetype at = items.indexOf(currentName);
        // The current row follows its name. If A.ARJ and B.ARJ were selected with B.ARJ current
        // and the job deleted B.ARJ, the current row becomes that of A.ARJ.
        List1->setListIndex(at >= 0 ? static_cast<int>(at) : rows.front());
    }
    keepCollectionMode(*this);
    // The window comes to the front only when no modal dialog is open, so that it does not take
    // the focus from one.
    if (!QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
}

// Puts the pattern back in both places, the box and File1, since neither follows the other.
// driveChanged() then sends Dir1 to the drive selected in Drive1, with the reread held back until
// the end.
void WinJob::resetSearch() {
    txtsearch->setEditText(kAllFiles);
    File1->setPattern(kAllFiles);
    quietDir_ = true;
    driveChanged();
    quietDir_ = false;
    refreshFileList();
}

void WinJob::quickSearch() {
    const QString pattern = txtsearch->currentText();
    File1->setPattern(pattern);
    refreshFileList();
    if (List1->count() == 0) {
        disableForEmptyList();
    } else {
        enableByConfiguration();
        // Only a pattern that found files enters the drop-down list. One without a match stays in
        // the edit field and is not remembered.
        txtsearch->addItem(pattern);
    }
}

void WinJob::selectAllFiles() {
    // In multiple-selection mode List3 covers the browser, so the command has to work on the list
    // the user can see.
    ListBox* target = state_.multiDirMode ? List3 : List1;
    target->selectRange(0, target->count() - 1);
    target->setListIndex(-1);
}

void WinJob::deselectAllFiles() {
    ListBox* target = state_.multiDirMode ? List3 : List1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    target->deselectAllEntries();
    target->setListIndex(-1);
    QApplication::restoreOverrideCursor();
}

void WinJob::showTip(const QString& text) {
    lblsuge->setText(text);
}

void WinJob::nextTip() {
    // stepTip moves tipIndex itself and reports whether there is a tip to show. The text is looked
    // up only then, so an index is not used on its own word.
    if (stepTip(state_.tipIndex, +1, int(state_.tipTexts.size())))
        showTip(state_.tipTexts.at(state_.tipIndex));
}

void WinJob::previousTip() {
    if (stepTip(state_.tipIndex, -1, int(state_.tipTexts.size())))
        showTip(state_.tipTexts.at(state_.tipIndex));
}

// --- Commands -------------------------------------------------------------------------------------------

void WinJob::runMenuEntry(Menu menu, int index) {
    if (menu == Menu::Opcion && index == 2) {
        // The mark shows the setting, not the click: the handler changes the setting.
        if (QAction* a = menuAction(menu, index))
            a->setChecked(state_.dirListOn());
    }
    if (const auto c = commandForMenuIndex(menu, index))
        runCommand(*c);
}

void WinJob::runToolbar1(int index) {
    // Searches by the index field and not by position, so the order of the table does not matter
    // here. An index that is not in the table runs nothing.
    for (const ToolButton& b : toolbar1Buttons())
        if (b.index == index) {
            runCommand(b.command);
            return;
        }
}

void WinJob::runToolbar2(int index) {
    for (const ToolButton& b : toolbar2Buttons())
        if (b.index == index) {
            runCommand(b.command);
            return;
        }
}

void WinJob::runCommand(Command c) {
    // The mode has to be set before the handler runs. Other commands leave it as the last Compress
    // or Move set it.
    if (c == Command::Compress)
        state_.compressMode = true;
    else if (c == Command::Move)
        state_.compressMode = false;
    // Comparing the counter before and after shows whether this command started a job. Commands
    // that started none leave the browser and its selection as they are.
    const int jobsBefore = state_.jobsStarted;
    registry_.run(c, *this);
    if (state_.jobsStarted != jobsBefore && !exiting_)
        afterJobs();
    // A command may have changed the directory-list setting; the check mark always shows it.
    if (QAction* a = menuAction(Menu::Opcion, 2))
        a->setChecked(state_.dirListOn());
}

// Turns the DOS name of the help file into a host path. With no name in state_ and a program
// directory of "C:\QB" it looks for "C:\QB\quillbox.hlp". An empty path means that the name could
// not be mapped to the host.
std::filesystem::path WinJob::helpHostPath() const {
    const QString name =
        state_.fileHelp.isEmpty() ? defaultAppDir() + QStringLiteral("\\quillbox.hlp") : state_.fileHelp;
    auto host = world_.toHost(name.toStdString());
    return host ? host.value() : std::filesystem::path();
}

// Passes each kind of request to the help engine under its own command. HelpOnHelp names no file,
// because it is not about the program's own help.
void WinJob::help(HelpRequest request) {
    const auto file = helpHostPath();
    HelpEngine& engine = HelpEngine::instance();
    switch (request) {
    case HelpRequest::Index:
        engine.winHelp(this, file, HelpCommand::Context, 1);
        break;
    case HelpRequest::Search:
        engine.winHelp(this, file, HelpCommand::PartialKey, 0, QString());
        break;
    case HelpRequest::HelpOnHelp:
        engine.winHelp(this, {}, HelpCommand::HelpOnHelp);
        break;
    case HelpRequest::Requirements:
        engine.winHelp(this, file, HelpCommand::Key, 0, QStringLiteral("Requerimientos"));
        break;
    case HelpRequest::Quit:
        engine.winHelp(this, file, HelpCommand::Quit);
        break;
    }
}

void WinJob::showHelpTopic(int contextId) {
    HelpEngine::instance().winHelp(this, helpHostPath(), HelpCommand::Context, contextId);
}

void WinJob::showAbout() {
    facerca about(this);
    about.exec();
}

// --- Status bar -----------------------------------------------------------------------------------------

void WinJob::showStatus(const QString& text) {
    // Keeps the text apart from the panel, so event() can bring it back after a hint has covered
    // it. Hints write to the panel only.
    statusText_ = text;
    panels_[0]->setText(text);
}

// Returns what the panel shows at the moment, which may be a hint and not the last text given to
// showStatus.
QString WinJob::statusText() const {
    return panels_[0]->text();
}

void WinJob::systemMenuHighlighted(int commandId) {
    if (const auto hint = systemMenuHint(commandId))
        panels_[0]->setText(u(*hint));
}

void WinJob::showLockKeys(const LockKeys& keys) {
    lockKeys_ = keys;
    panels_[1]->setEnabled(keys.num);
    panels_[2]->setEnabled(keys.caps);
    panels_[3]->setEnabled(keys.scroll);
}

void WinJob::pollLockKeys() {
    // Without a reading the remembered state is shown again, so the toggles made by keyPressEvent
    // survive the next tick of the timer.
    if (const auto keys = queryLockKeys())
        showLockKeys(*keys);
    else
        showLockKeys(lockKeys_);
}

bool WinJob::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Menu descriptions and toolbar hints go to the message panel; when the pointer leaves, the
        // last status text comes back.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        panels_[0]->setText(tip.isEmpty() ? statusText_ : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void WinJob::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first showing sets the text. Later ones, after the window was hidden, must not
    // overwrite a status that is still of use.
    if (!shownOnce_) {
        shownOnce_ = true;
        showStatus(kListo);
    }
}

void WinJob::keyPressEvent(QKeyEvent* e) {
    // Without a reading of the keyboard indicators, the lock keys toggle what the panels show.
    if (!queryLockKeys()) {
        LockKeys k = lockKeys_;
        if (e->key() == Qt::Key_NumLock)
            k.num = !k.num;
        else if (e->key() == Qt::Key_CapsLock)
            k.caps = !k.caps;
        else if (e->key() == Qt::Key_ScrollLock)
            k.scroll = !k.scroll;
        // The toggled copy becomes the remembered state through showLockKeys, and pollLockKeys
        // then goes on showing it.
        showLockKeys(k);
    }
    QMainWindow::keyPressEvent(e);
}

bool WinJob::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (auto* m = qobject_cast<QMenu*>(watched)) {
            // F1 on a highlighted entry opens its topic; on the menu itself, the menu's topic.
            int topic = 0;
            for (int i = 0; i < kMenuCount; ++i) {
                if (menus_[i] != m)
                    continue;
                // The position in menuHeaders() is used as the menu number here, while buildMenus
                // filed the menus under h.menu. The header table must therefore keep the order of
                // the Menu values, or F1 opens the topic of another menu.
                topic = menuHeaders()[i].helpTopic;
                if (QAction* a = m->activeAction())
                    if (const MenuEntry* entry = findMenuEntry(Menu(i), a->data().toInt()))
                        topic = entry->helpTopic;
            }
            if (topic > 0) {
                // The menu is closed first, because an open popup menu holds the mouse and
                // keyboard and would stay in front of the help window.
                m->close();
                showHelpTopic(topic);
            }
            // F1 is used up for a menu even when it has no topic, so the key has no second effect
            // there.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// --- MainWindowApi --------------------------------------------------------------------------------------

QString WinJob::dirPath() const {
    return Dir1->path();
}

void WinJob::setDirPath(const QString& dosPath) {
    // A directory that cannot be shown leaves Dir1 where it was.
    Dir1->setPath(dosPath);
}

QStringList WinJob::driveEntries() const {
    return Drive1->entries();
}
QString WinJob::currentDriveEntry() const {
    return Drive1->drive();
}
QStringList WinJob::list1Items() const {
    return List1->items();
}
QList<int> WinJob::list1SelectedRows() const {
    return List1->selectedRows();
}
int WinJob::list1CurrentIndex() const {
    return List1->listIndex();
}
QStringList WinJob::list3Items() const {
    return List3->items();
}
QList<int> WinJob::list3SelectedRows() const {
    return List3->selectedRows();
}
int WinJob::list3CurrentIndex() const {
    return List3->listIndex();
}
QString WinJob::searchPattern() const {
    return File1->pattern();
}

// Entries whose text is no archiver name are left out, so the result can be shorter than the box
// and its positions need not match the rows.
QList<Archiver> WinJob::usarEntries() const {
    QList<Archiver> out;
    for (int i = 0; i < Usar->count(); ++i)
        if (const auto a = archiverByName(Usar->itemText(i)))
            out.append(*a);
    return out;
}

std::optional<Archiver> WinJob::usarCurrent() const {
    return archiverByName(Usar->currentText());
}

void WinJob::selectUsarEntry(Archiver a) {
    const int i = Usar->findText(archiverName(a), Qt::MatchExactly);
    // An archiver that is not offered in the box leaves the current choice as it was.
    if (i >= 0)
        Usar->setCurrentIndex(i);
}

// An index outside the table gives null, which the callers here test for. The menu itself is not
// checked and has to be a valid Menu value.
QAction* WinJob::menuAction(Menu m, int index) const {
    if (index < 0 || index >= kMenuIndexLimit)
        return nullptr;
    return entries_[int(m)][index];
}

void WinJob::setRestaurarVisible(bool on) {
    restaurarAction_->setVisible(on);
}
bool WinJob::restaurarVisible() const {
    return restaurarAction_->isVisible();
}

// --- The window's own commands --------------------------------------------------------------------------

void WinJob::registerOwnCommands() {
    auto on = [this](Command c, void (WinJob::*f)()) {
        // The handler ignores the interface it is given and calls the member on this window. The
        // registry holds a plain pointer to the window, so these commands may run only while the
        // window exists.
        registry_.set(c, [this, f](MainWindowApi&) { (this->*f)(); });
    };
    auto onHelp = [this](Command c, HelpRequest r) {
        registry_.set(c, [this, r](MainWindowApi&) { help(r); });
    };
    on(Command::SelectAll, &WinJob::selectAllFiles);
    on(Command::DeselectAll, &WinJob::deselectAllFiles);
    on(Command::RereadDrive, &WinJob::rereadDrive);
    on(Command::ResetSearch, &WinJob::resetSearch);
    onHelp(Command::HelpIndex, HelpRequest::Index);
    onHelp(Command::HelpSearch, HelpRequest::Search);
    onHelp(Command::HelpOnHelp, HelpRequest::HelpOnHelp);
    onHelp(Command::HelpRequirements, HelpRequest::Requirements);
    on(Command::About, &WinJob::showAbout);
    on(Command::Exit, &WinJob::exitProgram);
    on(Command::LastOutput, &WinJob::showLastOutput);
}

void WinJob::showLastOutput() {
    // Before any output exists there is nothing to open, so a message takes the place of an empty
    // window.
    if (lastTaskOutput().isEmpty()) {
        showMessage(kMessageTitle, QStringLiteral("Todavía no se realizó ninguna acción en la ventana DOS."),
                    MsgIcon::Information);
        return;
    }
    showLastTaskOutput(this);
}

void WinJob::applyCollection(const QStringList& collected, const QString& pattern) {
    // The work is done by the namespace function through the window's public interface. The
    // qualifier is required, as the plain name would find this member again.
    qb::applyCollection(*this, collected, pattern);
}

void WinJob::restoreList() {
    qb::restoreList(*this);
}

} // namespace qb
