#pragma once
// File arguments with hidden and system files included (an archiver's "hidden and system files" switch).
//
// The host has no hidden or system attributes: a name starting with "." is what DOS listings treat as
// hidden (dos::attributesOf). Paths::expand leaves such files out unless they are named exactly; this
// expansion takes them in, and walks into hidden directories too.
#include "tools/standin/dos_paths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Paths::expand with hidden files and directories included; the same order, errors and DOS-name rule.
std::optional<std::vector<FoundFile>> expandWithHidden(const Paths& paths, std::string_view arg, bool recurse,
                                                       std::string& why);

} // namespace standin
