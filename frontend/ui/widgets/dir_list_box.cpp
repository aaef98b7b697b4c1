#include "frontend/ui/widgets/dir_list_box.h"

#include "platform/dos/dos_world.h"

#include <QKeyEvent>
#include <QStyle>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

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

namespace {

// The directories of a listing, lower case, alphabetical.
QStringList directoriesOf(const dos::NameList& list) {
    QStringList names;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.attributes(i) & dos::AttrDirectory) {
            const std::string_view name = list.lowerName(i);
            names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
    std::sort(names.begin(), names.end());
    return names;
}

// The names-and-kinds listing of a directory, its plain files and its directories: the read tells
// which entries are directories, so no entry costs a stat or an access check. A mask without the
// hidden bit leaves out hidden entries.
dos::Result<dos::NameList> readListing(const dos::World& world, const QString& dosDir) {
    return world.findNames(s8(child(dosDir, QStringLiteral("*.*"))), dos::AttrDirectory);
}

// What tells whether a directory changed: a file added, removed or renamed changes its modification
// and change times.
struct DirStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const DirStamp& o) const {
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<DirStamp> stampOf(const std::filesystem::path& hostDir) {
    struct stat sb {};
    if (::stat(hostDir.c_str(), &sb) != 0)
        return std::nullopt;
    return DirStamp{sb.st_dev, sb.st_ino, sb.st_mtim, sb.st_ctim};
}

} // namespace

struct DirListBox::Listing {
    QString path;
    std::filesystem::path host;
    DirStamp stamp;
    dos::NameList names;
};

DirListBox::~DirListBox() = default;

dos::Result<QStringList> DirListBox::subdirectories(const dos::World& world, const QString& dosDir) {
    auto found = readListing(world, dosDir);
    if (!found)
        return found.error();
    return directoriesOf(found.value());
}

std::optional<dos::NameList> DirListBox::takeListing(const QString& dosDir) {
    std::unique_ptr<Listing> taken = std::move(listing_);
    if (!taken || taken->path != dosDir || stampOf(taken->host) != taken->stamp)
        return std::nullopt;
    return std::move(taken->names);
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
    // The directory is stamped before it is read: a change during the read or after it makes the
    // stamp differ, so the file list reads the directory again rather than take this listing.
    const std::optional<DirStamp> stamp = stampOf(host.value());
    auto found = readListing(*world_, path);
    if (!found)
        return found.error();
    const QStringList subs = directoriesOf(found.value());
    listing_.reset();
    if (stamp)
        listing_.reset(new Listing{path, host.value(), *stamp, std::move(found.value())});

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
    for (const QString& name : subs)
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
