/*
 * Holds the fixed command-line pieces for each archiver that creates archives and finds the parts
 * of the shared state that belong to an archiver. The pieces are constant, while the switch string
 * and options row are handed out as direct access into the caller's QuillboxState, so writing
 * through them changes that state.
 */
#include "frontend/archive_ops/archiver_table.h"

#include <array>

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

// The pointer leads into a constant table that lives as long as the program, so callers may keep
// it but must test it for nullptr first.
const CompressPieces* compressPieces(Archiver a) {
    for (const CompressPieces& row : kCompress)
        if (row.archiver == a)
            return &row;
    return nullptr;
}

QString* switchesOf(QuillboxState& s, Archiver a) {
    // A pointer to member lets the catalogue name the field without holding a state; it is applied
    // to s only when it is set.
    QString QuillboxState::*member = archiverEntry(a).switches;
    return member ? &(s.*member) : nullptr;
}

std::span<QString> optionsRowOf(QuillboxState& s, Archiver a) {
    switch (a) {
    case Archiver::Arj:
        return s.optionsArj;
    case Archiver::Lha:
        return s.optionsLha;
    case Archiver::Vex:
        return s.optionsVex;
    case Archiver::Pkzip:
        return s.optionsPkzip;
    case Archiver::Rar:
        return s.optionsRar;
    // Leaves the switch for the empty span below, whose size of 0 tells callers there is no row to
    // write.
    case Archiver::Pkunzip:
        break;
    }
    return {};
}

} // namespace qb
