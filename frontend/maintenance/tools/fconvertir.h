#pragma once
// The convert window: the archive chosen in the main window is converted by Rcvt (to RAR) or Rearj (to
// ARJ). An option is offered only when its converter and the converter's configuration file are both
// configured; none of the buttons does anything while no option is chosen.
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace qb {

class WindowContext;

class fconvertir : public QbDialog {
    Q_OBJECT
public:
    explicit fconvertir(WindowContext& w, QWidget* parent = nullptr);

    std::array<QLabel*, 3> Label{};
    QLineEdit* txtnombre = nullptr;
    std::array<QGroupBox*, 2> Frame3D{};
    std::array<QRadioButton*, 2> Final{};

protected:
    void onBtn(int index) override;

private:
    WindowContext& w_;
};

} // namespace qb
