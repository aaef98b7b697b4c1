#pragma once
// The list window: the members of the archive as aligned columns (name, original size, compressed
// size, ratio, date and time) under their headings, in a fixed-width font. It has no buttons and no
// action; the user closes it.
#include "frontend/ui/widgets/dialog.h"

#include <QList>
#include <QStringList>

class QLabel;

namespace qb {

class MainWindowApi;
class WindowContext;
class MListBox;

class flistar : public QbDialog {
    Q_OBJECT
public:
    explicit flistar(WindowContext& w, QWidget* parent = nullptr);

    QList<QLabel*> headings;
    MListBox* List1 = nullptr; // the formatted member lines
    QStringList List2;         // the raw listing lines while they are formatted (empty afterwards)
};

// Opens the list window for s.archiveToExtract, modally.
void openListWindow(MainWindowApi& w);

} // namespace qb
