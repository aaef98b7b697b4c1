#pragma once
// fsetup: the configuration dialog. Thirteen boxes hold the paths of the outside programs; the user
// types them or lets "&Buscar" search the program's drive. "&Aceptar" checks every box, then saves
// the paths and refreshes the archiver chooser; "&Cancelar" leaves everything as it was.
#include "frontend/maintenance/search/program_search.h"
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace qb {

class ArchiverChooser;
class WindowContext;

inline constexpr int kSetupHelpTopic = 3010;

class fsetup : public QbDialog {
    Q_OBJECT
public:
    // Loads the thirteen paths of the window's state into the boxes.
    // chooser is refilled when the configuration is saved.
    fsetup(WindowContext& window, ArchiverChooser& chooser, QWidget* parent = nullptr);

    QGroupBox* Frame3D1 = nullptr;
    std::array<QLabel*, kSetupBoxCount> lbl{};
    std::array<QLineEdit*, kSetupBoxCount> txt{};
    QLabel* Buscando = nullptr;
    QLabel* DirInSearch = nullptr;
    // Starts the search once the click that asked for it has returned.
    QTimer* Timer1 = nullptr;

    ProgramBoxes boxTexts() const;
    bool searching() const { return searching_; }

    // What the timer runs: the whole search with the buttons disabled.
    void runSearch();

public slots:
    // Neither Escape nor the window's close box ends the dialog while a search runs.
    void reject() override;

protected:
    void onBtn(int index) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void aceptar();
    void setButtonsEnabled(bool on);

    WindowContext& window_;
    ArchiverChooser& chooser_;
    bool searching_ = false;
};

} // namespace qb
