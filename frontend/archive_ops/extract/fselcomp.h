#pragma once
// The decompressor-choice window: for a file whose extension names no decompressor the user picks
// one of the five. Aceptar with an option checked builds that decompressor's listing command;
// Aceptar with none checked leaves the window open, so the choice is asked again.
#include "frontend/ui/widgets/dialog.h"

#include <QString>

#include <array>

class QRadioButton;

namespace qb {

struct ExtractPieces;
struct QuillboxState;

class fselcomp : public QbDialog {
    Q_OBJECT
public:
    explicit fselcomp(QuillboxState& s, QWidget* parent = nullptr);

    // "Ar&j", "L&ha", "&Vex", "Pkun&zip", "&Rar", in the order of the decompressor table.
    std::array<QRadioButton*, 5> Option3D{};

    // The decompressor chosen by Aceptar; nullptr after Cancelar or while nothing was accepted.
    const ExtractPieces* chosen() const { return chosen_; }

public slots:
    void reject() override;

protected:
    void onBtn(int index) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QuillboxState& s_;
    const ExtractPieces* chosen_ = nullptr;
};

} // namespace qb
