#pragma once
// How the list window cuts each archiver's member lines (converted to lower case) into its columns:
// name, original size, compressed size, ratio, date and time; and which lines are member lines.
#include "frontend/core/archivers/archiver.h"
#include "frontend/core/archivers/listing_table.h"

#include <array>

namespace qb {

// The list window's headings, left to right, by index.
enum class ListHeading { Name, Original, Compressed, Ratio, DateTime };
inline constexpr int kListHeadingCount = 5;

// One piece of a displayed line: literal blanks, or the characters from..to (1-based, inclusive; to = 0
// runs to the end of the line) padded with blanks to padTo characters when shorter.
struct ListPiece {
    const char* blanks = nullptr;
    int from = 0;
    int to = 0;
    int padTo = 0;
    int heading = -1; // the heading that stands over this piece, by the index of its ListHeading
};

inline constexpr int kToEnd = 0;

struct DisplayLayout {
    Archiver archiver;
    ListingRange range;
    std::array<ListPiece, 9> pieces; // unused trailing pieces are empty
};

// The layout of an archiver, or nullptr for one whose listing the list window does not show (Pkunzip).
const DisplayLayout* displayLayout(Archiver a);

} // namespace qb
