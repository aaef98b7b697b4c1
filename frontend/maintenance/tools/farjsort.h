#pragma once
// The sort window: the order in which Arjsort rewrites the members of an .arj archive. The key clicked
// last is kept in the state for the next opening; no option is shown as chosen when the window opens.
#include "frontend/maintenance/tools/tool_command_lines.h"
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qb {

class WindowContext;

class farjsort : public QbDialog {
    Q_OBJECT
public:
    explicit farjsort(WindowContext& w, QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QLineEdit* txtnombre = nullptr;
    QGroupBox* Frame3D1 = nullptr;
    std::array<QRadioButton*, kSortKeyCount> Ordenar{};

protected:
    void onBtn(int index) override;

private:
    WindowContext& w_;
};

} // namespace qb
