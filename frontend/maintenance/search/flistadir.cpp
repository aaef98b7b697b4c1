/*
 * Runs a dialog that collects the drive's directories and lets the user keep or drop the result.
 * load does the walk and fills List1, which then holds the paths until the dialog ends. The
 * outcome goes into dirListSetting of the shared state, and only aceptar writes the work file.
 */
#include "frontend/maintenance/search/flistadir.h"

#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/fmensaje.h"
#include "frontend/maintenance/search/program_search.h"
#include "frontend/maintenance/search/walk_painter.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

flistadir::flistadir(WindowContext& window, QWidget* parent)
    : QbDialog(parent, kDirListHelpTopic), window_(window) {
    setObjectName(QStringLiteral("flistadir"));
    setWindowTitle(QStringLiteral("Lista de directorios"));
    Label1 = new QLabel(QStringLiteral("&Directorios encontrados :"), this);
    List1 = new MListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumSize(360, 260);
    Label1->setBuddy(List1);

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(List1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(makeUsualButtons());
}

void flistadir::load() {
    fmensaje panel(this);
    panel.showAndPaint();
    QStringList dirs;
    {
        // The block limits the cursor and the painter to the walk, so both are gone before the
        // list is filled.
        HourglassCursor hourglass;
        WalkPainter paint;
        dirs = collectDirectories(window_.world(), programDriveRoot(window_.state()).toStdString(),
                                  DirSuffix::Backslash, paint);
    }
    List1->setItems(dirs);
    panel.close();
}

void flistadir::onBtn(int index) {
    if (index == 0)
        aceptar();
    else
        QbDialog::onBtn(index); // Cancelar reaches reject(), Ayuda opens the topic
}

void flistadir::aceptar() {
    QuillboxState& s = window_.state();
    // Has to come before the clear below, because List1 holds the collected paths.
    writeDirList(s, window_.world(), List1->items());
    List1->clear();
    s.dirListSetting = kDirListOn;
    accept();
}

void flistadir::reject() {
    // Set before the base call ends the dialog, so the setting is already off when control returns
    // to the opener.
    window_.state().dirListSetting = kDirListOff;
    QbDialog::reject();
}

} // namespace qb
