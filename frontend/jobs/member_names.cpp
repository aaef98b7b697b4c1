/*
 * Cuts lower-case member names out of an archiver's listing by fixed columns. listedMemberNames
 * loads the listing, which also deletes its file, and passes the lines to cutMemberNames, which
 * uses the layout's range or, without one, takes each line whole.
 */
#include "frontend/jobs/member_names.h"

#include "frontend/jobs/work_files.h"

namespace qb {

std::optional<ListingRange> listingRange(Archiver a, ListingOp op) {
    const ListingLayout* l = listingLayout(a);
    if (!l)
        return std::nullopt;
    return rangeOf(*l, op);
}

QString memberNameOf(Archiver a, const QString& line) {
    const ListingLayout* l = listingLayout(a);
    if (!l)
        return QString();
    // The columns are 1-based and inclusive: nameFrom 3 and nameTo 14 become mid(2, 12).
    return line.mid(l->nameFrom - 1, l->nameTo - l->nameFrom + 1).toLower();
}

void extractMemberNames(Archiver a, int first, int endOffset, QStringList& source, QStringList& target) {
    // Counts back from the size: 10 lines with endOffset 3 make 7 the last index used.
    const qsizetype last = source.size() - endOffset;
    for (qsizetype i = first < 0 ? 0 : first; i <= last && i < source.size(); ++i)
        target << memberNameOf(a, source[i]);
    source.clear();
}

void cutMemberNames(std::optional<Archiver> a, ListingOp op, QStringList& rawLines, QStringList& members) {
    if (const auto range = a ? listingRange(*a, op) : std::nullopt) {
        extractMemberNames(*a, range->first, range->endOffset, rawLines, members);
        return;
    }
    for (const QString& line : rawLines)
        members << line.toLower();
    rawLines.clear();
}

QStringList listedMemberNames(const QuillboxState& s, const dos::World& world, ListingOp op) {
    QStringList raw, names;
    loadListing(s, world, raw);
    cutMemberNames(s.compressorName, op, raw, names);
    return names;
}

} // namespace qb
