/*
 * Runs the dialog that packs files into a new archive or moves them there, depending on
 * compressMode. The constructor proposes an archive name, resets the archiver's switches in the
 * shared state and fills the list from the main window. Aceptar tests the target in aceptar(), and
 * runBuilder() then gathers a CompressRequest, writes the work files the built command asks for,
 * runs the job and removes them. Switches and options live in the shared state, where the options
 * window can reach them, so runBuilder() reads them only at the end.
 */
#include "frontend/archive_ops/fcomprimir.h"

#include "frontend/archive_ops/compress_command.h"
#include "frontend/archive_ops/compress_messages.h"
#include "frontend/archive_ops/exclusion_list.h"
#include "frontend/archive_ops/fopciones.h"
#include "frontend/core/archivers/compress_table.h"
#include "frontend/core/command_words.h"
#include "frontend/core/path_checks.h"
#include "frontend/core/target_check.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/work_files.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/enter_key.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "frontend/ui/widgets/target_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

constexpr int kHelpCompress = 1010;
constexpr int kHelpMove = 1060;

// Returns the chosen items in list order, not in the order they were selected. The rows are a
// copy, so sorting leaves the caller's list alone, and rows out of range are skipped: {4, 1, 9} on
// five items gives items 1 and 4.
QStringList pick(const QStringList& items, QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (int r : rows)
        if (r >= 0 && r < items.size())
            out << items.at(r);
    return out;
}

} // namespace

fcomprimir::fcomprimir(MainWindowApi& w, QWidget* parent) : QbDialog(parent), w_(w) {
    QuillboxState& s = w_.state();

    txtdesde = new QLineEdit(this);
    txtdesde->setEnabled(false);
    // The picker creates the target controls that this window inherits, so it comes before the
    // Enter handler, the label buddies and the tab order.
    target_ = new TargetPicker(w_.world(), this, *this);
    onEnterKey(txthacia, [this] {
        if (btn[0]->isEnabled())
            aceptar();
        return true;
    });
    List1 = new MListBox(this);
    Excluir = new QCheckBox(QStringLiteral("&Excluir archivos en formato comprimido"), this);
    Excluir->setChecked(true);
    Usar = new QCheckBox(QStringLiteral("&Usar opciones predefinidas"), this);
    Usar->setChecked(true);

    auto* desdeLabel = new QLabel(QStringLiteral("Desde :"), this);
    auto* haciaLabel = new QLabel(QStringLiteral("&Nombre del archivo :"), this);
    haciaLabel->setBuddy(txthacia);
    auto* listLabel = new QLabel(QStringLiteral("A&rchivos seleccionados a comprimir"), this);
    listLabel->setBuddy(List1);
    auto* dirLabel = new QLabel(QStringLiteral("Comprimir &hacia el Directorio/unidad"), this);
    dirLabel->setBuddy(Dir1);

    auto* left = new QVBoxLayout;
    QGridLayout* lists = target_->layOut(left, desdeLabel, txtdesde, haciaLabel, listLabel, List1, dirLabel);
    auto* checks = new QVBoxLayout;
    checks->addWidget(Excluir);
    checks->addWidget(Usar);
    checks->addWidget(PosDes);
    checks->addWidget(Posibles);
    lists->addLayout(checks, 3, 1);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeButtonColumn({kAceptar, kCancelar, QStringLiteral("&Opciones"), kAyuda}));

    // The picker made its controls first; Tab goes through them where the window shows them.
    setTabOrderOf({txthacia, List1, Dir1, Drive1, Excluir, Usar, PosDes, Posibles});

    // Held as a callable member, so the action behind the Opciones button can be replaced; onBtn()
    // skips it when it is empty.
    showOptions = [](fcomprimir& dlg) {
        fopciones options(dlg.w_, dlg.txthacia->text(), &dlg);
        options.exec();
    };

    // Opening, in order.
    const QString mainDir = w_.dirPath();
    Dir1->setPath(mainDir);
    Drive1->setDrive(mainDir);
    // The verb is fixed once as the window opens. Both the title and compressMode in the request
    // are derived by comparing it with " a ", blanks included, so the text must match exactly.
    verb_ = compressWindowVerb(s.compressMode);
    setWindowTitle(
        archiveCaption(verb_ == QStringLiteral(" a ") ? QStringLiteral("Comprimir") : QStringLiteral("Mover"),
                       s.compressorName));
    setHelpTopic(s.compressMode ? kHelpCompress : kHelpMove);
    txtdesde->setText(mainDir);
    // A password from an earlier compression must not carry over: runBuilder() passes s.password
    // to the job only while this flag is set.
    s.passwordSet = false;

    // Without an archiver, or without a row for it, archiveName_ stays empty and no switches are
    // reset; runBuilder() then finds no row and does nothing.
    if (const auto a = s.compressorName) {
        if (const CompressPieces* row = compressPieces(*a)) {
            archiveName_ = defaultArchiveBase(mainDir) + QString::fromLatin1(row->extension);
            QString* switches = switchesOf(s, *a);
            *switches = QString::fromLatin1(row->builtInSwitches);
            // A negative verbSlot means the archiver keeps no verb among its options. Otherwise
            // the verb is stored in that slot, and runBuilder() reads it back as optionsVerb.
            if (row->verbSlot >= 0)
                optionsRowOf(s, *a)[static_cast<std::size_t>(row->verbSlot)] = verb_;
            // The copy lets the Usar box bring the built-in switches back after the user has
            // changed them.
            s.presetSwitches = *switches;
        }
    }
    // The picker needs the finished name, so this follows the block that builds it and precedes
    // targetFromDirectory().
    target_->setNameAfterDirectory(archiveName_);
    target_->setDriveNotReady([](const QString& drive) { warnCompressDriveNotReady(drive); },
                              s.appDir.left(2));

    fillList();

    const bool useList = s.dirListOn();
    target_->offerDestinations(useList);

    connect(txthacia, &QLineEdit::textChanged, this, &fcomprimir::updateAceptar);
    target_->connectControls();
    // Only checking the box acts, by restoring the preset switches; unchecking leaves the current
    // ones in place.
    connect(Usar, &QCheckBox::clicked, this, [this](bool on) {
        QuillboxState& st = w_.state();
        if (!on)
            return;
        if (const auto a = st.compressorName)
            if (QString* sw = switchesOf(st, *a); sw && compressPieces(*a))
                *sw = st.presetSwitches;
    });

    if (useList) {
        // A missing or empty list leaves the bare archive name.
        txthacia->setText(archiveName_);
        QStringList dirs;
        loadDirList(s, w_.world(), dirs);
        target_->setDestinations(dirs);
    } else {
        target_->targetFromDirectory();
    }
    // Needed even though textChanged is connected, because that signal is not sent when the text
    // stays the same, as with an empty name in an empty field.
    updateAceptar();

    s.failureText = QStringLiteral("Error en la compresión > ") + s.fileErrorErr;
    s.successText = QStringLiteral("Exito en la compresión >") + s.fileErrorErr;
}

// Multi-directory mode reads the main window's List3, the normal mode its List1. In both, no
// current entry means the whole list is taken. wholeDirectory_ is set only in the normal mode,
// where runBuilder() may use it to name the directory instead of writing a list.
void fcomprimir::fillList() {
    const QuillboxState& s = w_.state();
    if (s.multiDirMode) {
        const QStringList all = w_.list3Items();
        List1->setItems(w_.list3CurrentIndex() < 0 ? all : pick(all, w_.list3SelectedRows()));
        return;
    }
    const QStringList all = w_.list1Items();
    wholeDirectory_ = w_.list1CurrentIndex() < 0;
    List1->setItems(wholeDirectory_ ? all : pick(all, w_.list1SelectedRows()));
}

void fcomprimir::updateAceptar() {
    if (!btn.isEmpty() && btn[0])
        btn[0]->setEnabled(!txthacia->text().isEmpty());
}

// The indexes follow the button column made in the constructor: 0 is Aceptar, 2 is Opciones;
// Cancelar and Ayuda go to the base class.
void fcomprimir::onBtn(int index) {
    switch (index) {
    case 0:
        aceptar();
        break;
    case 2:
        if (showOptions)
            showOptions(*this);
        break;
    default:
        QbDialog::onBtn(index);
        break;
    }
}

void fcomprimir::aceptar() {
    // The list files belong to the job in progress until it ends.
    if (refuseWhileJobRuns(w_.state()))
        return;
    // Any error ends the attempt with the window still open. The focus returns to the name only if
    // reportTargetError() answers true and the disk is not full, a case that another name alone
    // would not cure.
    const dos::Err e = testTarget(w_.world(), txthacia->text());
    if (e != dos::Err::None) {
        if (reportTargetError(e, Drive1->drive()) && e != dos::Err::DiskFull)
            txthacia->setFocus();
        return;
    }
    runBuilder();
}

void fcomprimir::runBuilder() {
    QuillboxState& s = w_.state();
    const auto a = s.compressorName;
    const CompressPieces* row = a ? compressPieces(*a) : nullptr;
    if (!row)
        return;
    dos::World& world = w_.world();

    if (row->passwordReminder && s.passwordSet)
        warnPassword(s.password);

    CompressRequest r;
    r.archiver = *a;
    r.compressMode = verb_ == QStringLiteral(" a ");
    if (row->verbSlot >= 0)
        r.optionsVerb = optionsRowOf(s, *a)[static_cast<std::size_t>(row->verbSlot)];
    r.programPath = archiverPath(s, *a);
    r.target = txthacia->text();
    r.switches = *switchesOf(s, *a);
    r.excluir = Excluir->isChecked();
    r.exclusionFile = s.fileFilesExc;
    r.listFile = s.fileFilesTxt;
    // The backslash joins directory and pattern into one path: "C:\DOCS" and "*.TXT" give
    // "C:\DOCS\*.TXT". That joined text is what the single-word test below examines.
    r.sourceDir = addBackslash(w_.dirPath());
    r.pattern = w_.searchPattern();
    // Naming the directory works only while directory and pattern stay one word on the line; otherwise
    // the same files go through the list file.
    r.useListFile = s.multiDirMode || !wholeDirectory_ || !isSingleCommandWord(r.sourceDir + r.pattern);

    // The builder decides which work files the line refers to; they are written below, before the
    // job that reads them starts. The switches it returns replace the stored ones.
    const CompressCommand cmd = buildCompressCommand(r);
    if (cmd.writesExclusionList)
        writeExclusionList(world, s.fileFilesExc);
    *switchesOf(s, *a) = cmd.switches;
    if (cmd.writesFileList)
        writeFileList(s, world, w_.dirPath(), List1->items(), s.multiDirMode);
    s.commandLine = cmd.commandLine;

    w_.showStatus(QStringLiteral("Quillbox irá al DOS para comprimir con el compresor : ") +
                  archiverName(*a) +
                  QStringLiteral(" el ó los archivos seleccionados. Espere un momento por favor."));
    // The job gets the password only when it was set for this window; otherwise it gets an empty
    // string.
    JobEnv env{s, world, [this](const QString& text) { w_.showStatus(text); }};
    runJob(env, s.commandLine, s.failureText, s.successText, s.passwordSet ? s.password : QString());

    // For such archivers every option slot is emptied, the verb included; the constructor fills
    // the verb slot again at the next opening.
    if (row->optionsForgottenAfterRun)
        for (QString& entry : optionsRowOf(s, *a))
            entry.clear();
    if (cmd.writesFileList)
        removeWorkFile(world, s.fileFilesTxt);
    // The test is on the row's exclusion switch, not on whether this run wrote the file. Like the
    // list file, it goes only after runJob() has returned.
    if (row->exclusionSwitch)
        removeWorkFile(world, s.fileFilesExc);
    s.commandLine.clear();
    accept();
}

// The archiver is checked before the file list, so a refused archiver is reported even when the
// list is empty. With no archiver chosen in Usar the window can still open.
void openCompressWindow(MainWindowApi& w) {
    // Pkunzip, the one archiver of Usar that only extracts, cannot make an archive.
    if (const auto a = w.usarCurrent(); a && !archiverEntry(*a).creates) {
        warnPkunzipRefusal();
        return;
    }
    if (w.list1Items().isEmpty())
        return;
    // exec() keeps the window modal, so the local object outlives its use.
    fcomprimir dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
