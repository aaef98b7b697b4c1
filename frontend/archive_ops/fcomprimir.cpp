#include "frontend/archive_ops/fcomprimir.h"

#include "frontend/archive_ops/archiver_table.h"
#include "frontend/archive_ops/compress_command.h"
#include "frontend/archive_ops/compress_messages.h"
#include "frontend/archive_ops/exclusion_list.h"
#include "frontend/archive_ops/fopciones.h"
#include "frontend/core/command_words.h"
#include "frontend/core/path_checks.h"
#include "frontend/core/target_check.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/work_files.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

constexpr int kHelpCompress = 1010;
constexpr int kHelpMove = 1060;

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
    txthacia = new QLineEdit(this);
    txthacia->installEventFilter(this);
    List1 = new MListBox(this);
    Dir1 = new DirListBox(this);
    Dir1->setWorld(&w_.world());
    Drive1 = new DriveListBox(this);
    Drive1->setWorld(&w_.world());
    Excluir = new QCheckBox(QStringLiteral("&Excluir archivos en formato comprimido"), this);
    Excluir->setChecked(true);
    Usar = new QCheckBox(QStringLiteral("&Usar opciones predefinidas"), this);
    Usar->setChecked(true);
    Posdes = new QCheckBox(QStringLiteral("&Posibles destinos"), this);
    Posibles = new QComboBox(this);

    auto* desdeLabel = new QLabel(QStringLiteral("Desde :"), this);
    auto* haciaLabel = new QLabel(QStringLiteral("&Nombre del archivo :"), this);
    haciaLabel->setBuddy(txthacia);
    auto* listLabel = new QLabel(QStringLiteral("A&rchivos seleccionados a comprimir"), this);
    listLabel->setBuddy(List1);
    auto* dirLabel = new QLabel(QStringLiteral("Comprimir &hacia el Directorio/unidad"), this);
    dirLabel->setBuddy(Dir1);

    auto* fields = new QGridLayout;
    fields->addWidget(desdeLabel, 0, 0);
    fields->addWidget(txtdesde, 0, 1);
    fields->addWidget(haciaLabel, 1, 0);
    fields->addWidget(txthacia, 1, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(listLabel, 0, 0);
    lists->addWidget(List1, 1, 0, 3, 1);
    lists->addWidget(dirLabel, 0, 1);
    lists->addWidget(Dir1, 1, 1);
    lists->addWidget(Drive1, 2, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(Excluir);
    checks->addWidget(Usar);
    checks->addWidget(Posdes);
    checks->addWidget(Posibles);
    lists->addLayout(checks, 3, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lists);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeButtonColumn({kAceptar, kCancelar, QStringLiteral("&Opciones"), kAyuda}));

    showOptions = [](fcomprimir& dlg) {
        fopciones options(dlg.w_, dlg.txthacia->text(), &dlg);
        options.exec();
    };

    // Opening, in order.
    const QString mainDir = w_.dirPath();
    Dir1->setPath(mainDir);
    Drive1->setDrive(mainDir);
    verb_ = compressWindowVerb(s.compressMode);
    setWindowTitle(
        archiveCaption(verb_ == QStringLiteral(" a ") ? QStringLiteral("Comprimir") : QStringLiteral("Mover"),
                       s.compressorName));
    setHelpTopic(s.compressMode ? kHelpCompress : kHelpMove);
    txtdesde->setText(mainDir);
    s.passwordSet = false;

    if (const auto a = archiverByName(s.compressorName)) {
        if (const CompressPieces* row = compressPieces(*a)) {
            archiveName_ = defaultArchiveBase(mainDir) + QString::fromLatin1(row->extension);
            QString* switches = switchesOf(s, *a);
            *switches = QString::fromLatin1(row->builtInSwitches);
            if (row->verbSlot >= 0)
                optionsRowOf(s, *a)[static_cast<std::size_t>(row->verbSlot)] = verb_;
            s.presetSwitches = *switches;
        }
    }

    fillList();

    useList_ = s.dirListOn();
    Posdes->setEnabled(useList_);
    Posdes->setChecked(useList_);
    Posibles->setEnabled(useList_);

    connect(txthacia, &QLineEdit::textChanged, this, &fcomprimir::updateAceptar);
    connect(Dir1, &DirListBox::pathChanged, this, &fcomprimir::dirChanged);
    connect(Drive1, &DriveListBox::driveChanged, this, &fcomprimir::driveChanged);
    connect(Posdes, &QCheckBox::clicked, this, [this](bool on) { Posibles->setEnabled(on); });
    connect(Usar, &QCheckBox::clicked, this, [this](bool on) {
        QuillboxState& st = w_.state();
        if (!on)
            return;
        if (const auto a = archiverByName(st.compressorName))
            if (QString* sw = switchesOf(st, *a); sw && compressPieces(*a))
                *sw = st.presetSwitches;
    });

    if (useList_) {
        txthacia->setText(archiveName_);
        QStringList dirs;
        loadDirList(s, w_.world(), dirs);
        Posibles->addItems(dirs);
        // A missing or empty list leaves the bare archive name.
        if (!dirs.isEmpty()) {
            Posibles->setCurrentIndex(0);
            applyDestination();
        }
    } else {
        txthacia->setText(addBackslash(Dir1->path()) + archiveName_);
    }
    connect(Posibles, &QComboBox::activated, this, [this](int) { applyDestination(); });
    updateAceptar();

    s.failureText = QStringLiteral("Error en la compresión > ") + s.fileErrorErr;
    s.successText = QStringLiteral("Exito en la compresión >") + s.fileErrorErr;
}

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

void fcomprimir::applyDestination() {
    const QString entry = Posibles->currentText();
    txthacia->clear();
    txthacia->setText(entry + archiveName_);
    if (useList_ && !entry.isEmpty()) {
        // A saved directory that no longer exists leaves Dir1 where it is and the name as the entry
        // gives it; the user can still pick another target.
        if (Dir1->setPath(entry) == dos::Err::None) {
            const bool blocked = Drive1->blockSignals(true);
            Drive1->setDrive(Dir1->path());
            Drive1->blockSignals(blocked);
        }
    }
}

void fcomprimir::dirChanged() {
    txthacia->setText(addBackslash(Dir1->path()) + archiveName_);
}

void fcomprimir::driveChanged() {
    if (Dir1->setPath(Drive1->driveLetter()) == dos::Err::None)
        return;
    warnCompressDriveNotReady(Drive1->drive());
    Drive1->setDrive(w_.state().appDir.left(2));
}

void fcomprimir::updateAceptar() {
    if (!btn.isEmpty() && btn[0])
        btn[0]->setEnabled(!txthacia->text().isEmpty());
}

bool fcomprimir::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txthacia && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (btn[0]->isEnabled())
                aceptar();
            return true;
        }
    }
    return QbDialog::eventFilter(watched, e);
}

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
    const auto a = archiverByName(s.compressorName);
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
    r.sourceDir = addBackslash(w_.dirPath());
    r.pattern = w_.searchPattern();
    // Naming the directory works only while directory and pattern stay one word on the line; otherwise
    // the same files go through the list file.
    r.useListFile = s.multiDirMode || !wholeDirectory_ || !isSingleCommandWord(r.sourceDir + r.pattern);

    const CompressCommand cmd = buildCompressCommand(r);
    if (cmd.writesExclusionList)
        writeExclusionList(world, s.fileFilesExc);
    *switchesOf(s, *a) = cmd.switches;
    if (cmd.writesFileList)
        writeFileList(s, world, w_.dirPath(), List1->items(), s.multiDirMode);
    s.commandLine = cmd.commandLine;

    w_.showStatus(QStringLiteral("Quillbox irá al DOS para comprimir con el compresor : ") +
                  s.compressorName +
                  QStringLiteral(" el ó los archivos seleccionados. Espere un momento por favor."));
    JobEnv env{s, world, [this](const QString& text) { w_.showStatus(text); }};
    runJob(env, s.commandLine, s.failureText, s.successText, s.passwordSet ? s.password : QString());

    if (row->optionsForgottenAfterRun)
        for (QString& entry : optionsRowOf(s, *a))
            entry.clear();
    if (cmd.writesFileList)
        removeWorkFile(world, s.fileFilesTxt);
    if (row->exclusionSwitch)
        removeWorkFile(world, s.fileFilesExc);
    s.commandLine.clear();
    accept();
}

void openCompressWindow(MainWindowApi& w) {
    // Pkunzip, the one archiver of Usar that only extracts, cannot make an archive.
    if (const auto a = archiverByName(w.usarCurrent()); a && !archiverEntry(*a).creates) {
        warnPkunzipRefusal();
        return;
    }
    if (w.list1Items().isEmpty())
        return;
    fcomprimir dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
