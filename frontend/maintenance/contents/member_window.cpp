/*
 * Shows a listed archive's name in a read-only box with its members below, and sends button 0 to
 * the subclass's aceptar while the other buttons keep the base dialog's handling.
 */
#include "frontend/maintenance/contents/member_window.h"

#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QLineEdit>

namespace qb {

MemberWindow::MemberWindow(WindowContext& w, int helpTopic, QWidget* parent)
    : QbDialog(parent, helpTopic), w_(w) {
    txtnombre = new QLineEdit(this);
    txtnombre->setEnabled(false);
    List2 = new MListBox(this);
}

void MemberWindow::showMembers(const QString& archive, ListingOp op) {
    archive_ = archive;
    txtnombre->setText(archive);
    List2->setItems(listedMemberNames(w_.state(), w_.world(), op));
    // An empty listing has no item 0 to mark.
    if (List2->count() > 0)
        List2->setMarked(0, true);
}

void MemberWindow::onBtn(int index) {
    if (index == 0)
        aceptar();
    else
        QbDialog::onBtn(index);
}

} // namespace qb
