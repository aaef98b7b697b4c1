#pragma once
// RCVT.EXE: converts archives to RAR. Each archive is unpacked by the archiver that RCVT.CFG names for its
// extension (found in RCVT.EXE's own directory) into a private directory beside it, and the files are
// packed again as NAME.RAR by the user's rar program. Without a rar program on the PATH nothing is done.
#include "tools/rar/rar_tool.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rartool {

// One unpacking rule of RCVT.CFG.
struct UnpackRule {
    std::string program;   // file name in RCVT's directory ("ARJ.EXE")
    std::string arguments; // with %A (archive) and %D (target directory)
};

// Reads RCVT.CFG: extension (lower case) to rule. Nothing (why set) when the file cannot be read or a
// line is malformed.
std::optional<std::map<std::string, UnpackRule>> readRcvtConfig(const std::filesystem::path& file,
                                                                std::string& why);

// The arguments of a rule with %A and %D filled in, split at blanks.
std::vector<std::string> unpackArguments(const UnpackRule& rule, const std::string& archive,
                                         const std::string& directory);

std::vector<std::string> rcvtUsageText();

// Runs RCVT with the words after its name. ownDir: the host directory RCVT.EXE was started from.
int runRcvt(const std::vector<std::string>& args, const std::filesystem::path& ownDir,
            const standin::Paths& paths, standin::Console& console, const Environment& env);

} // namespace rartool
