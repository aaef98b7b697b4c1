#pragma once
// The options window of the compress window: general options and the groups of Arj, Vex and Pkzip,
// enabled for what the current archiver supports. Aceptar appends the chosen switches to the
// archiver's switch string and remembers the choices for the next showing.
#include "frontend/ui/widgets/dialog.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qb {

class WindowContext;

class fopciones : public QbDialog {
    Q_OBJECT
public:
    // targetName: the name typed in the compress window (its first two characters name the drive).
    fopciones(WindowContext& w, const QString& targetName, QWidget* parent = nullptr);

    std::array<QCheckBox*, 6> General{};
    QLineEdit* txtcontra = nullptr;
    std::array<QLabel*, 3> lblopciones{};
    QComboBox* Tamano = nullptr;
    QComboBox* Orden = nullptr;
    QComboBox* Tipo_com = nullptr;
    std::array<QGroupBox*, 4> Panel{};
    QCheckBox* Arj = nullptr;

    // Asks for the comment file (a host path), nothing when the user cancels; replaceable for tests.
    std::function<std::optional<QString>(QWidget* parent)> askCommentFile;

    // Restores the remembered row of the current archiver (runs once per showing, when the window is
    // first shown); public so that tests can run it without showing the window.
    void activate();

protected:
    void onBtn(int index) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void generalClicked(int slot, bool checked);
    void chooseCommentFile();
    void aceptar();

    WindowContext& w_;
    bool activated_ = false;
};

} // namespace qb
