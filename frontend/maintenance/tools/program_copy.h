#pragma once
// Some tools need another program's file in their own directory while they run (a converter unpacks
// with the archiver of the source format, Arjsort rewrites through Arj). These functions put a copy of
// the program there and take it away again, on DOS paths resolved through the world.
#include "platform/dos/dos_errors.h"

#include <QString>

#include <cstdint>

namespace dos {
class World;
}

namespace qb {

enum class CopyRule {
    Always,      // copy, replacing a file of that name; the copy stays after the job
    WhenMissing, // copy only when the target is missing or empty; that copy is removed after the job
};

enum class CopyFailure {
    None,
    SourceMissing, // the program file does not exist (or is no file)
    Target,        // the target could not be written (directory missing or read-only, disk full, ...)
};

struct ProgramCopy {
    QString program;     // DOS path of the program file
    QString target;      // toolDir + the program's file name
    bool copied = false; // a copy was written
    bool removeAfter = false;
    CopyFailure failure = CopyFailure::None;
    dos::Err error = dos::Err::None;
    bool ok() const { return failure == CopyFailure::None; }
};

// toolDir + the file name of program.
QString besideTarget(const QString& toolDir, const QString& program);

// Length of a DOS file; 0 when it is missing or cannot be read.
std::uint64_t dosFileLength(const dos::World& world, const QString& dosPath);

// Puts program beside the tool by the rule. A target that is the program file itself is left alone (a
// copy onto itself would empty it). The copy is written under a temporary name and then renamed, so a
// failed copy leaves the target as it was and a link at the target is replaced, not written through.
ProgramCopy placeProgramBeside(const dos::World& world, const QString& program, const QString& toolDir,
                               CopyRule rule);

// Removes the copy when the rule asks for it (a copy made by WhenMissing); failures are ignored.
void removeProgramCopy(const dos::World& world, const ProgramCopy& copy);

} // namespace qb
