#pragma once
// Headings over a list of fixed-pitch lines: each heading starts at the character column where its
// column starts in the lines, in the list's own font, so the two line up whatever the font size or
// style. A heading longer than its column that would run into the heading before it goes to a further
// heading line; every heading keeps its whole text and its column.
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListView;

namespace qb {

class ColumnHeadings : public QWidget {
public:
    // texts and columns run in parallel; a column below 0 means the lines have no such column and its
    // heading is not shown. The list must already have its font; the headings take the same one. Put
    // the widget in the same layout column as the list, so both start at the same x.
    ColumnHeadings(const QListView* list, const QStringList& texts, const QList<int>& columns,
                   QWidget* parent);

    const QList<QLabel*>& labels() const { return labels_; }
    QSize sizeHint() const override { return minimumSize(); }

    // The x, inside the list widget, where the first character of a line is drawn: the frame, then the
    // item view's text margin.
    static int textLeft(const QListView* list);

private:
    QList<QLabel*> labels_;
};

} // namespace qb
