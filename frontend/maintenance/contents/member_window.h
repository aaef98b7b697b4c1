#pragma once
// What the delete and print windows share: the name of the archive just listed and its members with
// check marks (the first one marked), cut from the listing the listing job left; Aceptar runs the
// window's command, enabled while updateAceptar says so.
#include "frontend/jobs/member_names.h"
#include "frontend/ui/widgets/dialog.h"

#include <QString>

class QLineEdit;

namespace qb {

class WindowContext;
class MListBox;

class MemberWindow : public QbDialog {
    Q_OBJECT
public:
    QLineEdit* txtnombre = nullptr;
    MListBox* List2 = nullptr; // the member names, as cut from the listing

protected:
    MemberWindow(WindowContext& w, int helpTopic, QWidget* parent);

    // The archive's name into txtnombre (shown) and archive_ (what the command uses), its members (cut
    // for op) into List2, the first one marked.
    void showMembers(const QString& archive, ListingOp op);

    QString archive_;

    void onBtn(int index) override;
    virtual void updateAceptar() = 0;
    virtual void aceptar() = 0;

    WindowContext& w_;
};

} // namespace qb
