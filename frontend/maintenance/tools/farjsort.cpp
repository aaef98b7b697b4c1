/*
 * Builds the window for sorting an archive and starts the sort when the first button is pressed.
 * The radio buttons follow sortKeyTable, and a button's position there is also its group id and
 * the index kept in the state. A click stores that index at once, so the button handler reads the
 * key from the state and not from the widgets.
 */
#include "frontend/maintenance/tools/farjsort.h"

#include "frontend/maintenance/tools/tool_actions.h"
#include "frontend/ui/main_window_api.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

// The help topic of the window.
constexpr int kSortTopic = 4010;

farjsort::farjsort(WindowContext& w, QWidget* parent) : QbDialog(parent, kSortTopic), w_(w) {
    setObjectName(QStringLiteral("farjsort"));
    setWindowTitle(QStringLiteral("ArjSort"));

    QVBoxLayout* left = archiveNameColumn(this, QStringLiteral("Nombre del archivo"), Label, txtnombre);

    Frame3D1 = new QGroupBox(QStringLiteral("Ordenar por"), this);
    auto* keys = new QGridLayout(Frame3D1);
    auto* group = new QButtonGroup(this);
    const auto& table = sortKeyTable();
    for (int i = 0; i < kSortKeyCount; ++i) {
        QRadioButton* option =
            new QRadioButton(QString::fromUtf8(table[static_cast<std::size_t>(i)].caption), Frame3D1);
        option->setObjectName(QStringLiteral("Ordenar%1").arg(i));
        // Options fill a column of five rows before the next column starts: option 7 goes to row
        // 2, column 1.
        keys->addWidget(option, i % 5, i / 5);
        group->addButton(option, i);
        Ordenar[static_cast<std::size_t>(i)] = option;
    }
    // idClicked comes from user clicks and not from setChecked, so showing the stored key below
    // does not write it back.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { setSortKeyIndex(w_.state(), id); });
    left->addWidget(Frame3D1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(makeUsualButtons());

    QuillboxState& s = w_.state();
    txtnombre->setText(s.archiveToDelete);
    // The key that Aceptar applies is the one shown chosen: the last one clicked, attributes at first.
    Ordenar[static_cast<std::size_t>(sortKeyIndex(s))]->setChecked(true);
    setOutcomeTexts(s, ToolAction::Sort);
}

void farjsort::onBtn(int index) {
    // The window closes after sortArchive whatever came of it, because that function returns no
    // result.
    if (index == 0) {
        sortArchive(w_, txtnombre->text(), sortKeyIndex(w_.state()));
        accept();
    } else {
        QbDialog::onBtn(index);
    }
}

} // namespace qb
