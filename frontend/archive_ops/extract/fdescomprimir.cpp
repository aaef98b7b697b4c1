#include "frontend/archive_ops/extract/fdescomprimir.h"

#include "frontend/archive_ops/extract/extract_command.h"
#include "frontend/archive_ops/extract/extract_messages.h"
#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/enter_key.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "frontend/ui/widgets/target_picker.h"
#include "platform/dos/dos_world.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kHelpExtract = 1020;

} // namespace

// row_ stays null when the state holds no decompressor or the table has no row for it; the window
// still opens, but runBuilder() then returns without running anything.
fdescomprimir::fdescomprimir(WindowContext& w, QWidget* parent)
    : QbDialog(parent, kHelpExtract), w_(w), archive_(w.state().archiveToExtract),
      row_(w.state().compressorName ? extractPieces(*w.state().compressorName) : nullptr) {
    QuillboxState& s = w_.state();
    dos::World& world = w_.world();
    const ExtractPieces* row = row_;

    txtnombre = new QLineEdit(this);
    txtnombre->setEnabled(false);
    // The picker creates txthacia, Dir1, Drive1, PosDes and Posibles through the TargetControls
    // base, so it must exist before the code below uses any of them.
    target_ = new TargetPicker(world, this, *this);
    // The second argument is the drive part of the program directory: "C:\APP" gives "C:".
    target_->setDriveNotReady([](const QString& drive) { warnExtractDriveNotReady(drive); },
                              s.appDir.left(2));
    // Enter takes the same way as the Aceptar button and respects its enabled state, so an empty
    // target cannot start a job from the keyboard.
    onEnterKey(txthacia, [this] {
        if (btn[0]->isEnabled())
            aceptar();
        return true;
    });
    txtcontra = new QLineEdit(this);
    txtcontra->setEchoMode(QLineEdit::Password);
    List2 = new MListBox(this);
    List2->setEnabled(false);
    todos = new QCheckBox(QStringLiteral("&Todos los archivos"), this);
    todos->setChecked(true);
    Mantener = new QCheckBox(QStringLiteral("&Mantener estructura"), this);
    Sobre = new QCheckBox(QStringLiteral("S&obreescribir archivos"), this);

    auto* nombreLabel = new QLabel(QStringLiteral("Nombre del archivo :"), this);
    auto* haciaLabel = new QLabel(QStringLiteral("&Hacia"), this);
    haciaLabel->setBuddy(txthacia);
    auto* contraLabel = new QLabel(QString::fromUtf8("Co&ntraseña:"), this);
    contraLabel->setBuddy(txtcontra);
    auto* listLabel = new QLabel(QStringLiteral("&Seleccione los archivos a descomprimir"), this);
    listLabel->setBuddy(List2);
    auto* dirLabel = new QLabel(QStringLiteral("Descomprimir hacia el Directorio/unidad"), this);

    auto* nota = new QGroupBox(QStringLiteral("Nota"), this);
    auto* notaText = new QLabel(QString::fromUtf8("Si el archivo fue comprimido con contraseña digite la "
                                                  "contraseña, esto es necesario para que se puedan "
                                                  "descomprimir sus archivos."),
                                nota);
    notaText->setWordWrap(true);
    (new QVBoxLayout(nota))->addWidget(notaText);

    auto* opciones = new QGroupBox(QString::fromUtf8("Opciones de descompresión"), this);
    auto* opcionesLayout = new QVBoxLayout(opciones);
    opcionesLayout->addWidget(todos);
    opcionesLayout->addWidget(Mantener);
    opcionesLayout->addWidget(Sobre);
    opcionesLayout->addWidget(PosDes);
    opcionesLayout->addWidget(Posibles);

    auto* left = new QVBoxLayout;
    target_->layOut(left, nombreLabel, txtnombre, haciaLabel, listLabel, List2, dirLabel)
        ->addWidget(opciones, 3, 1);
    auto* contra = new QHBoxLayout;
    contra->addWidget(contraLabel);
    contra->addWidget(txtcontra);
    contra->addWidget(nota, 1);

    left->addLayout(contra);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeUsualButtons());
    // The picker made its controls first; Tab goes through them where the window shows them.
    setTabOrderOf({txthacia, txtcontra, List2, Dir1, Drive1, todos, Mantener, PosDes, Posibles, Sobre});

    // Opening, in order. The directory and drive boxes start at the current directory of the current
    // drive, which the listing job left at the program directory on the program's drive.
    setWindowTitle(archiveCaption(QStringLiteral("Descomprimir"), s.compressorName));
    // A drive letter and a colon with no backslash, such as "C:", names the current directory of
    // that drive in DOS, not its root.
    Dir1->setPath(QString(QChar::fromLatin1(world.currentDrive())) + u':');
    Drive1->setDrive(Dir1->path());
    txtnombre->setText(archive_);

    // Without a row the box stays enabled; with one, it is offered only if the decompressor can
    // keep stored paths.
    Mantener->setEnabled(!row || row->keepPathsOffered);
    List2->setItems(listedMemberNames(s, world, ListingOp::Extract));
    // Replaces whatever the gate or the choice window left in extractVerb. The flat verb matches
    // Mantener, which starts unchecked.
    s.extractVerb = extractVerbFor(row_, false);

    // The field needs both a password switch and a decompressor that can decrypt here.
    // runBuilder() reads the enabled state again, so a disabled field never adds a password.
    txtcontra->setEnabled(!row || (row->passwordSwitch && row->decryptsHere));
    if (row && !row->decryptsHere)
        notaText->setText(QString::fromUtf8("Los archivos ") + archiverName(row->archiver) +
                          QString::fromUtf8(" con contraseña no se pueden descomprimir en este sistema."));

    const bool useList = s.dirListOn();
    target_->offerDestinations(useList);
    target_->targetFromDirectory();

    // These connections come after the first target text is set, so that change does not reach
    // updateAceptar(); the call at the end of the constructor sets the button's first state.
    connect(txthacia, &QLineEdit::textChanged, this, &fdescomprimir::updateAceptar);
    connect(List2, &MListBox::entryClicked, this, &fdescomprimir::updateAceptar);
    connect(todos, &QCheckBox::clicked, this, &fdescomprimir::todosClicked);
    connect(Mantener, &QCheckBox::clicked, this,
            [this](bool on) { w_.state().extractVerb = extractVerbFor(row_, on); });
    // The click replaces the whole options text. The password is not kept in it but is added to a
    // copy in runBuilder(), so toggling this box cannot lose or double it.
    connect(Sobre, &QCheckBox::clicked, this,
            [this](bool on) { extractOptions_ = overwriteOptionFor(row_, on); });
    target_->connectControls();

    if (useList) {
        // A missing or empty list selects nothing: the target stays the directory box's.
        QStringList dirs;
        loadDirList(s, world, dirs);
        target_->setDestinations(dirs);
    }

    // Both texts are left in the shared state and read back when runBuilder() calls runJob(); they
    // name the error file, so fileErrorErr must be set by now.
    s.failureText = QString::fromUtf8("Error en la descompresión > ") + s.fileErrorErr;
    s.successText = QString::fromUtf8("Exito en la descompresión >") + s.fileErrorErr;
    extractOptions_ = QStringLiteral(" ");
    updateAceptar();
}

void fdescomprimir::updateAceptar() {
    // A marked member counts only while the marks are in use (the list has a current entry): after
    // "Todos los archivos" was checked and unchecked again the old marks are shown but every member
    // would be extracted, so they do not enable Aceptar until the user clicks a member again.
    const bool marksInUse = List2->listIndex() >= 0 && List2->markedCount() > 0;
    btn[0]->setEnabled(!txthacia->text().isEmpty() && (todos->isChecked() || marksInUse));
}

// Checking the box drops the current entry, which makes listUsed false in runBuilder(). Unchecking
// only enables the list again; the entry returns when the user picks a member.
void fdescomprimir::todosClicked(bool checked) {
    List2->setEnabled(!checked);
    if (checked)
        List2->setListIndex(-1);
    updateAceptar();
}

void fdescomprimir::onBtn(int index) {
    if (index == 0)
        aceptar();
    else
        QbDialog::onBtn(index);
}

void fdescomprimir::aceptar() {
    // The list file belongs to the job in progress until it ends.
    if (refuseWhileJobRuns(w_.state()))
        return;
    // The first two characters are passed as the drive: "D:\OUT" is checked with "D:".
    QString target = txthacia->text();
    if (!validatePath(target, target.left(2), w_.world())) {
        warnPathNotFound();
        txthacia->setFocus();
        return;
    }
    // buildExtractCommand() expects a target ending in a backslash: "C:\OUT" becomes "C:\OUT\",
    // while "C:\" is left as it is. The field is updated because runBuilder() reads the target
    // from there.
    if (!target.endsWith(u'\\'))
        txthacia->setText(target + u'\\');
    runBuilder();
}

void fdescomprimir::runBuilder() {
    QuillboxState& s = w_.state();
    const ExtractPieces* row = row_;
    if (!row)
        return;
    dos::World& world = w_.world();

    const QString password = row->passwordSwitch && txtcontra->isEnabled() ? txtcontra->text() : QString();
    // The password goes onto the command line: it must stay one word there.
    if (!password.isEmpty() && !isSingleCommandWord(password)) {
        // This return comes before the command line is stored or the list file written, so the
        // user can correct the password and press Aceptar again.
        warnPasswordRefused();
        txtcontra->setFocus();
        return;
    }

    ExtractRequest r;
    r.row = row;
    r.programPath = archiverPath(s, row->archiver);
    r.verb = s.extractVerb;
    r.archive = archive_;
    r.options = withPasswordSwitch(*row, extractOptions_, password);
    r.target = txthacia->text();
    r.listFile = s.fileFilesTxt;
    // The current entry, not the number of marks, selects the list form. With index -1 the command
    // names no list and asks for every member.
    r.listUsed = List2->listIndex() >= 0;
    s.commandLine = buildExtractCommand(r);

    // The line is shown with the password masked, while s.commandLine keeps the real one for the
    // job.
    if (row->showsCommandFirst)
        showMessage(kProgramTitle, maskPassword(s.commandLine, password), MsgIcon::None, MsgButtons::Ok);

    // Errors while writing or deleting the list file are passed over: the decompressor reports a
    // list it cannot read.
    if (r.listUsed)
        if (const auto host = workFileHostPath(world, s.fileFilesTxt))
            writeWorkFile(*host, List2->markedItems());

    // The password is passed separately as well as inside the line; status texts from the job go
    // to the main window through the callback.
    JobEnv env{s, world, [this](const QString& text) { w_.showStatus(text); }};
    runJob(env, s.commandLine, s.failureText, s.successText, password);

    // The removal must follow runJob(), since the decompressor reads this file. It depends on the
    // row, so for other decompressors the list stays on disk.
    if (r.listUsed && row->deletesListFile)
        removeWorkFile(world, s.fileFilesTxt);
    // The stored line may contain the password, so it is emptied before the window closes. The
    // window closes whatever the outcome of the job, as no result is looked at here.
    s.commandLine.clear();
    accept();
}

} // namespace qb
