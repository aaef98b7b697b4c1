#pragma once
// The delete window: the members of the archive with check marks (the first one marked), and Aceptar,
// which writes the marked names into the list file and runs the archiver's delete command.
#include "frontend/ui/widgets/dialog.h"

#include <QStringList>

class QLineEdit;

namespace qb {

class MainWindowApi;
class MListBox;

class fborrar : public QbDialog {
    Q_OBJECT
public:
    explicit fborrar(MainWindowApi& w, QWidget* parent = nullptr);

    QLineEdit* txtnombre = nullptr;
    MListBox* List2 = nullptr; // the member names, as cut from the listing
    QStringList List1;         // the raw listing lines while the names are cut (empty afterwards)

protected:
    void onBtn(int index) override;

private:
    void updateAceptar();
    void aceptar();

    MainWindowApi& w_;
};

// Opens the delete window for s.archiveToDelete, modally.
void openDeleteWindow(MainWindowApi& w);

} // namespace qb
