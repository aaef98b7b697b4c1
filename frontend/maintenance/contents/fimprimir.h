#pragma once
// The print window: the members of the archive with check marks, the choice between the printer and
// an output file, the saved destinations, and Aceptar, which tests the output file, writes the marked
// names into the list file and runs the archiver's print command.
#include "frontend/maintenance/contents/member_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace qb {

class MainWindowApi;

class fimprimir : public MemberWindow {
    Q_OBJECT
public:
    explicit fimprimir(WindowContext& w, QWidget* parent = nullptr);

    QGroupBox* Frame3D1 = nullptr;
    QRadioButton* Archivo = nullptr;
    QRadioButton* Impresora = nullptr;
    QLineEdit* txtarchivo = nullptr;
    QCheckBox* PosDes = nullptr;
    QComboBox* Posibles = nullptr;

protected:
    void updateAceptar() override;
    void aceptar() override;
};

// Opens the print window for s.archiveToExtract, modally.
void openPrintWindow(MainWindowApi& w);

} // namespace qb
