#pragma once
// Where each archiver's listing holds a member name, and which lines of the listing are member lines
// for the delete, extract and print windows. The layouts belong to the outside archivers.
#include "frontend/core/archivers/archiver.h"

#include <optional>

namespace qb {

enum class ListingOp { Delete, Extract, Print };

// First item index and end offset of the member lines: items first .. (count - endOffset) are members.
struct ListingRange {
    int first = 0;
    int endOffset = 0;
};

struct ListingLayout {
    Archiver archiver;
    int nameFrom; // the name's columns, 1-based, inclusive
    int nameTo;
    // Nothing where the operation reads a listing of one name per line (Pkzip and Pkunzip for extract
    // and print).
    std::optional<ListingRange> del;
    std::optional<ListingRange> extract;
    std::optional<ListingRange> print;
};

// The layout of an archiver (every archiver has one).
const ListingLayout* listingLayout(Archiver a);
// The range an operation uses in a layout.
std::optional<ListingRange> rangeOf(const ListingLayout& l, ListingOp op);

} // namespace qb
