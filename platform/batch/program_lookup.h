#pragma once
// Finding the program a DOS command names. A DOS program in the prefix is a host file (a link to one of
// our programs, or any host executable) that is started directly.
#include "platform/dos/dos_world.h"

#include <optional>
#include <string>
#include <string_view>

namespace batch {

struct ProgramFile {
    std::string dosPath;            // complete DOS path of the file found
    std::filesystem::path hostPath; // the host file to start
    bool isBatch = false;           // a .BAT file: run by the interpreter itself
};

// The DOS search path used for bare program names after the current directory: $QUILLBOX_DOSPATH when
// set, otherwise C:\DOS;C:\WINDOWS;C:\QUILLBOX\PROGRAMAS.
std::string defaultDosPath();

// Looks a program name up as DOS does: a name with a drive or a directory is taken as it is, a bare name
// in the current directory and then in each directory of dosPath (";"-separated). A name without an
// extension is tried with .COM, .EXE and .BAT, in this order; only those three extensions can be run.
std::optional<ProgramFile> findProgram(const dos::World& world, std::string_view name,
                                       std::string_view dosPath);

} // namespace batch
