#pragma once
// The two information windows: the welcome window shown at every start (fbienve) and the about window
// of the Ayuda menu (facerca). Both close on their one button or on Enter.
#include "frontend/ui/widgets/dialog.h"

class QLabel;

namespace qb {

class fbienve : public QbDialog {
    Q_OBJECT
public:
    explicit fbienve(QWidget* parent = nullptr);
    QLabel* Label[2] = {};
    QLabel* Picture1 = nullptr;

protected:
    void onBtn(int index) override;
};

class facerca : public QbDialog {
    Q_OBJECT
public:
    explicit facerca(QWidget* parent = nullptr);
    QLabel* lbl[2] = {};
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;

protected:
    void onBtn(int index) override;
};

} // namespace qb
