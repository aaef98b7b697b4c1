#include "frontend/jobs/member_names.h"

#include "frontend/core/catalogue.h"
#include "frontend/jobs/work_files.h"

#include <array>

namespace qb {

namespace {

// One row per archiver: where its listing holds the member name (1-based, inclusive), and which items
// of the listing are member lines for delete, extract and print (first index, end offset). Pkzip and
// Pkunzip read listings of their own for extract and print.
struct ListingLayout {
    Archiver archiver;
    int nameFrom;
    int nameTo;
    std::optional<ListingRange> del;
    std::optional<ListingRange> extract;
    std::optional<ListingRange> print;
};

const std::array<ListingLayout, 6> kLayouts = {{
    //  archiver   name cols   delete     extract        print
    {Archiver::Arj, 1, 12, ListingRange{8, 3}, ListingRange{8, 3}, ListingRange{8, 3}},
    {Archiver::Lha, 3, 14, ListingRange{5, 3}, ListingRange{5, 3}, ListingRange{5, 3}},
    // Vex's " t " listing has five header lines and three trailer lines, whichever window reads it.
    {Archiver::Vex, 9, 20, ListingRange{5, 4}, ListingRange{5, 4}, ListingRange{5, 4}},
    {Archiver::Pkzip, 48, 59, ListingRange{14, 3}, std::nullopt, std::nullopt},
    {Archiver::Pkunzip, 48, 59, std::nullopt, std::nullopt, std::nullopt},
    {Archiver::Rar, 2, 13, ListingRange{8, 4}, ListingRange{8, 4}, ListingRange{8, 4}},
}};

const ListingLayout* layoutOf(const QString& compressorName) {
    const auto a = archiverByName(compressorName);
    for (const auto& l : kLayouts)
        if (l.archiver == a)
            return &l;
    return nullptr;
}

} // namespace

std::optional<ListingRange> listingRange(const QString& compressorName, ListingOp op) {
    const ListingLayout* l = layoutOf(compressorName);
    if (!l)
        return std::nullopt;
    switch (op) {
    case ListingOp::Delete:
        return l->del;
    case ListingOp::Extract:
        return l->extract;
    case ListingOp::Print:
        return l->print;
    }
    return std::nullopt;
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
