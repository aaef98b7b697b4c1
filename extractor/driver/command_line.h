#pragma once
// The extractor's command line on a POSIX host.
//
// Tokens are the program's arguments, in any order. A token of "/" and exactly one more character is a
// switch: W (overwrite without asking), P (use stored paths), N (no pause after the archive comment), in
// either case; any other letter is ignored. Every other token, including a longer one that begins with
// "/" (an absolute host path), is the target directory; the last one wins. A target that does not end in
// "\", "/" or ":" gets a "\" appended, and it is used as a plain prefix of every output path.
#include "extractor/driver/extractor_state.h"

#include <string>
#include <vector>

namespace vex {

void parseCommandLine(ExtractorState& s, const std::vector<std::string>& args);

} // namespace vex
