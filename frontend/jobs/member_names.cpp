#include "frontend/jobs/member_names.h"

#include "frontend/jobs/work_files.h"

namespace qb {

namespace {

const ListingLayout* layoutOf(const QString& compressorName) {
    const auto a = archiverByName(compressorName);
    return a ? listingLayout(*a) : nullptr;
}

} // namespace

std::optional<ListingRange> listingRange(const QString& compressorName, ListingOp op) {
    const ListingLayout* l = layoutOf(compressorName);
    if (!l)
        return std::nullopt;
    return rangeOf(*l, op);
}

std::optional<QString> memberNameOf(const QString& compressorName, const QString& line) {
    const ListingLayout* l = layoutOf(compressorName);
    if (!l)
        return std::nullopt;
    return line.mid(l->nameFrom - 1, l->nameTo - l->nameFrom + 1).toLower();
}

void extractMemberNames(const QString& compressorName, int first, int endOffset, QStringList& source,
                        QStringList& target) {
    if (layoutOf(compressorName)) {
        const qsizetype last = source.size() - endOffset;
        for (qsizetype i = first < 0 ? 0 : first; i <= last && i < source.size(); ++i)
            target << *memberNameOf(compressorName, source[i]);
    }
    source.clear();
}

void cutMemberNames(const QString& compressorName, ListingOp op, QStringList& rawLines,
                    QStringList& members) {
    if (const auto range = listingRange(compressorName, op)) {
        extractMemberNames(compressorName, range->first, range->endOffset, rawLines, members);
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
