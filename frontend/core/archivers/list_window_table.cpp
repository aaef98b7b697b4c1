/*
 * Cuts an archiver's member line into display columns through a constant table in which the column
 * pieces are separated by literal blanks. displayLayout looks up the archiver's row, and a caller
 * must allow for nullptr.
 */
#include "frontend/core/archivers/list_window_table.h"

namespace qb {

namespace {

using enum ListHeading;

// Padding keeps the later columns aligned: Rar's name takes columns 2 to 13, so an 8-character
// name is filled up to 12.
constexpr ListPiece col(ListHeading heading, int from, int to, int padTo = 0) {
    return ListPiece{nullptr, from, to, padTo, static_cast<int>(heading)};
}

// A heading of -1 means that no heading stands over the blanks.
constexpr ListPiece lit(const char* blanks) {
    return ListPiece{blanks, 0, 0, 0, -1};
}

// clang-format off
const std::array<DisplayLayout, 5> kDisplay{{
    // archiver       first,k  name                    original                   compressed              ratio                   date/time
    {Archiver::Arj,   {8, 3},  {col(Name, 1, 58)}},
    {Archiver::Lha,   {5, 3},  {col(Name, 2, 60)}},
    {Archiver::Vex,   {7, 3},  {col(Name, 1, 22),             lit("    "), col(Original, 59, 66),  lit(" "),  col(Ratio, 53, 56), lit("  "), col(DateTime, 25, 32)}},
    {Archiver::Pkzip, {14, 3}, {col(Name, 48, kToEnd, 12),    lit("    "), col(Original, 1, 7),    lit("    "), col(Compressed, 17, 23), lit(" "), col(Ratio, 25, 28), lit("  "), col(DateTime, 31, 46)}},
    {Archiver::Rar,   {8, 4},  {col(Name, 2, 13, 12),         lit("    "), col(Original, 16, 22),  lit("    "), col(Compressed, 25, 31), lit("  "), col(Ratio, 34, 37), lit(" "), col(DateTime, 40, 53)}},
}};
// clang-format on

} // namespace

const DisplayLayout* displayLayout(Archiver a) {
    return rowOf(kDisplay, a);
}

} // namespace qb
