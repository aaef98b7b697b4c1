#pragma once
// flistadir: the directory list dialog. On load it collects every directory of the program's drive
// (the "searching" panel fmensaje is up meanwhile) and shows them; "&Aceptar" saves them to
// fileDirsTxt and turns the saved list on, "&Cancelar" (or closing the window) turns it off.
#include "frontend/ui/widgets/dialog.h"

class QLabel;

namespace qb {

class WindowContext;
class MListBox;

inline constexpr int kDirListHelpTopic = 6;

class flistadir : public QbDialog {
    Q_OBJECT
public:
    explicit flistadir(WindowContext& window, QWidget* parent = nullptr);

    // The load step: fmensaje shown, the drive walked into List1, fmensaje closed.
    void load();

    QLabel* Label1 = nullptr;
    MListBox* List1 = nullptr;

public slots:
    // "&Cancelar", Escape and the close box: the saved list is off; fileDirsTxt is not touched.
    void reject() override;

protected:
    void onBtn(int index) override;

private:
    void aceptar();

    WindowContext& window_;
};

} // namespace qb
