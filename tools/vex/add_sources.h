#pragma once
// The host files that the file arguments of the add and move commands name.
#include "platform/dos/dos_world.h"
#include "tools/vex/vex_tool.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vextool {

struct Source {
    std::filesystem::path host;
    std::vector<std::string> relDirs; // host names of the directories between the base and the file
};

// The files one file argument names: a file, a directory (all its files) or a wildcard pattern, with the
// files of the subdirectories when recurse is set. False (reported) when nothing matches.
bool collectSpec(dos::World& world, const std::string& spec, bool recurse, std::vector<Source>& out,
                 Console& c);

} // namespace vextool
