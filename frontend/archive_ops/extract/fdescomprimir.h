#pragma once
// The extract window: the members of the archive just listed, all or the marked ones, the target
// directory, the saved destinations, keeping stored paths, overwriting, a password; Aceptar checks
// the target, builds the decompressor's command line and runs the job.
#include "frontend/core/archivers/extract_table.h"
#include "frontend/ui/widgets/dialog.h"
#include "frontend/ui/widgets/target_picker.h"

#include <QString>

namespace qb {

class WindowContext;
class MListBox;

class fdescomprimir : public QbDialog, public TargetControls {
    Q_OBJECT
public:
    explicit fdescomprimir(WindowContext& w, QWidget* parent = nullptr);

    QLineEdit* txtnombre = nullptr;
    QLineEdit* txtcontra = nullptr;
    MListBox* List2 = nullptr;
    QCheckBox* todos = nullptr;
    QCheckBox* Mantener = nullptr;
    QCheckBox* Sobre = nullptr;

    // The overwrite switch, then the password switch; one blank when the window opens.
    const QString& extractOptions() const { return extractOptions_; }

protected:
    void onBtn(int index) override;

private:
    void updateAceptar();
    void todosClicked(bool checked);
    void aceptar();
    void runBuilder();

    WindowContext& w_;
    // The archive and its decompressor, read once from the state as the window opens.
    QString archive_;
    const ExtractPieces* row_ = nullptr;
    TargetPicker* target_ = nullptr;
    QString extractOptions_;
};

} // namespace qb
