#pragma once
// MListBox: a list with a check mark beside each marked entry, one current entry and a count of
// marked entries. A click on an entry marks it (or unmarks it when it was marked) and makes it the
// current entry; Space does the same for the current entry. After a refill (setItems, clear) no entry
// is marked and there is no current entry (index -1): dialogs rely on that to tell "the user has not
// clicked yet" from "the user chose these entries".
#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStringList>

#include <vector>

namespace qb {

class MListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setItems(QStringList items);
    void append(const QString& item);
    void removeAt(int row);
    const QStringList& items() const { return items_; }
    bool marked(int row) const;
    void setMarked(int row, bool on);
    void setAllMarked(bool on);
    int markedCount() const { return markedCount_; }

private:
    QStringList items_;
    std::vector<char> marks_;
    int markedCount_ = 0;
};

class MListBox : public QListView {
    Q_OBJECT
public:
    explicit MListBox(QWidget* parent = nullptr);

    // Refill: the entries replace the old ones; none marked, no current entry.
    void setItems(const QStringList& items);
    void clear();
    // Appends one entry (unmarked); the current entry does not change.
    void addItem(const QString& item);
    void removeItem(int row);

    int count() const;
    QString item(int row) const;
    QStringList items() const;

    bool isMarked(int row) const;
    void setMarked(int row, bool on);
    void setAllMarked(bool on);
    int markedCount() const;
    QList<int> markedRows() const;
    QStringList markedItems() const;

    // The current entry, -1 when there is none.
    int listIndex() const { return current_; }
    void setListIndex(int row);

signals:
    // After a click (or Space) toggled the mark of row and made it current.
    void entryClicked(int row);
    // Any change of a mark or of the current entry (for enabling buttons).
    void marksChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void toggle(int row);
    void syncView();

    MListModel* model_;
    int current_ = -1;
};

} // namespace qb
