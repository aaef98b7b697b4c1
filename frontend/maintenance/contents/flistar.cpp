#include "frontend/maintenance/contents/flistar.h"

#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/contents/list_window_format.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/column_headings.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kHelpList = 1050;
// Wide enough for the longest displayed line (Arj and Lha show about 60 characters).
constexpr int kShownColumns = 80;
constexpr int kShownRows = 20;

} // namespace

flistar::flistar(WindowContext& w, QWidget* parent) : QbDialog(parent, kHelpList) {
    QuillboxState& s = w.state();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    List1 = new MListBox(this);
    List1->setFont(fixed);
    const QFontMetrics fm(fixed);
    List1->setMinimumSize(fm.horizontalAdvance(QString(kShownColumns, u'0')), fm.lineSpacing() * kShownRows);
    // The headings in the list's font, each at the character column where its column starts.
    auto* headingRow =
        new ColumnHeadings(List1, listWindowHeadings(), listWindowHeadingColumns(s.compressorName), this);
    headings = headingRow->labels();

    auto* top = new QVBoxLayout(this);
    top->addWidget(headingRow);
    top->addWidget(List1, 1);

    setWindowTitle(archiveCaption(QStringLiteral("Listar"), s.compressorName));
    loadListing(s, w.world(), List2);
    List1->setItems(listWindowLines(s.compressorName, List2));
    List2.clear();
}

void openListWindow(MainWindowApi& w) {
    flistar dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
