/*
 * Supplies the command-line pieces for listing, deleting and printing archive members from
 * constant tables, with nullptr where no row matches. Pkzip has the listing rows for the delete
 * and list commands and Pkunzip the one for print, so asking for print with Pkzip, or for delete
 * with Pkunzip, finds nothing.
 */
#include "frontend/core/archivers/contents_table.h"

#include <array>

namespace qb {

namespace {

using Op = ContentsOp;
using A = Archiver;

// clang-format off
constexpr std::array<ContentsListingPieces, 15> kListing{{
    // command     archiver      verb      redirect
    {Op::Delete, A::Arj,     " l ",    " > "},
    {Op::Delete, A::Lha,     " l ",    " > "},
    {Op::Delete, A::Vex,     " t ",    " > "},
    {Op::Delete, A::Pkzip,   " -vb ",  " > "},
    {Op::Delete, A::Rar,     " l ",    " > "},
    {Op::List,   A::Arj,     " l ",    " > "},
    {Op::List,   A::Lha,     " l ",    " > "},
    {Op::List,   A::Vex,     " l ",    " > "},
    {Op::List,   A::Pkzip,   " -vb ",  " > "},
    {Op::List,   A::Rar,     " l ",    " > "},
    {Op::Print,  A::Arj,     " l ",    " > "},
    {Op::Print,  A::Lha,     " l ",    " > "},
    {Op::Print,  A::Vex,     " t ",    " > "},
    {Op::Print,  A::Pkunzip, " ",      " -@"}, // Pkunzip writes the member names into the file itself
    {Op::Print,  A::Rar,     " l ",    " > "},
}};

// With path PKZIP, archive A.ZIP and list file L.TXT, the Pkzip row gives "PKZIP -d A.ZIP @L.TXT".
constexpr std::array<DeletePieces, 5> kDelete{{
    // archiver  verb     marker
    {A::Arj,   " d ",   " !"},
    {A::Lha,   " d ",   " @"},
    {A::Vex,   " d ",   " @"},
    {A::Pkzip, " -d ",  " @"},
    {A::Rar,   " d ",   " @"},
}};

// The markers end without a blank so that the list file name follows the @ directly.
constexpr std::array<PrintPieces, 5> kPrint{{
    // archiver    file verb  printer verb  marker         file redirect  printer tail
    {A::Arj,     " p ",     " p ",        " -v -!@ @",   " > ",         " > lpt1 "},
    {A::Lha,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
    {A::Vex,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
    {A::Pkunzip, " -c ",    " -pa ",      " @",          " > ",         ""}, // prints by itself
    {A::Rar,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
}};
// clang-format on

} // namespace

// rowOf cannot serve here, because an archiver can have a row for several commands: for Vex it
// would stop at the delete row, " t ", even when the list command needs " l ".
const ContentsListingPieces* contentsListingPieces(ContentsOp op, Archiver a) {
    for (const ContentsListingPieces& r : kListing)
        if (r.op == op && r.archiver == a)
            return &r;
    return nullptr;
}

const DeletePieces* deletePieces(Archiver a) {
    return rowOf(kDelete, a);
}

const PrintPieces* printPieces(Archiver a) {
    return rowOf(kPrint, a);
}

} // namespace qb
