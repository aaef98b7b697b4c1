/*
 * Builds a window with a free command line and hands the typed text to runDirect. Choosing a
 * configured program replaces the text with that program's path, and the text in turn decides
 * whether the first button is enabled. That button and the Enter key both end in run(), which
 * closes the window only when the command was not refused. The list of directories is filled from
 * the saved list and is not copied into the command by this code.
 */
#include "frontend/maintenance/tools/fejedir.h"

#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/tools/tool_actions.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/enter_key.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

namespace {
constexpr int kDirectRunTopic = 1130;
// Long enough that a pasted command is never cut silently; the run refuses what is too long for a
// command line, with a message that tells its length.
constexpr int kCommandBoxLength = 1 << 20;
} // namespace

fejedir::fejedir(WindowContext& w, QWidget* parent) : QbDialog(parent, kDirectRunTopic), w_(w) {
    setObjectName(QStringLiteral("fejedir"));
    setWindowTitle(QStringLiteral("Ejecución directa"));

    auto* grid = new QGridLayout;
    Label[0] = new QLabel(QStringLiteral("&Usar"), this);
    Archivos = new QComboBox(this);
    Archivos->setObjectName(QStringLiteral("Archivos"));
    Label[1] = new QLabel(QStringLiteral("&Posibles destinos"), this);
    Posibles = new QComboBox(this);
    Posibles->setObjectName(QStringLiteral("Posibles"));
    Posibles->setMinimumWidth(260);
    Label[2] = new QLabel(QStringLiteral("&Ejecutar"), this);
    txteje = new QLineEdit(this);
    txteje->setObjectName(QStringLiteral("txteje"));
    txteje->setMaxLength(kCommandBoxLength);
    txteje->setMinimumWidth(360);
    Label[0]->setBuddy(Archivos);
    Label[1]->setBuddy(Posibles);
    Label[2]->setBuddy(txteje);
    grid->addWidget(Label[0], 0, 0);
    grid->addWidget(Archivos, 0, 1);
    grid->addWidget(Label[1], 1, 0);
    grid->addWidget(Posibles, 1, 1);
    grid->addWidget(Label[2], 2, 0);
    grid->addWidget(txteje, 2, 1);
    grid->setRowStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(makeUsualButtons());

    // Load: the configured programs, the saved directory list when it is on, the outcome texts.
    QuillboxState& s = w_.state();
    Archivos->addItems(directProgramNames(s));
    // The paths are kept separately because the combo box holds just the names; directProgramPath
    // finds the path that belongs to a name.
    programPaths = directProgramPaths(s);
    if (Archivos->count() > 0) {
        Archivos->setCurrentIndex(0);
        // The signals are not connected yet, so the first program's path is put into the box
        // directly instead of through programChosen.
        txteje->setText(directProgramPath(programPaths, Archivos->itemText(0)));
    }
    // With the saved list off, the combo box stays empty and disabled and the list is not loaded.
    if (s.dirListOn()) {
        Posibles->setEnabled(true);
        QStringList dirs;
        loadDirList(s, w_.world(), dirs);
        Posibles->addItems(dirs);
        if (Posibles->count() > 0)
            Posibles->setCurrentIndex(0);
    } else {
        Posibles->setEnabled(false);
    }
    setOutcomeTexts(s, ToolAction::DirectRun);

    // "&Aceptar" follows the command box from the start: an empty box has nothing to run.
    btn[0]->setEnabled(!txteje->text().isEmpty());
    connect(txteje, &QLineEdit::textChanged, this,
            [this](const QString& text) { btn[0]->setEnabled(!text.isEmpty()); });
    // Both signals are needed: picking the entry that is already current emits activated alone,
    // and this brings its path back after the user has edited the text. Picking another entry
    // emits both, so programChosen runs twice with the same result.
    connect(Archivos, &QComboBox::activated, this, &fejedir::programChosen);
    connect(Archivos, &QComboBox::currentIndexChanged, this, &fejedir::programChosen);
    // Enter obeys the same condition as the button, so an empty command box runs nothing. The
    // handler returns true in either case.
    onEnterKey(txteje, [this] {
        if (btn[0]->isEnabled())
            run();
        return true;
    });
}

void fejedir::programChosen(int index) {
    // Qt reports index -1 when a combo box loses its current entry; the typed command is then
    // kept.
    if (index < 0)
        return;
    txteje->clear();
    txteje->setText(directProgramPath(programPaths, Archivos->itemText(index)));
}

void fejedir::run() {
    // A refused command leaves the window open with its text in place, so the user can correct it.
    if (runDirect(w_, txteje->text()))
        accept();
}

void fejedir::onBtn(int index) {
    if (index == 0)
        run();
    else
        QbDialog::onBtn(index);
}

} // namespace qb
