#pragma once
// Where headings stand over a list of fixed-pitch lines, in characters, measured from the widgets as
// they are shown.
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QListView>
#include <QStyle>

namespace qbtest {

// The character column where each shown heading starts over the list's lines (-1 for a hidden one),
// or -2 when a heading is not in the list's fixed-pitch font or not on a character boundary.
inline QList<int> headingColumns(const QListView& list, const QList<QLabel*>& headings) {
    const QFontMetrics fm(list.font());
    const int charWidth = fm.horizontalAdvance(QLatin1Char('M'));
    // Where a line's first character is drawn: the item's rectangle plus the item view's text margin.
    const QRect item = list.visualRect(list.model()->index(0, 0));
    const int textMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QWidget* window = list.window();
    const int textLeft = list.viewport()->mapTo(window, item.topLeft()).x() + textMargin;
    QList<int> columns;
    for (QLabel* l : headings) {
        if (!l->isVisible()) {
            columns << -1;
            continue;
        }
        const int x = l->mapTo(window, QPoint(0, 0)).x() - textLeft;
        const bool sameFont = QFontInfo(l->font()).fixedPitch() && l->font() == list.font();
        columns << (sameFont && x % charWidth == 0 ? x / charWidth : -2);
    }
    return columns;
}

} // namespace qbtest
