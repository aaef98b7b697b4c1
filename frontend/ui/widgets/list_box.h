#pragma once
// ListBox: a plain list of strings with extended multiple selection (click, Shift and Ctrl clicks,
// drag), optionally laid out in a fixed number of columns that fill top to bottom, then left to
// right. The entries live in one flat model, so a refill of 100,000 names is one model reset and
// selecting every entry is one range selection.
#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStringList>

namespace qb {

class StringListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setItems(QStringList items);
    void append(const QString& item);
    void appendMany(const QStringList& items);
    void removeAt(int row);
    const QStringList& items() const { return items_; }

private:
    QStringList items_;
};

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Number of columns shown side by side (1: an ordinary vertical list).
    void setColumns(int columns);
    int columns() const { return columns_; }

    // Refill: the entries replace the old ones; nothing selected, no current entry.
    void setItems(const QStringList& items);
    void clear();
    void addItem(const QString& item);
    void addItems(const QStringList& items);
    void removeItem(int row);

    int count() const;
    QString item(int row) const;
    const QStringList& items() const;

    bool isSelected(int row) const;
    void setSelected(int row, bool on);
    // Entries first..last selected in one operation (the others keep their state).
    void selectRange(int first, int last);
    void selectAllEntries();
    void deselectAllEntries();
    QList<int> selectedRows() const;
    QStringList selectedItems() const;

    // The current entry, -1 when there is none.
    int listIndex() const;
    void setListIndex(int row);

signals:
    // Double click on an entry.
    void entryDoubleClicked(int row);

protected:
    // A selection change repaints the visible part of the list: working out the exact region of a large
    // selection costs far more than repainting the few entries on screen.
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateGrid();

    StringListModel* model_;
    int columns_ = 1;
};

} // namespace qb
