#pragma once
// The edit window: the user picks Notepad, the DOS editor or another program, and the editor runs
// on the file as its own task while Quillbox waits (its windows stay usable).
#include "frontend/jobs/job_env.h"
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qb {

class MainWindowApi;
class WindowContext;

class feditar : public QbDialog {
    Q_OBJECT
public:
    explicit feditar(WindowContext& w, QWidget* parent = nullptr);

    QLabel* Label0 = nullptr;
    QLineEdit* txtnombre = nullptr;
    std::array<QGroupBox*, 2> Frame3D{};
    QRadioButton* Block = nullptr;
    QRadioButton* Editor = nullptr;
    QCheckBox* Otro = nullptr;
    QLineEdit* txteditor = nullptr;

    // The commands prepared when the window loads.
    const QString& notepadCommandLine() const { return notepad_; }
    const QString& dosEditorCommandLine() const { return dosEditor_; }

    // Starts a command line with a show mode and waits; empty: runAndWait on the main window's world.
    TaskRunner runTask;

    // Starts the chosen editor (what "&Aceptar" and Enter in txteditor do).
    void startEditor();

protected:
    void onBtn(int index) override;

private:
    void otroToggled(bool on);
    void clearOptions();

    WindowContext& w_;
    QButtonGroup* options_ = nullptr;
    QString notepad_;
    QString dosEditor_;
};

// The Editar command: nothing while the main list is empty; otherwise fileToEdit = the first selected
// file, then the window, modally.
void openEditWindow(MainWindowApi& w);

} // namespace qb
