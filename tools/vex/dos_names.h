#pragma once
// DOS 8.3 names for archive members and stored-path components: a host name that already fits is used in
// upper case; any other gets a short alias (upper case, at most eight characters ending in "~N", an
// extension of at most three) that no other name in the archive uses.
#include <functional>
#include <string>
#include <string_view>

namespace vextool {

// True when name is a DOS 8.3 name: one to eight characters, optionally a dot and one to three more, all
// of them upper-case letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isShortName(std::string_view name);

// The upper-case form of hostName when that is a short name, otherwise nothing ("").
std::string shortForm(std::string_view hostName);

// A short alias for hostName: the first letters of its base (characters DOS names cannot hold dropped or
// replaced by "_"), "~N" with the smallest N for which taken(alias) is false, and the first three
// characters of its last extension.
std::string makeAlias(std::string_view hostName, const std::function<bool(const std::string&)>& taken);

// True when a member name read from an archive is safe to create: a short name (case ignored) that is not
// a DOS device name.
bool isSafeMemberName(std::string_view name);

// True when a stored path read from an archive stays below the target directory: empty, or short-name
// components each followed by "\" (no drive, no leading "\", no "." or "..").
bool isSafeStoredPath(std::string_view path);

} // namespace vextool
