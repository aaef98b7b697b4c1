#include "frontend/ui/widgets/dir_list_box.h"

#include "platform/dos/dos_world.h"

#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace qb {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s8(const QString& s) {
    return s.toStdString();
}

// "c:\docs\" -> "c:\docs"; the root keeps its backslash.
QString normalise(const std::string& absolute) {
    QString p = q(dos::lower(absolute));
    while (p.size() > 3 && p.endsWith('\\'))
        p.chop(1);
    if (p.size() == 2)
        p += '\\';
    return p;
}

QString child(const QString& dir, const QString& name) {
    return dir.endsWith('\\') ? dir + name : dir + '\\' + name;
}

} // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        if (it)
            setPath(it->data(kPathRole).toString());
    });
}

dos::Result<QStringList> DirListBox::subdirectories(const dos::World& world, const QString& dosDir) {
    // The names-and-kinds listing: the directory read tells which entries are directories, so no entry
    // costs a stat or an access check (a directory of 100,000 files opens at the speed of reading it).
    // A mask without the hidden bit leaves out hidden directories.
    auto found = world.findNames(s8(child(dosDir, QStringLiteral("*.*"))), dos::AttrDirectory);
    if (!found)
        return found.error();
    const dos::NameList& list = found.value();
    QStringList names;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.attributes(i) & dos::AttrDirectory) {
            const std::string_view name = list.lowerName(i);
            names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
    std::sort(names.begin(), names.end());
    return names;
}

dos::Err DirListBox::setPath(const QString& dosPath) {
    return load(dosPath, false);
}

dos::Err DirListBox::refresh() {
    return load(path_.isEmpty() ? QStringLiteral("\\") : path_, true);
}

dos::Err DirListBox::load(const QString& dosPath, bool force) {
    if (!world_)
        return dos::Err::DeviceUnavailable;
    const std::string abs = world_->absolute(s8(dosPath));
    auto host = world_->toHostExisting(abs);
    if (!host)
        return host.error();
    std::error_code ec;
    if (!std::filesystem::is_directory(host.value(), ec))
        return dos::Err::PathNotFound;
    const QString path = normalise(abs);
    auto subs = subdirectories(*world_, path);
    if (!subs)
        return subs.error();

    const bool changed = path != path_;
    path_ = path;

    QListWidget::clear();
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // The root, then each directory on the way down to the path.
    const QString root = path.left(3);
    QStringList parts = path.mid(3).split('\\', Qt::SkipEmptyParts);
    QString walk = root;
    int level = 0;
    auto addRow = [&](const QString& text, const QString& full, const QIcon& icon, int indent) {
        auto* it = new QListWidgetItem(icon, QString(indent * 2, ' ') + text);
        it->setData(kPathRole, full);
        addItem(it);
        return it;
    };
    QListWidgetItem* current = addRow(root, root, openIcon, level);
    for (const QString& part : parts) {
        walk = child(walk, part);
        current = addRow(part, walk, openIcon, ++level);
    }
    for (const QString& name : subs.value())
        addRow(name, child(path, name), closedIcon, level + 1);
    setCurrentItem(current);

    if (changed || force)
        emit pathChanged(path_);
    return dos::Err::None;
}

QString DirListBox::pathAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kPathRole).toString() : QString();
}

QString DirListBox::highlightedPath() const {
    const QListWidgetItem* it = currentItem();
    return it ? it->data(kPathRole).toString() : path_;
}

void DirListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter opens the highlighted directory; the key goes no further (no default button).
        e->accept();
        setPath(highlightedPath());
        return;
    }
    QListWidget::keyPressEvent(e);
}

} // namespace qb
