#include "frontend/core/archivers/extract_table.h"

namespace qb {

namespace {

// clang-format off
constexpr std::array<ExtractPieces, 5> kExtract{{
    // archiver          list verb, redirect   verb flat  verb keep paths  keep?  overwrite  password  all  list before T  marker deletes L shows first decrypts
    {Archiver::Arj,     " l ", " > ",          " e -v ",  " x -v -y ",     true,  " -jo ",   " -g",    " ", " -!@ ",        " @",  true,     false, true },
    {Archiver::Lha,     " l ", " > ",          " e ",     " x ",           false, " -c1 ",   nullptr,  "",  "",             " @",  false,    false, true },
    {Archiver::Vex,     " t ", " > ",          " e ",     " e /path ",     true,  " /wa ",   " /g=",   " ", "",             " @",  true,     false, true },
    {Archiver::Pkunzip, " ",   " -@",          " -e ",    " -d ",          true,  " -o ",    " -s",    " ", "",             " @",  true,     false, true },
    {Archiver::Rar,     " l ", " > ",          " e -v ",  " x -v -y ",     true,  " o+ ",    " -p",    " ", "",             " @",  true,     true, false},
}};
// clang-format on

} // namespace

std::span<const ExtractPieces> extractTable() {
    return kExtract;
}

const ExtractPieces* extractPieces(Archiver a) {
    return rowOf(kExtract, a);
}

} // namespace qb
