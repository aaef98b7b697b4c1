#pragma once
// The compress window (also the move window): the files that go into the archive, the archive name
// and target, the saved destinations, the options window, and Aceptar, which tests the target,
// builds the archiver's command line and runs the job.
#include "frontend/ui/widgets/dialog.h"
#include "frontend/ui/widgets/target_picker.h"

#include <QString>

#include <functional>

namespace qb {

class MainWindowApi;
class MListBox;

class fcomprimir : public QbDialog, public TargetControls {
    Q_OBJECT
public:
    explicit fcomprimir(MainWindowApi& w, QWidget* parent = nullptr);

    QLineEdit* txtdesde = nullptr;
    MListBox* List1 = nullptr;
    QCheckBox* Excluir = nullptr;
    QCheckBox* Usar = nullptr;

    const QString& verb() const { return verb_; }
    const QString& archiveName() const { return archiveName_; }
    bool wholeDirectory() const { return wholeDirectory_; }

    // Shows the options window; replaceable so that tests can stand in for the user.
    std::function<void(fcomprimir&)> showOptions;

protected:
    void onBtn(int index) override;

private:
    void fillList();
    void updateAceptar();
    void aceptar();
    void runBuilder();

    MainWindowApi& w_;
    TargetPicker* target_ = nullptr;
    QString verb_;
    QString archiveName_;
    bool wholeDirectory_ = false;
};

// The compress and move commands of the main window: refused while Pkunzip is the current archiver,
// nothing with an empty file list, otherwise the compress window, shown modally.
void openCompressWindow(MainWindowApi& w);

} // namespace qb
