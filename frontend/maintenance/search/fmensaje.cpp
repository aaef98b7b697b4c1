/*
 * Builds a frameless window around one fixed line of text and puts it on screen at once, for a
 * caller about to keep the thread busy.
 */
#include "frontend/maintenance/search/fmensaje.h"

#include "frontend/ui/widgets/dialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

fmensaje::fmensaje(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fmensaje"));
    setWindowModality(Qt::ApplicationModal);
    Panel3D1 = new QFrame(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    Panel3D1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3D1->setLineWidth(2);
    Label1 = new QLabel(kSearchingDirectoriesText, Panel3D1);
    Label1->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(Panel3D1);
    inner->setContentsMargins(24, 16, 24, 16);
    inner->addWidget(Label1);
    auto* outer = new QVBoxLayout(this);
    // Without outer margins the raised frame reaches the window's edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel3D1);
}

void fmensaje::showAndPaint() {
    // Sized first, since centring depends on the final size.
    adjustSize();
    centerWindow(this);
    show();
    raise();
    QCoreApplication::processEvents();
}

} // namespace qb
