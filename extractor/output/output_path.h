#pragma once
// Output paths of members: target directory, stored path (with "/P") and member name, the checks that
// keep a member inside the target directory, and the rules for the file that is written.
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The member name must be a plain file name: not empty, not "." or "..", no "\" or "/", no drive (":").
bool isSafeMemberName(const std::string& name);
// A stored path must be relative: no leading "\" or "/", no drive (":"), no ".." component.
bool isSafeStoredPath(const std::string& path);
// The directory names of a stored path ("A\B\" gives A and B; empty and "." components are dropped).
std::vector<std::string> storedPathComponents(const std::string& path);

// A name for a member's temporary file inside its output directory, hard to guess in advance.
std::string temporaryName();

// A member whose name ends in .EXE, .COM or .BAT (any case) and whose data begins like a program of this
// host (an ELF image or a "#!" script) is a program: it gets the execute permission.
bool isProgramName(const std::string& name);
bool isHostExecutable(std::string_view firstBytes);

} // namespace vex
