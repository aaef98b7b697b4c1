/*
 * Stacks two small arrow buttons without gaps and forwards their clicks as the widget's own
 * signals.
 */
#include "frontend/ui/widgets/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qb {

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // While a button is held down, clicked repeats, and spinUp or spinDown with it.
        b->setAutoRepeat(true);
        // A click leaves the keyboard focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 12);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, &SpinButton::spinUp);
    connect(down_, &QToolButton::clicked, this, &SpinButton::spinDown);
}

} // namespace qb
