/*
 * Fills a list view with the plain files of one DOS directory that match a pattern. setPath and
 * setPattern store their value and go on to refresh, which reads through listPlainFiles and hands
 * the names to the model. When the read fails the model is emptied and the error returned, so
 * names of an earlier directory never stay behind.
 */
#include "frontend/mainwindow/widgets/file_list_box.h"

#include "frontend/mainwindow/widgets/list_box.h"
#include "platform/dos/dos_world.h"

#include <algorithm>

namespace qb {

dos::Result<QStringList> listPlainFiles(const dos::World& world, const QString& dosDir,
                                        const QString& pattern) {
    // "C:\TMP" becomes "C:\TMP\" while the root "C:\" stays as it is, so the search path has
    // exactly one separator before "*.*".
    const QString dir = dosDir.endsWith('\\') ? dosDir : dosDir + '\\';
    // The directory is read once with "*.*" and the pattern applied here, so nothing in the
    // pattern reaches the path that is read.
    auto found = world.find((dir + QStringLiteral("*.*")).toStdString());
    if (!found)
        return found.error();

    std::vector<std::string> pieces;
    for (const QString& piece : pattern.split(';', Qt::SkipEmptyParts)) {
        const QString p = piece.trimmed();
        // "*.arj; *.lha;" gives two pieces. When no piece is left, the result is an empty list and
        // not an error.
        if (p.isEmpty() || p.contains('\\') || p.contains('/') || p.contains(':'))
            continue;
        pieces.push_back(p.toStdString());
    }

    std::vector<std::string> names;
    names.reserve(found.value().size());
    for (const dos::DirEntry& e : found.value()) {
        if (e.attributes & (dos::AttrDirectory | dos::AttrHidden | dos::AttrSystem))
            continue;
        // any_of adds a name once even if several pieces match it, as "*.arj;a*.*" does for a.arj.
        const bool match = std::any_of(pieces.begin(), pieces.end(),
                                       [&](const std::string& p) { return dos::wildcardMatch(p, e.name); });
        if (match)
            names.push_back(dos::lower(e.name));
    }
    std::sort(names.begin(), names.end());
    QStringList out;
    out.reserve(qsizetype(names.size()));
    for (const std::string& n : names)
        out.append(QString::fromStdString(n));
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

dos::Err FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    return refresh();
}

dos::Err FileListBox::refresh() {
    if (!world_ || path_.isEmpty()) {
        model_->setItems({});
        // No world is an error, but a world without a path is just an empty list.
        return world_ ? dos::Err::None : dos::Err::DeviceUnavailable;
    }
    auto names = listPlainFiles(*world_, path_, pattern_);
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
