/*
 * Places the headings above a fixed-pitch list by turning character columns into pixels with the
 * list's font. The constructor does all the placing once, so a later change of the list's font
 * does not move the labels.
 */
#include "frontend/ui/widgets/column_headings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QStyle>

#include <algorithm>

namespace qb {

int ColumnHeadings::textLeft(const QListView* list) {
    // QStyledItemDelegate indents the text by the focus-frame margin plus one pixel.
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->frameWidth() + textMargin;
}

ColumnHeadings::ColumnHeadings(const QListView* list, const QStringList& texts, const QList<int>& columns,
                               QWidget* parent)
    : QWidget(parent) {
    const QFont font = list->font();
    setFont(font);
    const QFontMetrics fm(font);
    const int charWidth = fm.horizontalAdvance(QLatin1Char('M'));
    const int left = textLeft(list);

    // ends[r]: the first free character column of heading line r (one blank kept after a heading).
    QList<int> ends;
    int width = 0, height = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts[i], this);
        l->setFont(font);
        l->setTextFormat(Qt::PlainText);
        l->setContentsMargins(0, 0, 0, 0);
        l->setIndent(0);
        // Hidden headings are added too, so labels() keeps the same indexes as texts.
        labels_ << l;
        const int column = i < columns.size() ? columns[i] : -1;
        if (column < 0) {
            l->hide();
            continue;
        }
        qsizetype row = 0;
        // Finds the first line that is free at this column. "Nombre" at column 0 sets its line's
        // end to 0 + 6 + 1 = 7, so a heading at 5 goes to the next line, while one at 7 still
        // fits.
        while (row < ends.size() && ends[row] > column)
            ++row;
        if (row == ends.size())
            ends << 0;
        ends[row] = column + static_cast<int>(texts[i].size()) + 1;
        const QSize size = l->sizeHint();
        const int lineHeight = std::max(size.height(), fm.lineSpacing());
        l->setGeometry(left + column * charWidth, static_cast<int>(row) * lineHeight, size.width(),
                       lineHeight);
        // right() and bottom() give the last pixel inside the rectangle, hence the + 1.
        width = std::max(width, l->geometry().right() + 1);
        height = std::max(height, l->geometry().bottom() + 1);
    }
    setMinimumSize(width, height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace qb
