#include "frontend/core/archivers/compress_table.h"

namespace qb {

namespace {

// clang-format off
constexpr std::array<CompressPieces, 5> kCompress{{
    // archiver       ext     switches reset to            compress move    list  exclusion reminder verb slot  options forgotten
    {Archiver::Arj,   ".arj", " -jm -js -va ",             " a ",   " m ",  "!",  " -x!",   true,    -1,        true},
    {Archiver::Lha,   ".lzh", " -z2 ",                     nullptr, nullptr, "@", nullptr,  false,   1,         false},
    {Archiver::Vex,   ".vex", " /sec /p ",                 " a ",   " m ",  " @", nullptr,  true,    -1,        false},
    {Archiver::Pkzip, ".zip", " -ex ",                     " -a ",  " -m ", "@",  " -x@",   true,    -1,        false},
    {Archiver::Rar,   ".rar", " -s -m5 -ehs -va -v1457 ",  " a ",   " m ",  "@",  " -x@",   true,    -1,        false},
}};
// clang-format on

} // namespace

const CompressPieces* compressPieces(Archiver a) {
    return rowOf(kCompress, a);
}

} // namespace qb
