#pragma once
// DOS 8.3 names for archive members and stored-path components: a host name that already fits is used in
// upper case; any other gets a short alias (standin::makeAlias) that no other name in the archive uses.
#include <string>
#include <string_view>

namespace vextool {

// The upper-case form of hostName when that is a short name and no DOS device, otherwise nothing ("").
std::string shortForm(std::string_view hostName);

// True when a member name read from an archive is safe to create: a short name (case ignored) that is not
// a DOS device name.
bool isSafeMemberName(std::string_view name);

// True when a stored path read from an archive stays below the target directory: empty, or short-name
// components each followed by "\" (no drive, no leading "\", no "." or "..").
bool isSafeStoredPath(std::string_view path);

} // namespace vextool
