#pragma once
// The multiple-selection window: the user walks through directories and collects files, each with
// its full path, into one list. "&Aceptar" hands the collection to the main window, which then works
// with it (only compressing is possible there) until "Restaurar lista" is marked.
#include "frontend/mainwindow/files/selection_buttons.h"
#include "frontend/ui/widgets/dialog.h"

class QLabel;

namespace qb {

class DirListBox;
class FileListBox;
class MainWindowApi;
class MListBox;

class fselmul : public QbDialog {
    Q_OBJECT
public:
    explicit fselmul(MainWindowApi& w, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    MListBox* List2 = nullptr;
    QLabel* Label2 = nullptr;
    DirListBox* Dir1 = nullptr;
    QLabel* DirActivo = nullptr;
    QLabel* Label3 = nullptr;
    MListBox* List1 = nullptr;
    FileListBox* File1 = nullptr;

    // The directory whose files List2 shows, with "\" at its end.
    QString browsedDirectory() const;

protected:
    void onBtn(int index) override;

private:
    void showDirectory();
    void refill();
    void apply(const SelectionButtons& b);
    void addMarked();
    void addAll();
    void removeMarked();
    void removeAll();
    void aceptar();

    MainWindowApi& w_;
};

// The Selección múltiple command: the window, modally.
void openMultipleSelectionWindow(MainWindowApi& w);

} // namespace qb
