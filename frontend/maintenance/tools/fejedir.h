#pragma once
// The direct execution window: the user types any DOS command line (usually a configured archiver
// with arguments of their own) and it runs as a job through the batch interpreter. The list of the
// configured archivers puts the chosen program's path into the command box as a starting point.
#include "frontend/maintenance/tools/tool_command_lines.h"
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qb {

class WindowContext;

class fejedir : public QbDialog {
    Q_OBJECT
public:
    explicit fejedir(WindowContext& w, QWidget* parent = nullptr);

    std::array<QLabel*, 3> Label{};
    QComboBox* Archivos = nullptr;
    QComboBox* Posibles = nullptr;
    QLineEdit* txteje = nullptr;

    // The paths of the six programs, in the order of their names (empty for those not configured).
    std::array<QString, kDirectProgramCount> programPaths;

protected:
    void onBtn(int index) override;

private:
    void programChosen(int index);
    void run();

    WindowContext& w_;
};

} // namespace qb
