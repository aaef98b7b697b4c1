/*
 * Supplies the program and the literal text for each maintenance command. toolCommandRow picks a
 * table by operation and then a row by archive type, while unpackerOf searches a table of its own.
 * Rows name a field of the state instead of a path, so the path is the one the state holds when
 * the caller reads it.
 */
#include "frontend/core/archivers/tool_table.h"

#include <array>

namespace qb {

namespace {

using S = QuillboxState;
using A = Archiver;

// clang-format off
constexpr std::array<ArchiveCommandRow, 5> kCreateExe{{
    // type    program            piece
    {A::Arj,   &S::pathArj,       " y - je1 "},
    {A::Lha,   &S::pathLha,       " s "},
    {A::Vex,   &S::pathVex,       " c /exe "},
    {A::Rar,   &S::pathRar,       " s "},
    {A::Pkzip, &S::pathZip2exe,   " "},
}};

// Pkunzip tests zip archives, so that command is its path, " -t " and the archive; the outer
// blanks keep the three apart.
constexpr std::array<ArchiveCommandRow, 5> kTest{{
    {A::Arj,   &S::pathArj,       " t -jr "},
    {A::Lha,   &S::pathLha,       " t "},
    {A::Vex,   &S::pathVex,       " t "},
    {A::Rar,   &S::pathRar,       " t "},
    {A::Pkzip, &S::pathPkunzip,   " -t "},
}};

constexpr std::array<ArchiveCommandRow, 2> kRepair{{
    {A::Pkzip, &S::pathPkzipfix,  " "},
    {A::Rar,   &S::pathRar,       " r "},
}};

struct UnpackerRow {
    Archiver type;
    PathField program;
};
constexpr std::array<UnpackerRow, 5> kUnpackers{{
    {A::Arj,   &S::pathArj},
    {A::Lha,   &S::pathLha},
    {A::Vex,   &S::pathVex},
    {A::Rar,   &S::pathRar},
    {A::Pkzip, &S::pathPkunzip},
}};

// A seventh row does not compile until kDirectProgramCount is raised, but removing one without
// lowering it leaves a last row with a null name.
constexpr std::array<DirectProgramRow, kDirectProgramCount> kDirectPrograms{{
    {A::Arj,     "arj.exe"},
    {A::Lha,     "lha.exe"},
    {A::Vex,     "vex.exe"},
    {A::Pkzip,   "pkzip.exe"},
    {A::Pkunzip, "pkunzip.exe"},
    {A::Rar,     "rar.exe"},
}};
// clang-format on

std::span<const ArchiveCommandRow> tableOf(ToolOp op) {
    switch (op) {
    case ToolOp::CreateExe:
        return kCreateExe;
    case ToolOp::Test:
        return kTest;
    case ToolOp::Repair:
        return kRepair;
    }
    return {};
}

} // namespace

const ArchiveCommandRow* toolCommandRow(ToolOp op, Archiver type) {
    for (const ArchiveCommandRow& row : tableOf(op))
        if (row.type == type)
            return &row;
    return nullptr;
}

// The result points to a pointer to member, so a caller dereferences it first and then applies it
// to a state, as in s.*(*field).
const PathField* unpackerOf(Archiver type) {
    for (const UnpackerRow& row : kUnpackers)
        if (row.type == type)
            return &row.program;
    return nullptr;
}

std::span<const DirectProgramRow> directProgramTable() {
    return kDirectPrograms;
}

} // namespace qb
