#pragma once
// The entries a file argument matches that Paths::expand leaves out because no archive can hold them:
// anything that is neither a regular file nor a directory once links are followed (a dangling symbolic
// link, a named pipe, a socket, a device), and in DOS mode names DOS could not hold. An archiver names
// each of them on its console, so no file is left out silently.
#include "tools/standin/dos_paths.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// The reason given for a name DOS could not hold.
inline constexpr const char* kNameDosCannotHold = "a name DOS cannot hold";

struct LeftOutFile {
    std::filesystem::path host;
    std::string reason; // "a symbolic link that leads nowhere", "a named pipe", ...
};

// The same walk as Paths::expand(arg, recurse, why, includeHidden), reporting what it passes over.
// Empty when nothing was left out or the argument names no directory.
std::vector<LeftOutFile> leftOutFiles(const Paths& paths, std::string_view arg, bool recurse,
                                      bool includeHidden = false);

} // namespace standin
