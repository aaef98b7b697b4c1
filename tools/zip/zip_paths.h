#pragma once
// The archive and file arguments of the zip programs.
#include "tools/standin/dos_paths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

namespace fs = std::filesystem;

// The archive to read: the path as given, or with ".ZIP" added when its name has no extension and the
// path as given does not exist (as DOS zip programs look for it).
std::optional<fs::path> archiveForReading(const standin::Paths& paths, std::string_view arg,
                                          std::string& why);
// The archive to make or update: ".ZIP" added when its name has no extension; its directory must exist.
std::optional<fs::path> archiveForWriting(const standin::Paths& paths, std::string_view arg,
                                          std::string& why);

// The files a file argument names, hidden ones too when hidden is set.
std::optional<std::vector<standin::FoundFile>> expandFiles(const standin::Paths& paths, std::string_view arg,
                                                           bool recurse, bool hidden, std::string& why);

// True when both paths name the same existing file.
bool isSameFile(const fs::path& a, const fs::path& b);

// The argument with ".ZIP" added when its last component has no extension.
std::string withZipExtension(std::string_view arg);

} // namespace ziptool
