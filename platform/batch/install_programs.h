#pragma once
// Puts the built programs into the prefix under their DOS names, so that the batch interpreter and the
// configuration search find them: command -> C:\COMMAND.COM, qbedit -> C:\WINDOWS\NOTEPAD.EXE and
// C:\DOS\EDIT.COM, vex -> C:\QUILLBOX\PROGRAMAS\VEX.EXE, vex251 -> C:\QUILLBOX\PROGRAMAS\VEX251.EXE, and
// the other archivers' stand-ins (pkzip -> PKZIP.EXE, qb-arj -> ARJ.EXE, ...) with the converters'
// configuration files beside them. The archivers whose Debian programs share the DOS name (arj, lha,
// rar) carry a "qb-" prefix on the host, so that a stand-in looking for the host program on PATH
// never finds itself.
//
// Each DOS name is a symbolic link to the built program (so a rebuild takes effect at once and nothing
// is copied); where the host refuses links, the program is copied instead. A DOS name that is a link is
// renewed; one that is a regular file is left alone (the user may have put a program of their own there).
// A program that was not built is skipped.
#include "platform/dos/dos_world.h"

#include <filesystem>
#include <string>
#include <vector>

namespace batch {

struct InstalledProgram {
    std::string hostName; // the program in the build's bin directory
    std::string dosPath;  // where it stands in the DOS world
};

// The programs and their DOS names.
const std::vector<InstalledProgram>& installedPrograms();

// Where the programs of a quillbox in binDir are: an installed quillbox (PREFIX/bin) finds them in
// PREFIX/libexec/quillbox, one in a build tree beside itself.
std::filesystem::path programDir(const std::filesystem::path& binDir);

// Installs every program of programDir(binDir) into the world's prefix; returns the DOS paths installed.
std::vector<std::string> installPrograms(const dos::World& world, const std::filesystem::path& binDir);

// The bin directory of the running program (where its sibling programs were built).
std::filesystem::path ownBinDir();

} // namespace batch
