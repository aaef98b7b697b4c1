#include "frontend/maintenance/contents/fborrar.h"

#include "frontend/jobs/job_outcome.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/contents/contents_command_lines.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

// The help topic of the window.
constexpr int kHelpDelete = 1090;

fborrar::fborrar(WindowContext& w, QWidget* parent) : MemberWindow(w, kHelpDelete, parent) {
    QuillboxState& s = w_.state();

    auto* nameLabel = new QLabel(QStringLiteral("Nombre del archivo"), this);
    auto* note = new QLabel(
        QStringLiteral(
            "Nota : No se pueden borrar archivos, si estos están comprimidos en múltiples vólumenes"),
        this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red"));
    auto* listLabel = new QLabel(QStringLiteral("&Seleccione los archivos "), this);
    listLabel->setBuddy(List2);

    auto* left = new QVBoxLayout;
    left->addWidget(nameLabel);
    left->addWidget(txtnombre);
    left->addWidget(note);
    left->addWidget(listLabel);
    left->addWidget(List2, 1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(makeUsualButtons());

    // Opening, in order.
    setWindowTitle(archiveCaption(QStringLiteral("Borrar"), s.compressorName));
    showMembers(s.archiveToDelete, ListingOp::Delete);
    s.failureText = QStringLiteral("Error al borrar archivos > ") + s.fileErrorErr;
    s.successText = QStringLiteral("Exito al borrar archivos >") + s.fileErrorErr;

    connect(List2, &MListBox::marksChanged, this, &fborrar::updateAceptar);
    updateAceptar();
}

void fborrar::updateAceptar() {
    // Deleting with an empty list is never offered: an archiver may read no names as "every member".
    btn[0]->setEnabled(List2->markedCount() > 0);
}

void fborrar::aceptar() {
    // The list file belongs to the job in progress until it ends.
    if (refuseWhileJobRuns(w_.state()))
        return;
    QuillboxState& s = w_.state();
    dos::World& world = w_.world();
    const auto command = deleteCommandLine(s, s.compressorName, archive_);
    if (!command)
        return;

    // The names go exactly as shown: 12 characters, trailing blanks kept.
    const auto listHost = workFileHostPath(world, s.fileFilesTxt);
    if (!listHost || !writeWorkFile(*listHost, List2->markedItems())) {
        // A delete run over a list that is not this one could remove other members: nothing runs.
        removeWorkFile(world, s.fileFilesTxt);
        showJobResultMessage(false);
        accept();
        return;
    }
    s.commandLine = *command;
    JobEnv env = jobEnvOf(w_);
    runJob(env, s.commandLine, s.failureText, s.successText);
    removeWorkFile(world, s.fileFilesTxt);
    s.commandLine.clear();
    accept();
}

void openDeleteWindow(MainWindowApi& w) {
    fborrar dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
