/*
 * Keeps strings in a flat model and shows them in a view with extended selection and optional
 * columns. ListBox passes content changes to StringListModel, which announces each one to the view
 * between a begin and an end call. The selection and the current entry live in the view's
 * selection model, apart from the strings. Callers use row numbers, which are turned into model
 * indexes just before use.
 */
#include "frontend/ui/widgets/list_box.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace qb {

int StringListModel::rowCount(const QModelIndex& parent) const {
    // An entry has no children, so a valid parent must report no rows.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    // The tooltip is the whole entry: a long name the list's width cuts with "..." is read on hover.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= items_.size())
        return {};
    return items_.at(index.row());
}

void StringListModel::setItems(QStringList items) {
    beginResetModel();
    // The swap sits between the two calls because a reset tells the views to drop what they know
    // of the old rows.
    items_ = std::move(items);
    endResetModel();
}

void StringListModel::append(const QString& item) {
    const int row = int(items_.size());
    beginInsertRows({}, row, row);
    items_.append(item);
    endInsertRows();
}

void StringListModel::appendMany(const QStringList& items) {
    if (items.isEmpty())
        return;
    const int row = int(items_.size());
    // Both bounds are inclusive: three entries added to five take rows 5 to 7. An empty batch
    // would put the last row before the first, hence the early return.
    beginInsertRows({}, row, row + int(items.size()) - 1);
    items_.append(items);
    endInsertRows();
}

void StringListModel::removeAt(int row) {
    if (row < 0 || row >= items_.size())
        return;
    beginRemoveRows({}, row, row);
    items_.removeAt(row);
    endRemoveRows();
}

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new StringListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    // The view lays out 2000 entries at a time and handles events in between, so 100,000 names
    // take 50 batches without blocking the window.
    setBatchSize(2000);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit entryDoubleClicked(i.row());
    });
}

void ListBox::setColumns(int columns) {
    columns_ = std::max(1, columns);
    if (columns_ > 1) {
        setFlow(QListView::TopToBottom);
        // With wrapping, the top-to-bottom flow continues in a new column to the right when one is
        // full.
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
    }
    updateGrid();
}

void ListBox::updateGrid() {
    if (columns_ <= 1) {
        // An empty size turns the grid off, so entries take their own size again after a change
        // back to one column.
        setGridSize({});
        return;
    }
    // Rounded down so that the columns fit: 400 pixels in 3 columns give 133 each, 399 together.
    // The minimum of 1 keeps the grid size from being empty.
    const int w = std::max(1, viewport()->width() / columns_);
    const int h = fontMetrics().height() + 2;
    setGridSize(QSize(w, h));
}

void ListBox::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    updateGrid();
}

void ListBox::setItems(const QStringList& items) {
    model_->setItems(items);
    // Clears the current entry as well as the selection; clearSelection would leave the current
    // entry alone.
    selectionModel()->clear();
}

void ListBox::clear() {
    setItems({});
}
void ListBox::addItem(const QString& item) {
    model_->append(item);
}
void ListBox::addItems(const QStringList& items) {
    model_->appendMany(items);
}
void ListBox::removeItem(int row) {
    model_->removeAt(row);
}
int ListBox::count() const {
    return model_->rowCount();
}
QString ListBox::item(int row) const {
    return row >= 0 && row < count() ? model_->items().at(row) : QString();
}
const QStringList& ListBox::items() const {
    return model_->items();
}

bool ListBox::isSelected(int row) const {
    return selectionModel()->isSelected(model_->index(row));
}

void ListBox::setSelected(int row, bool on) {
    if (row < 0 || row >= count())
        return;
    selectionModel()->select(model_->index(row),
                             on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void ListBox::selectRange(int first, int last) {
    first = std::max(first, 0);
    // With four entries, a range of -2 to 10 becomes 0 to 3. In an empty list last becomes -1, so
    // the check below returns before an index is made.
    last = std::min(last, count() - 1);
    if (first > last)
        return;
    selectionModel()->select(QItemSelection(model_->index(first), model_->index(last)),
                             QItemSelectionModel::Select);
}

QRegion ListBox::visualRegionForSelection(const QItemSelection& selection) const {
    if (selection.isEmpty())
        return {};
    return QRegion(viewport()->rect());
}

void ListBox::selectAllEntries() {
    selectRange(0, count() - 1);
}

void ListBox::deselectAllEntries() {
    selectionModel()->clearSelection();
}

QList<int> ListBox::selectedRows() const {
    QList<int> rows;
    // Ranges come in selection order; the callers want list order.
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    // unique removes just neighbouring duplicates, so it relies on the sort above.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList ListBox::selectedItems() const {
    QStringList out;
    for (int row : selectedRows())
        out.append(model_->items().at(row));
    return out;
}

int ListBox::listIndex() const {
    const QModelIndex i = selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListBox::setListIndex(int row) {
    if (row < 0 || row >= count()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // NoUpdate moves the current entry and leaves the selection as it is; the view's own
    // setCurrentIndex could change the selection too.
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
}

void ListBox::mousePressEvent(QMouseEvent* e) {
    // While a button is held the pointer is the arrow, whatever the list's own pointer is.
    viewport()->setCursor(Qt::ArrowCursor);
    QListView::mousePressEvent(e);
}

void ListBox::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    // Without a pointer of its own, the viewport shows the one set on the list again.
    viewport()->unsetCursor();
}

} // namespace qb
