#pragma once
// Output paths of members: target directory, stored path (with "/P") and member name, and the checks that
// keep a member inside the target directory.
#include <string>

namespace vex {

// The member name must be a plain file name: not empty, not "." or "..", no "\" or "/", no drive (":").
bool isSafeMemberName(const std::string& name);
// A stored path must be relative: no leading "\" or "/", no drive (":"), no ".." component.
bool isSafeStoredPath(const std::string& path);

// The place for a member's temporary file: the output path's directory part, then a name of our own.
std::string temporaryPathFor(const std::string& outputPath, unsigned serial);

} // namespace vex
