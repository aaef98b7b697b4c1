#pragma once
// The print window: the members of the archive with check marks, the choice between the printer and
// an output file, the saved destinations, and Aceptar, which tests the output file, writes the marked
// names into the list file and runs the archiver's print command.
#include "frontend/ui/widgets/dialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace qb {

class MainWindowApi;
class MListBox;

class fimprimir : public QbDialog {
    Q_OBJECT
public:
    explicit fimprimir(MainWindowApi& w, QWidget* parent = nullptr);

    QLineEdit* txtnombre = nullptr;
    MListBox* List2 = nullptr; // the member names
    QStringList List1;         // the raw listing lines while the names are cut (empty afterwards)
    QGroupBox* Frame3D1 = nullptr;
    QRadioButton* Archivo = nullptr;
    QRadioButton* Impresora = nullptr;
    QLineEdit* txtarchivo = nullptr;
    QCheckBox* PosDes = nullptr;
    QComboBox* Posibles = nullptr;

protected:
    void onBtn(int index) override;

private:
    void updateAceptar();
    void aceptar();

    MainWindowApi& w_;
};

// Opens the print window for s.archiveToExtract, modally.
void openPrintWindow(MainWindowApi& w);

} // namespace qb
