/*
 * Shows the file named in the state's fileToEdit and starts the chosen editor on it.
 * openEditWindow stores that name before it builds the dialog, because the constructor reads it
 * and prepares the Notepad and DOS commands from it. The signal handlers only keep the controls
 * and button 0 consistent; startEditor reads the controls afresh to pick a command. Button 0 and
 * Enter in txteditor both end in startEditor, which closes the window only after the task was run.
 */
#include "frontend/mainwindow/files/feditar.h"

#include "frontend/jobs/job_runner.h"
#include "frontend/mainwindow/files/editor_commands.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/enter_key.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kEditTopic = 1100;
// The editor runs in a normal window.
constexpr int kEditorShowMode = 1;

} // namespace

feditar::feditar(WindowContext& w, QWidget* parent) : QbDialog(parent, kEditTopic), w_(w) {
    setObjectName(QStringLiteral("feditar"));
    setWindowTitle(QStringLiteral("Editar"));

    auto* left = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    Label0 = new QLabel(QStringLiteral("Nombre del archivo"), this);
    txtnombre = new QLineEdit(this);
    txtnombre->setObjectName(QStringLiteral("txtnombre"));
    txtnombre->setEnabled(false);
    txtnombre->setMinimumWidth(260);
    nameRow->addWidget(Label0);
    nameRow->addWidget(txtnombre, 1);
    left->addLayout(nameRow);

    Frame3D[0] = new QGroupBox(QStringLiteral("Nota"), this);
    auto* note = new QVBoxLayout(Frame3D[0]);
    auto* noteText = new QLabel(
        QStringLiteral("Si selecciona otro editor, digite el path donde este se encuentra."), Frame3D[0]);
    noteText->setWordWrap(true);
    note->addWidget(noteText);
    left->addWidget(Frame3D[0]);

    Frame3D[1] = new QGroupBox(QStringLiteral("Seleccione el editor a usar"), this);
    auto* choices = new QGridLayout(Frame3D[1]);
    Block = new QRadioButton(QStringLiteral("&Block de notas"), Frame3D[1]);
    Block->setObjectName(QStringLiteral("Block"));
    Editor = new QRadioButton(QStringLiteral("&Edit (Ms-Dos)"), Frame3D[1]);
    Editor->setObjectName(QStringLiteral("Editor"));
    Otro = new QCheckBox(QStringLiteral("&Otro editor"), Frame3D[1]);
    Otro->setObjectName(QStringLiteral("Otro"));
    txteditor = new QLineEdit(Frame3D[1]);
    txteditor->setObjectName(QStringLiteral("txteditor"));
    // The path of another editor is typed once "&Otro editor" is marked.
    txteditor->setEnabled(false);
    choices->addWidget(Block, 0, 0);
    choices->addWidget(Editor, 0, 1);
    choices->addWidget(Otro, 1, 0);
    choices->addWidget(txteditor, 1, 1);
    left->addWidget(Frame3D[1]);
    options_ = new QButtonGroup(this);
    options_->addButton(Block);
    options_->addButton(Editor);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(makeUsualButtons());

    // Load: the file to edit and the two prepared commands; no choice made yet, "&Aceptar" enabled.
    txtnombre->setText(w_.state().fileToEdit);
    // Both commands are built once from the name shown now. txtnombre is disabled, so the user
    // cannot change it later and leave the commands stale.
    notepad_ = notepadCommand(windowsDirectory(), txtnombre->text());
    dosEditor_ = dosEditorCommand(w_.state().appDir, txtnombre->text());

    // Switching from Block to Editor sends false from Block first and then true from Editor, so
    // button 0 ends up enabled.
    for (QRadioButton* option : {Block, Editor})
        connect(option, &QRadioButton::toggled, this, [this](bool on) { btn[0]->setEnabled(on); });
    connect(Otro, &QCheckBox::toggled, this, &feditar::otroToggled);
    connect(txteditor, &QLineEdit::textChanged, this,
            [this](const QString& text) { btn[0]->setEnabled(!text.isEmpty()); });
    // Enter obeys the enabled state of button 0, so it cannot start an editor that the button
    // would refuse.
    onEnterKey(txteditor, [this] {
        if (!btn[0]->isEnabled())
            return false;
        startEditor();
        return true;
    });
}

void feditar::clearOptions() {
    // An exclusive group keeps one option checked; it is lifted while both are cleared. The clearing
    // is not a choice of the user, so it does not touch "&Aceptar".
    options_->setExclusive(false);
    for (QRadioButton* option : {Block, Editor}) {
        // otroToggled enables button 0 just before calling this; an unblocked toggled(false) would
        // disable it again. The former blocking state is put back, so a block set elsewhere
        // survives.
        const bool blocked = option->blockSignals(true);
        option->setChecked(false);
        option->blockSignals(blocked);
    }
    options_->setExclusive(true);
}

// While Otro is marked both radio buttons are cleared and disabled, so startEditor falls through
// to the path in txteditor. Unmarking leaves no editor chosen, hence button 0 stays disabled until
// a radio button is picked; the typed path is kept.
void feditar::otroToggled(bool on) {
    if (on) {
        btn[0]->setEnabled(true);
        clearOptions();
        Block->setEnabled(false);
        Editor->setEnabled(false);
        txteditor->setEnabled(true);
        txteditor->setFocus();
    } else {
        Block->setEnabled(true);
        Editor->setEnabled(true);
        Block->setFocus();
        btn[0]->setEnabled(false);
        txteditor->setEnabled(false);
    }
}

void feditar::startEditor() {
    QString command;
    if (Block->isChecked()) {
        command = notepad_;
    } else if (Editor->isChecked()) {
        command = dosEditor_;
    } else {
        // Reached whenever neither radio button is checked, which includes the state right after
        // opening, when Otro is still unmarked.
        const auto other = otherEditorCommand(w_.world(), txteditor->text(), txtnombre->text());
        if (!other) {
            // A file name error is reported and puts the focus back on the path; after other
            // errors the window simply stays open.
            if (isFileNameError(other.error())) {
                showFileNameError();
                txteditor->setFocus();
            }
            return;
        }
        command = other.value();
    }
    // An empty command starts nothing; the window stays open.
    if (command.isEmpty())
        return;
    JobEnv env = jobEnvOf(w_);
    // Copied at each start, so a runner assigned after construction is the one used.
    env.runTask = runTask;
    if (!runGuardedTask(env, command, kEditorShowMode))
        return;
    accept();
}

void feditar::onBtn(int index) {
    if (index == 0)
        startEditor();
    else
        QbDialog::onBtn(index);
}

void openEditWindow(MainWindowApi& w) {
    if (w.list1Items().isEmpty())
        return;
    // Must precede the constructor. With an empty list the early return leaves the former
    // fileToEdit untouched.
    w.state().fileToEdit = firstSelectedFile(w);
    feditar dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
