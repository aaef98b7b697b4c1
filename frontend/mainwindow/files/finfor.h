#pragma once
// The file-information window: one fixed-width line per file of the main list (every file right
// after the list was filled, otherwise the selected ones) with a legend of the attribute codes.
// It has no buttons; the user closes it from its system menu.
#include "frontend/ui/widgets/dialog.h"

#include <array>

class QGroupBox;
class QLabel;

namespace qb {

class ListBox;
class MainWindowApi;
class MListBox;

class finfor : public QbDialog {
    Q_OBJECT
public:
    explicit finfor(MainWindowApi& w, QWidget* parent = nullptr);

    std::array<QLabel*, 5> headings{};
    MListBox* MList1 = nullptr;
    // The file names being described; empty once the window is filled.
    ListBox* List1 = nullptr;
    QGroupBox* Frame3D1 = nullptr;
    std::array<QLabel*, 4> legend{};
};

// The names finfor describes: all entries of the main list when it has no current entry, otherwise
// its selected entries in list order.
QStringList namesToDescribe(const MainWindowApi& w);

// The Información command: nothing while the main list is empty, otherwise the window, modally.
void openInformationWindow(MainWindowApi& w);

} // namespace qb
