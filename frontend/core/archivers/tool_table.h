#pragma once
// The programs and literal pieces of the maintenance tools for each archive type: make a
// self-extracting program, test, repair, the unpacker a converter uses, and the programs the direct
// execution window offers. Every blank of a piece belongs to the contract with the outside program.
#include "frontend/core/archivers/archiver.h"

#include <span>

namespace qb {

using PathField = QString QuillboxState::*;

enum class ToolOp { CreateExe, Test, Repair };

// A command on an archive: program path + piece + archive.
struct ArchiveCommandRow {
    Archiver type;     // the archive type (its last three characters as typed), by its archiver
    PathField program; // the program that runs
    const char* piece; // between the program and the archive, blanks included
};

// The row of an operation for an archive type, or nullptr when the type has none.
const ArchiveCommandRow* toolCommandRow(ToolOp op, Archiver type);

// The program that unpacks an archive of a type for a converter, or nullptr when the type has none.
const PathField* unpackerOf(Archiver type);

// A program of the direct execution window: its file name as the window lists it.
struct DirectProgramRow {
    Archiver archiver;
    const char* name;
};
inline constexpr int kDirectProgramCount = 6;
std::span<const DirectProgramRow> directProgramTable();

} // namespace qb
