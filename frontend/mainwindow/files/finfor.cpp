/*
 * Describes files of the main list in a window that is filled completely in its constructor, so it
 * shows the state of that moment. namesToDescribe picks the names, the hidden List1 carries them,
 * and infoLines turns them into the text of MList1. The headings get their positions from
 * infoLineColumns, so the alignment depends on the fixed-width font set here.
 */
#include "frontend/mainwindow/files/finfor.h"

#include "frontend/core/path_checks.h"
#include "frontend/mainwindow/files/info_line.h"
#include "frontend/ui/main_window_api.h"
#include "frontend/ui/widgets/column_headings.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kInformationTopic = 1120;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The current entry decides, not the selection: with a current entry but no selected rows the
// result is empty. With current row 2 and selected rows 1 and 3, the names at 1 and 3 are
// returned.
QStringList namesToDescribe(const MainWindowApi& w) {
    const QStringList all = w.list1Items();
    if (w.list1CurrentIndex() < 0)
        return all;
    QStringList picked;
    for (int row : w.list1SelectedRows())
        if (row >= 0 && row < all.size())
            picked.append(all.at(row));
    return picked;
}

finfor::finfor(MainWindowApi& w, QWidget* parent) : QbDialog(parent, kInformationTopic) {
    setObjectName(QStringLiteral("finfor"));
    setWindowTitle(u("Información"));

    auto* layout = new QVBoxLayout(this);
    MList1 = new MListBox(this);
    MList1->setObjectName(QStringLiteral("MList1"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    MList1->setFont(fixed);
    // Wide enough for a whole line of a 12-character name.
    MList1->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(90, 'M')) + 40);

    // The headings in the list's font, each at the character column where its column starts.
    const QStringList texts{u("Nombre del archivo"), u("Directorio del archivo"), u("Tipo de archivo"),
                            u("Tamaño en Bytes"), u("Fecha y hora")};
    auto* heads = new ColumnHeadings(MList1, texts, infoLineColumns(), this);
    // texts and infoLineColumns each have five entries in the same order; a new column needs both,
    // and a larger headings array.
    for (int i = 0; i < 5; ++i)
        headings[static_cast<std::size_t>(i)] = heads->labels()[i];
    layout->addWidget(heads);
    layout->addWidget(MList1);

    List1 = new ListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setEnabled(false);
    List1->hide();

    Frame3D1 = new QGroupBox(u("Descripción del tipo de archivo"), this);
    auto* frame = new QVBoxLayout(Frame3D1);
    const char* legendTexts[] = {
        "L = Archivo de solo lectura. Evita que el archivo pueda ser modificado.",
        "N = Normal. El archivo puede ser modificado, borrado, leido,etc. ",
        "O = Oculto. Impide que el archivo aparezca en una lista directorios a continuación del símbolo "
        "del sistema MS-DOS.",
        "S = Sistema : Identifica al archivo como archivo de sistema de MS-DOS."};
    for (int i = 0; i < 4; ++i) {
        legend[i] = new QLabel(u(legendTexts[i]), Frame3D1);
        legend[i]->setWordWrap(true);
        frame->addWidget(legend[i]);
    }
    layout->addWidget(Frame3D1);

    // Fill: the names into List1, one line per name into MList1, then List1 is emptied again.
    List1->clear();
    MList1->clear();
    // infoLines joins directory and name by plain concatenation, so the backslash must be there
    // already.
    const QString directory = addBackslash(w.dirPath());
    List1->setItems(namesToDescribe(w));
    // Files that are no longer found get no line, so MList1 can be shorter than List1.
    MList1->setItems(infoLines(w.world(), directory, List1->items()));
    List1->clear();
}

void openInformationWindow(MainWindowApi& w) {
    if (w.list1Items().isEmpty())
        return;
    finfor dlg(w, w.dialogParent());
    dlg.exec();
}

} // namespace qb
