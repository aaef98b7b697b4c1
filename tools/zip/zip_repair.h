#pragma once
// PKZIPFIX's own work around Info-ZIP's "zip -FF": the UTF-8 marks of the damaged archive's members,
// found by scanning its local headers, set again on the rebuilt archive, which zip -FF writes without
// them. Exposed for the fuzzer.
#include <filesystem>
#include <set>
#include <string>

namespace ziptool {

// The raw names whose local headers in a (damaged) archive carry the UTF-8 flag, found by scanning the
// file for local header signatures: the directory may be gone.
std::set<std::string> utf8MarkedNames(const std::filesystem::path& archive);

// Sets the UTF-8 flag in the local and central headers of every member of rebuilt whose raw name is in
// marked. False, why set, when the file cannot be read or written or holds no directory.
bool restoreUtf8Flags(const std::filesystem::path& rebuilt, const std::set<std::string>& marked,
                      std::string& why);

} // namespace ziptool
