#pragma once
// The extractor's command line on a POSIX host.
//
// Tokens are the program's arguments, in any order. A token of "/" and exactly one more character is a
// switch: W (overwrite without asking), P (use stored paths), N (no pause after the archive comment), in
// either case; any other letter is ignored. Every other token, including a longer one that begins with
// "/" (an absolute host path), is the target directory; the last one wins. A target that does not end in
// "\", "/" or ":" gets a "\" appended, and it is used as a plain prefix of every output path.
//
// The tokens "--help" and "--version" are not targets: they ask for the usage text or the version, and
// nothing is extracted (a directory of that name is still reached as "--help\" or "./--help").
#include "extractor/dos/extractor_state.h"

#include <string>
#include <vector>

namespace vex {

enum class CommandRequest { Extract, Help, Version };

CommandRequest parseCommandLine(ExtractorState& s, const std::vector<std::string>& args);

// The usage text (CR LF lines) and the version line.
const char* usageText();
const char* versionText();

} // namespace vex
