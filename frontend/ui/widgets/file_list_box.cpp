/*
 * Shows the plain files of one DOS directory that match a pattern. The names come from a fresh
 * read through listPlainFiles or from a listing handed to setPath; both ways end in plainFilesOf,
 * which filters them before the model is refilled. A path or pattern is stored before the read, so
 * it stays set after a failure and refresh can try it again.
 */
#include "frontend/ui/widgets/file_list_box.h"

#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"

#include <algorithm>

namespace qb {

dos::Result<QStringList> listPlainFiles(const dos::World& world, const QString& dosDir,
                                        const QString& pattern, std::size_t* notDosNames) {
    const QString dir = dosDir.endsWith('\\') ? dosDir : dosDir + '\\';
    // The directory is read once with "*.*" and the pattern applied here, so nothing in the
    // pattern reaches the path that is read. A mask of 0 leaves out directories and hidden and
    // system files; the entries come sorted by their lower-case names, the order the list shows.
    auto found = world.findNames((dir + QStringLiteral("*.*")).toStdString(), 0);
    if (!found)
        return found.error();
    // Written on success alone, so the caller sets the starting value, as refresh does with 0.
    if (notDosNames)
        *notDosNames = found.value().notDosNames;
    return plainFilesOf(found.value(), pattern);
}

QStringList plainFilesOf(const dos::NameList& list, const QString& pattern) {
    std::vector<std::string> pieces;
    bool matchAll = false;
    for (const QString& piece : pattern.split(';', Qt::SkipEmptyParts)) {
        const QString p = piece.trimmed();
        // If no piece is left after this, as with an empty pattern, nothing matches and the result
        // is empty.
        if (p.isEmpty() || p.contains('\\') || p.contains('/') || p.contains(':'))
            continue;
        pieces.push_back(dos::lower(p.toStdString()));
        matchAll = matchAll || pieces.back() == "*.*" || pieces.back() == "*";
    }

    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A listing read for the directory tree holds directories too, so they are dropped here
        // and not just by the mask of the read.
        if (list.attributes(i) & (dos::AttrDirectory | dos::AttrHidden))
            continue;
        const std::string_view name = list.lowerName(i);
        // Each entry is tested once against the whole set of pieces, so with "*.zip;a*.*" the file
        // "a.zip" is listed once.
        const bool match = matchAll || std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) {
                               return dos::wildcardMatchLower(p, name);
                           });
        if (match)
            out.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return out;
}

FileListBox::FileListBox(QWidget* parent) : QListView(parent), model_(new StringListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

dos::Err FileListBox::setPath(const QString& dosDir) {
    path_ = dosDir;
    return refresh();
}

// Needs no world, because nothing is read here; a later setPattern or refresh does read the
// directory.
dos::Err FileListBox::setPath(const QString& dosDir, const dos::NameList& listing) {
    path_ = dosDir;
    notDosNames_ = listing.notDosNames;
    model_->setItems(plainFilesOf(listing, pattern_));
    return dos::Err::None;
}

dos::Err FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    return refresh();
}

dos::Err FileListBox::refresh() {
    notDosNames_ = 0;
    if (!world_ || path_.isEmpty()) {
        model_->setItems({});
        // An empty path gives an empty list without an error; a missing world is an error.
        return world_ ? dos::Err::None : dos::Err::DeviceUnavailable;
    }
    auto names = listPlainFiles(*world_, path_, pattern_, &notDosNames_);
    if (!names) {
        model_->setItems({});
        return names.error();
    }
    model_->setItems(std::move(names.value()));
    return dos::Err::None;
}

int FileListBox::count() const {
    return model_->rowCount();
}
QString FileListBox::item(int row) const {
    return row >= 0 && row < count() ? model_->items().at(row) : QString();
}
const QStringList& FileListBox::items() const {
    return model_->items();
}

} // namespace qb
