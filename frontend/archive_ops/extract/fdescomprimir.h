#pragma once
// The extract window: the members of the archive just listed, all or the marked ones, the target
// directory, the saved destinations, keeping stored paths, overwriting, a password; Aceptar checks
// the target, builds the decompressor's command line and runs the job.
#include "frontend/ui/widgets/dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qb {

class DirListBox;
class DriveListBox;
class ListBox;
class MainWindowApi;
class MListBox;

class fdescomprimir : public QbDialog {
    Q_OBJECT
public:
    explicit fdescomprimir(MainWindowApi& w, QWidget* parent = nullptr);

    QLineEdit* txtnombre = nullptr;
    QLineEdit* txthacia = nullptr;
    QLineEdit* txtcontra = nullptr;
    ListBox* List1 = nullptr; // raw listing lines (hidden)
    MListBox* List2 = nullptr;
    DirListBox* Dir1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    QCheckBox* todos = nullptr;
    QCheckBox* Mantener = nullptr;
    QCheckBox* PosDes = nullptr;
    QComboBox* Posibles = nullptr;
    QCheckBox* Sobre = nullptr;

    // The overwrite switch, then the password switch; one blank when the window opens.
    const QString& extractOptions() const { return extractOptions_; }

protected:
    void onBtn(int index) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateAceptar();
    void todosClicked(bool checked);
    void applyDestination();
    void dirChanged();
    void driveChanged();
    void aceptar();
    void runBuilder();

    MainWindowApi& w_;
    QString extractOptions_;
};

} // namespace qb
