/*
 * Gathers full file paths from several directories in List1 and passes them to the main window
 * when the user accepts. Dir1 chooses a directory, the hidden File1 reads it, and List2 shows the
 * names for marking. The add steps prefix names with File1's path, the remove steps work on List1
 * alone. Refills and removals recompute the button states from the counts of File1 and List1.
 */
#include "frontend/mainwindow/files/fselmul.h"

#include "frontend/core/path_checks.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/enter_key.h"
#include "frontend/ui/widgets/file_list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/dos/dos_world.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kMultipleSelectionTopic = 2010;

} // namespace

fselmul::fselmul(MainWindowApi& w, QWidget* parent) : QbDialog(parent, kMultipleSelectionTopic), w_(w) {
    setObjectName(QStringLiteral("fselmul"));
    setWindowTitle(QString::fromUtf8("Selección múltiple"));
    // The buttons of this window have no key handler: Enter on a focused button does not click it.
    setEnterClicksButton(false);

    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Arc&hivos"), this);
    List2 = new MListBox(this);
    List2->setObjectName(QStringLiteral("List2"));
    Label1->setBuddy(List2);
    Label2 = new QLabel(QStringLiteral("&Directorios"), this);
    Dir1 = new DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // Dir1 and File1 keep working on the main window's world, so the main window must outlive this
    // dialog.
    Dir1->setWorld(&w_.world());
    Label2->setBuddy(Dir1);
    DirActivo = new QLabel(QStringLiteral("DirActivo"), this);
    DirActivo->setObjectName(QStringLiteral("DirActivo"));
    Label3 = new QLabel(QStringLiteral("A&rchivos seleccionados"), this);
    List1 = new MListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    Label3->setBuddy(List1);
    File1 = new FileListBox(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setWorld(&w_.world());
    File1->setEnabled(false);
    File1->hide();
    for (QWidget* list :
         {static_cast<QWidget*>(List2), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(List1)})
        list->setMinimumSize(200, 220);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(List2, 1, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Dir1, 1, 1);
    grid->addWidget(DirActivo, 2, 0, 1, 2);
    grid->addWidget(Label3, 3, 0, 1, 2);
    grid->addWidget(List1, 4, 0, 1, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(
        makeButtonColumn({kAceptar, kCancelar, kAyuda, QStringLiteral("A&gregar"), QStringLiteral("Q&uitar"),
                          QStringLiteral("A.&todos"), QStringLiteral("&Q. todos")}));

    // Load: both lists empty, the program's current directory shown. This window reads the
    // directories with a file list of its own, so the main window's pattern is never touched.
    List1->clear();
    List2->clear();
    dos::World& world = w_.world();
    const char drive = world.currentDrive();
    const QString current = QString(QChar(drive)) + ':' + QString::fromStdString(world.currentDir(drive));
    // If the current directory cannot be opened, the root of the same drive is shown instead, for
    // example "C:\" for drive C.
    if (Dir1->setPath(current) != dos::Err::None)
        Dir1->setPath(QString(QChar(drive)) + QStringLiteral(":\\"));
    // pathChanged is connected only afterwards, so the setPath calls above do not run
    // showDirectory and the first fill happens here. The buttons must exist by now, because the
    // refill sets their states.
    showDirectory();

    connect(Dir1, &DirListBox::pathChanged, this, [this] { showDirectory(); });
    connect(List1, &MListBox::entryClicked, this, [this](int) {
        // Both remove buttons follow the marks rather than the number of entries, so unmarking the
        // last marked entry disables both.
        const bool any = List1->markedCount() > 0;
        btn[Quitar]->setEnabled(any);
        btn[QuitarTodos]->setEnabled(any);
    });
    // Enter reads the highlighted directory without changing Dir1 or DirActivo.
    onEnterKey(Dir1, [this] {
        File1->setPath(Dir1->highlightedPath());
        refill();
        return true;
    });
}

// Taken from File1, not Dir1: after Enter on C:\DOS\BIN while Dir1 is still at C:\DOS, this gives
// "C:\DOS\BIN\", which matches the names in List2.
QString fselmul::browsedDirectory() const {
    return addBackslash(File1->path());
}

void fselmul::showDirectory() {
    // File1 has to be moved first, since refill copies its names and count.
    File1->setPath(Dir1->path());
    DirActivo->setText(Dir1->path());
    refill();
}

void fselmul::refill() {
    List2->clear();
    List2->setItems(File1->items());
    apply(buttonsAfterRefill(File1->count(), List1->count()));
}

void fselmul::apply(const SelectionButtons& b) {
    for (int i = 0; i < int(b.size()); ++i)
        if (b[i])
            btn[i]->setEnabled(*b[i]);
}

void fselmul::addMarked() {
    // Override cursors form a stack, so this needs exactly one restore; an early return in between
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString dir = browsedDirectory();
    for (const QString& name : List2->markedItems())
        List1->addItem(dir + name);
    QApplication::restoreOverrideCursor();
    for (int i : {Aceptar, Quitar, QuitarTodos})
        btn[i]->setEnabled(true);
}

void fselmul::addAll() {
    const QString dir = browsedDirectory();
    // Reads File1 directly, so the marks in List2 play no part.
    for (const QString& name : File1->items())
        List1->addItem(dir + name);
    for (int i : {Aceptar, Quitar, QuitarTodos})
        btn[i]->setEnabled(true);
}

void fselmul::removeMarked() {
    if (List1->listIndex() < 0)
        return;
    // After a removal the next entry moves into the same row, so row advances only past kept
    // entries. With rows 1 and 2 of four marked, row 1 is removed twice and the former row 3 is
    // then tested at row 1.
    for (int row = 0; row < List1->count();) {
        if (List1->isMarked(row))
            List1->removeItem(row);
        else
            ++row;
    }
    // The counts must be taken after the loop, as an empty List1 disables acceptance.
    apply(buttonsAfterRemoval(File1->count(), List1->count()));
    List1->setListIndex(-1);
}

void fselmul::removeAll() {
    List1->clear();
    apply(buttonsAfterRemoval(File1->count(), 0));
}

void fselmul::aceptar() {
    // This list can be empty, because buttonsAfterRefill enables Aceptar as soon as the directory
    // has files.
    const QStringList collected = List1->items();
    w_.applyCollection(collected, File1->pattern());
    accept();
}

void fselmul::onBtn(int index) {
    switch (index) {
    case Aceptar:
        aceptar();
        break;
    case Agregar:
        addMarked();
        break;
    case Quitar:
        removeMarked();
        break;
    case AgregarTodos:
        addAll();
        break;
    case QuitarTodos:
        removeAll();
        break;
    default:
        QbDialog::onBtn(index);
        break;
    }
}

void openMultipleSelectionWindow(MainWindowApi& w) {
    // Opens even when the main list is empty, unlike the Editar and Información windows.
    fselmul dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
