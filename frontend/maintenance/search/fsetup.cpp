#include "frontend/maintenance/search/fsetup.h"

#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/maintenance/search/walk_painter.h"
#include "frontend/ui/main_window_api.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qb {

namespace {
enum Btn { Aceptar = 0, Buscar = 1, Cancelar = 2, Ayuda = 3 };
}

fsetup::fsetup(WindowContext& window, ArchiverChooser& chooser, QWidget* parent)
    : QbDialog(parent, kSetupHelpTopic), window_(window), chooser_(chooser) {
    setObjectName(QStringLiteral("fsetup"));
    setWindowTitle(QStringLiteral("Configuración"));

    Frame3D1 = new QGroupBox(QStringLiteral("Programas"), this);
    Frame3D1->setObjectName(QStringLiteral("Frame3D1"));
    auto* grid = new QGridLayout(Frame3D1);
    const ProgramBoxes paths = boxesFromState(window_.state());
    for (std::size_t i = 0; i < kSetupBoxCount; ++i) {
        const int row = static_cast<int>(i);
        lbl[i] = new QLabel(QString::fromLatin1(setupBoxes()[i].label), Frame3D1);
        txt[i] = new QLineEdit(paths[i], Frame3D1);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(row));
        txt[i]->setMinimumWidth(320);
        lbl[i]->setBuddy(txt[i]);
        grid->addWidget(lbl[i], row, 0);
        grid->addWidget(txt[i], row, 1);
    }

    Buscando = new QLabel(QStringLiteral("Buscando"), this);
    Buscando->setObjectName(QStringLiteral("Buscando"));
    Buscando->hide();
    DirInSearch = new QLabel(this);
    DirInSearch->setObjectName(QStringLiteral("DirInSearch"));
    DirInSearch->setTextFormat(Qt::PlainText);
    // The window takes its size once, when it first opens, while the search labels are hidden: they
    // keep their room when hidden, so showing them during a search squeezes nothing, and a long
    // directory name is cut at the window's edge instead of widening a window that cannot grow.
    QSizePolicy kept = Buscando->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    Buscando->setSizePolicy(kept);
    kept.setHorizontalPolicy(QSizePolicy::Ignored);
    DirInSearch->setSizePolicy(kept);
    DirInSearch->setMinimumHeight(DirInSearch->fontMetrics().height());
    DirInSearch->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &fsetup::runSearch);

    auto* buttons = makeButtonColumn({kAceptar, QStringLiteral("&Buscar"), kCancelar, kAyuda});
    auto* top = new QHBoxLayout;
    top->addWidget(Frame3D1, 1);
    top->addLayout(buttons);
    auto* status = new QHBoxLayout;
    status->addWidget(Buscando);
    status->addWidget(DirInSearch, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(status);
}

ProgramBoxes fsetup::boxTexts() const {
    ProgramBoxes boxes;
    for (std::size_t i = 0; i < kSetupBoxCount; ++i)
        boxes[i] = txt[i]->text();
    return boxes;
}

void fsetup::onBtn(int index) {
    switch (index) {
    case Aceptar:
        aceptar();
        break;
    case Buscar:
        Timer1->start();
        break;
    default:
        QbDialog::onBtn(index); // Cancelar closes, Ayuda opens the topic
    }
}

void fsetup::setButtonsEnabled(bool on) {
    for (QPushButton* b : btn)
        b->setEnabled(on);
}

void fsetup::runSearch() {
    // Stopped first: the walk lets events run, and the timer must not start a second search.
    Timer1->stop();
    if (searching_)
        return;
    searching_ = true;
    setButtonsEnabled(false);
    Buscando->show();

    // Boxes show each find as the walk makes it; a box is written only when its find changed, so what
    // the user types meanwhile into another box stays.
    ProgramBoxes found, shown;
    auto showFound = [this, &found, &shown] {
        for (std::size_t i = 0; i < kSetupBoxCount; ++i)
            if (found[i] != shown[i]) {
                txt[i]->setText(found[i]);
                shown[i] = found[i];
            }
    };
    {
        HourglassCursor hourglass;
        WalkPainter paint([this, &showFound](const std::string& dir) {
            DirInSearch->setText(QString::fromStdString(dir));
            DirInSearch->show();
            showFound();
        });
        searchDisk(window_.world(), programDriveRoot(window_.state()).toStdString(), found, paint);
    }
    showFound();

    setButtonsEnabled(true);
    Buscando->hide();
    DirInSearch->hide();
    searching_ = false;
}

void fsetup::aceptar() {
    const ProgramBoxes boxes = boxTexts();
    const int bad = firstBadBox(window_.world(), boxes);
    if (bad >= 0) {
        showMessage(kMessageTitle, badProgramPathText(boxes[static_cast<std::size_t>(bad)]),
                    MsgIcon::Exclamation);
        txt[static_cast<std::size_t>(bad)]->setFocus();
        return;
    }
    QuillboxState& s = window_.state();
    boxesToState(boxes, s);
    saveSettings(s, window_.world());
    chooser_.refreshCompressorChooser();
    accept();
}

void fsetup::reject() {
    if (searching_)
        return;
    QbDialog::reject();
}

void fsetup::closeEvent(QCloseEvent* e) {
    if (searching_) {
        e->ignore();
        return;
    }
    QbDialog::closeEvent(e);
}

} // namespace qb
