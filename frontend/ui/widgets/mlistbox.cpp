/*
 * Keeps a list of texts with a mark per entry and shows it in a view that handles left clicks and
 * Space itself. The model holds the texts, the marks and a running count of marks; the view holds
 * its own current row, current_, apart from Qt's current index. After a change of current_,
 * syncView copies it into the selection model, so current_ is the value to trust. Clicks and Space
 * meet in toggle, which updates mark, row and view before it emits signals, so receivers see the
 * finished state.
 */
#include "frontend/ui/widgets/mlistbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qb {

int MListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant MListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    if (role == Qt::DisplayRole)
        return items_.at(index.row());
    // The check box is drawn from this role; the item is not user-checkable, so the view's own
    // click handling does not toggle it a second time.
    if (role == Qt::CheckStateRole)
        return marks_[index.row()] ? Qt::Checked : Qt::Unchecked;
    return {};
}

Qt::ItemFlags MListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void MListModel::setItems(QStringList items) {
    beginResetModel();
    items_ = std::move(items);
    // marks_ runs parallel to items_, one element per entry. Every method that changes the number
    // of entries must change both between the begin and end calls, since data() reads marks_ by
    // the row it checked against items_.
    marks_.assign(items_.size(), 0);
    markedCount_ = 0;
    endResetModel();
}

void MListModel::append(const QString& item) {
    const int row = int(items_.size());
    // The view must be told the row before the data changes. With three entries the new one gets
    // row 3, the size before the append.
    beginInsertRows({}, row, row);
    items_.append(item);
    marks_.push_back(0);
    endInsertRows();
}

void MListModel::removeAt(int row) {
    if (row < 0 || row >= items_.size())
        return;
    beginRemoveRows({}, row, row);
    // The count is corrected while the mark can still be read; the erase below removes it.
    if (marks_[row])
        --markedCount_;
    items_.removeAt(row);
    marks_.erase(marks_.begin() + row);
    endRemoveRows();
}

bool MListModel::marked(int row) const {
    return row >= 0 && row < int(marks_.size()) && marks_[row];
}

void MListModel::setMarked(int row, bool on) {
    // Leaving when the mark already has the wanted value keeps markedCount_ exact: marking the
    // same row twice would otherwise count it twice.
    if (row < 0 || row >= int(marks_.size()) || bool(marks_[row]) == on)
        return;
    marks_[row] = on;
    markedCount_ += on ? 1 : -1;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void MListModel::setAllMarked(bool on) {
    // An empty list has no first or last row to name in dataChanged.
    if (items_.isEmpty())
        return;
    marks_.assign(items_.size(), on ? 1 : 0);
    markedCount_ = on ? int(items_.size()) : 0;
    emit dataChanged(index(0), index(int(items_.size()) - 1), {Qt::CheckStateRole});
}

MListBox::MListBox(QWidget* parent) : QListView(parent), model_(new MListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MListBox::setItems(const QStringList& items) {
    model_->setItems(items);
    current_ = -1;
    syncView();
    emit marksChanged();
}

void MListBox::clear() {
    setItems({});
}

void MListBox::addItem(const QString& item) {
    model_->append(item);
}

void MListBox::removeItem(int row) {
    if (row < 0 || row >= count())
        return;
    model_->removeAt(row);
    // Keeps current_ on the same entry. With row 4 current, removing row 2 makes it 3, removing
    // row 4 makes it -1 and removing row 6 leaves it. The syncView below then overrides whatever
    // current index Qt chose during the removal.
    if (current_ == row)
        current_ = -1;
    else if (current_ > row)
        --current_;
    syncView();
    emit marksChanged();
}

int MListBox::count() const {
    return model_->rowCount();
}
QString MListBox::item(int row) const {
    return row >= 0 && row < count() ? model_->items().at(row) : QString();
}
QStringList MListBox::items() const {
    return model_->items();
}
bool MListBox::isMarked(int row) const {
    return model_->marked(row);
}

void MListBox::setMarked(int row, bool on) {
    model_->setMarked(row, on);
    // Sent even when the model found nothing to change, so a receiver that calls setMarked from
    // its slot without a condition would start itself again.
    emit marksChanged();
}

void MListBox::setAllMarked(bool on) {
    model_->setAllMarked(on);
    emit marksChanged();
}

int MListBox::markedCount() const {
    return model_->markedCount();
}

QList<int> MListBox::markedRows() const {
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (model_->marked(i))
            rows.append(i);
    return rows;
}

QStringList MListBox::markedItems() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (model_->marked(i))
            out.append(model_->items().at(i));
    return out;
}

void MListBox::setListIndex(int row) {
    // A row out of range means "no current entry" rather than an error. Marks stay as they are,
    // and entryClicked is not sent because nobody clicked.
    current_ = (row >= 0 && row < count()) ? row : -1;
    syncView();
    emit marksChanged();
}

void MListBox::toggle(int row) {
    if (row < 0 || row >= count())
        return;
    model_->setMarked(row, !model_->marked(row));
    current_ = row;
    syncView();
    emit entryClicked(row);
    emit marksChanged();
}

void MListBox::syncView() {
    if (current_ < 0) {
        clearSelection();
        // The selection is already cleared, so NoUpdate only drops the current index, which
        // clearSelection leaves in place.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex i = model_->index(current_);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void MListBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QListView::mousePressEvent(e);
        return;
    }
    const QModelIndex i = indexAt(e->position().toPoint());
    // The base class does not see left presses, so the focus is taken here. A press below the last
    // entry still takes the focus but changes no mark and no current entry.
    setFocus(Qt::MouseFocusReason);
    if (i.isValid())
        toggle(i.row());
    e->accept();
}

void MListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is two clicks: the second press toggles the mark again, as the list box does.
    mousePressEvent(e);
    // The entry is looked up again after the press, since receivers of its signals may have
    // changed the list. The signal is sent by hand because the base handler is not called.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid())
        emit doubleClicked(i);
}

void MListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        // Space without a current entry does nothing, but it is still accepted and does not reach
        // the base class.
        if (current_ >= 0)
            toggle(current_);
        e->accept();
        return;
    }
    // The base class decides where arrow and search keys lead; comparing the row before and after
    // shows whether it moved. Down from row 2 sets current_ to 3 and sends marksChanged, but
    // toggles no mark and sends no entryClicked.
    const int before = currentIndex().isValid() ? currentIndex().row() : -1;
    QListView::keyPressEvent(e);
    const int after = currentIndex().isValid() ? currentIndex().row() : -1;
    if (after != before && after >= 0) {
        current_ = after;
        syncView();
        emit marksChanged();
    }
}

void MListBox::focusInEvent(QFocusEvent* e) {
    // The view makes the first entry current when it gets the focus; the list keeps "no current entry".
    QListView::focusInEvent(e);
    syncView();
}

} // namespace qb
