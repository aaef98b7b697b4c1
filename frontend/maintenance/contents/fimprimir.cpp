/*
 * Lets the user mark archive members and prints them to the printer or into a file through an
 * external archiver. The constructor fills the window from the shared state and leaves the job's
 * result texts there; updateAceptar then follows each change of marks, target or file name.
 * aceptar checks the target, writes the marked names to the list file, runs the job and removes
 * the list again. The list file must exist until runJob returns, because the command refers to it
 * by path.
 */
#include "frontend/maintenance/contents/fimprimir.h"

#include "frontend/core/messages.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/contents/contents_command_lines.h"
#include "frontend/maintenance/contents/print_target.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

// The help topic of the window.
constexpr int kHelpPrint = 1110;

fimprimir::fimprimir(WindowContext& w, QWidget* parent) : MemberWindow(w, kHelpPrint, parent) {
    QuillboxState& s = w_.state();

    auto* nameLabel = new QLabel(QStringLiteral("Nombre del archivo"), this);
    auto* listLabel = new QLabel(QStringLiteral("&Seleccione los archivos a imprimir"), this);
    listLabel->setBuddy(List2);
    Frame3D1 = new QGroupBox(QStringLiteral("Imprimir hacia"), this);
    Archivo = new QRadioButton(QStringLiteral("Arc&hivo"), Frame3D1);
    Impresora = new QRadioButton(QStringLiteral("&Impresora"), Frame3D1);
    txtarchivo = new QLineEdit(Frame3D1);
    txtarchivo->setEnabled(false);
    PosDes = new QCheckBox(QStringLiteral("&Posibles destinos"), Frame3D1);
    Posibles = new QComboBox(Frame3D1);

    auto* frame = new QVBoxLayout(Frame3D1);
    auto* options = new QHBoxLayout;
    options->addWidget(Archivo);
    options->addWidget(Impresora);
    frame->addLayout(options);
    frame->addWidget(txtarchivo);
    frame->addWidget(PosDes);
    frame->addWidget(Posibles);

    auto* left = new QVBoxLayout;
    left->addWidget(nameLabel);
    left->addWidget(txtnombre);
    left->addWidget(listLabel);
    left->addWidget(List2, 1);
    left->addWidget(Frame3D1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeUsualButtons());

    // Opening, in order. Neither option is chosen: printing goes to the printer unless Archivo is.
    setWindowTitle(archiveCaption(QStringLiteral("Imprimir"), s.compressorName));
    showMembers(s.archiveToExtract, ListingOp::Print);

    const bool useList = s.dirListOn();
    PosDes->setEnabled(useList);
    PosDes->setChecked(useList);
    Posibles->setEnabled(useList);
    if (useList) {
        QStringList dirs;
        loadDirList(s, w_.world(), dirs);
        Posibles->addItems(dirs);
        if (!dirs.isEmpty())
            Posibles->setCurrentIndex(0);
    }
    // Both texts end in a redirection to the outcome file and wait in the shared state until
    // aceptar hands them to runJob.
    s.failureText = QStringLiteral("Error en la impresión > ") + s.fileErrorErr;
    s.successText = QStringLiteral("Exito en la impresión > ") + s.fileErrorErr;

    // The two radio buttons share a parent and so exclude each other: choosing one while the other
    // is on fires both handlers, and either order leaves the field enabled only for Archivo.
    connect(Archivo, &QRadioButton::toggled, this, [this](bool on) {
        txtarchivo->setEnabled(on);
        if (on)
            txtarchivo->setFocus();
        updateAceptar();
    });
    connect(Impresora, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            txtarchivo->setEnabled(false);
        updateAceptar();
    });
    // clicked reports the user's clicks only, not setChecked, so the opening state has to be set
    // on both controls above.
    connect(PosDes, &QCheckBox::clicked, this, [this](bool on) { Posibles->setEnabled(on); });
    connect(txtarchivo, &QLineEdit::textChanged, this, &fimprimir::updateAceptar);
    connect(List2, &MListBox::marksChanged, this, &fimprimir::updateAceptar);
    // Marks set by showMembers came before the connections, so the button's state is worked out
    // once here.
    updateAceptar();
}

// With two members marked, the button is on for the printer or for no choice at all, but off for
// Archivo until a name is typed. With nothing marked it is off in every case.
void fimprimir::updateAceptar() {
    // Something to print, and a file name when the output goes into a file.
    btn[0]->setEnabled(List2->markedCount() > 0 && (!Archivo->isChecked() || !txtarchivo->text().isEmpty()));
}

void fimprimir::aceptar() {
    // The list file belongs to the job in progress until it ends.
    if (refuseWhileJobRuns(w_.state()))
        return;
    QuillboxState& s = w_.state();
    dos::World& world = w_.world();
    const bool toFile = Archivo->isChecked();
    const QString archive = archive_;
    const QString file = txtarchivo->text();

    if (toFile) {
        // The listed paths are the files the job itself uses: output sent into one of them would
        // destroy its input or its outcome.
        const dos::Err e =
            testPrintTarget(world, file, {archive, s.fileFilesTxt, s.fileBatch, s.fileErrorErr});
        if (e != dos::Err::None) {
            const QString text = printTargetErrorMessage(e, file);
            if (!text.isEmpty())
                showMessage(kMessageTitle, text, MsgIcon::Exclamation);
            // A full disk is not a matter of the name typed, so only the other errors send the
            // user back to the field.
            if (e != dos::Err::DiskFull)
                txtarchivo->setFocus();
            return;
        }
    }
    // Built before the list file is written, so an archiver without a print command leaves nothing
    // on disk.
    const auto command = printCommandLine(s, s.compressorName, archive, toFile, file);
    if (!command)
        return;
    // The names go exactly as shown. A list that cannot be written stops here; the window stays open.
    const auto listHost = workFileHostPath(world, s.fileFilesTxt);
    if (!listHost || !writeWorkFile(*listHost, List2->markedItems())) {
        // A failed write may have left part of the names behind; a shortened list must not stay
        // for a command to read.
        removeWorkFile(world, s.fileFilesTxt);
        return;
    }
    s.commandLine = *command;
    // Shown only once the list is written, so the user is not asked to switch on the printer for a
    // job that cannot start.
    if (!toFile)
        showMessage(kMessageTitle, QStringLiteral("Encienda la impresora"), MsgIcon::Information);
    JobEnv env = jobEnvOf(w_);
    runJob(env, s.commandLine, s.failureText, s.successText);
    // Command and list file are cleared away and the window closes whatever runJob returns.
    s.commandLine.clear();
    removeWorkFile(world, s.fileFilesTxt);
    accept();
}

// exec returns only when the window is closed, so the dialog can live on the stack.
void openPrintWindow(MainWindowApi& w) {
    fimprimir dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
