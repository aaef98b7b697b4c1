#include "frontend/core/archivers/listing_table.h"

namespace qb {

namespace {

// clang-format off
const std::array<ListingLayout, kArchiverCount> kLayouts{{
    //  archiver        name cols  delete              extract             print
    {Archiver::Arj,     1, 12,     ListingRange{8, 3},  ListingRange{8, 3}, ListingRange{8, 3}},
    {Archiver::Lha,     3, 14,     ListingRange{5, 3},  ListingRange{5, 3}, ListingRange{5, 3}},
    // Vex's " t " listing has five header lines and three trailer lines, whichever window reads it.
    {Archiver::Vex,     9, 20,     ListingRange{5, 4},  ListingRange{5, 4}, ListingRange{5, 4}},
    {Archiver::Pkzip,   48, 59,    ListingRange{14, 3}, std::nullopt,       std::nullopt},
    {Archiver::Pkunzip, 48, 59,    std::nullopt,        std::nullopt,       std::nullopt},
    {Archiver::Rar,     2, 13,     ListingRange{8, 4},  ListingRange{8, 4}, ListingRange{8, 4}},
}};
// clang-format on

} // namespace

const ListingLayout* listingLayout(Archiver a) {
    return rowOf(kLayouts, a);
}

std::optional<ListingRange> rangeOf(const ListingLayout& l, ListingOp op) {
    switch (op) {
    case ListingOp::Delete:
        return l.del;
    case ListingOp::Extract:
        return l.extract;
    case ListingOp::Print:
        return l.print;
    }
    return std::nullopt;
}

} // namespace qb
