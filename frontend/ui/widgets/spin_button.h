#pragma once
// SpinButton: a vertical pair of arrow buttons; the up arrow emits spinUp, the down arrow spinDown.
#include <QWidget>

class QToolButton;

namespace qb {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void spinUp();
    void spinDown();

private:
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace qb
