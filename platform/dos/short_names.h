#pragma once
// The short 8.3 alias of each long name of a directory, by the rule DOSBox follows, so that a DOS program
// inside DOSBox and a stand-in see the same names: every host name that is not a valid 8.3 name (longer
// than eight characters before its dot, blanks, a leading dot before a long "extension", or a name already
// given) is shown as the first letters of its upper-case form, "~N" and its extension ("mis docs" ->
// MISDOC~1, "nombre.largo.txt" -> NOMBRE~1.TXT); N is one more than the highest number of its family
// given before, in the order in which the host's directory read returns the names.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The short name of each host name of one directory (all of its entries in the order the directory read
// returns them, "." and ".." left out), in the same order. Linear in the number of names.
std::vector<std::string> shortNamesOf(const std::vector<std::string>& hostNames);

// The entries of a host directory in the order the directory read returns them.
std::vector<std::string> directoryEntries(const std::filesystem::path& dir);

// The host name in dir whose short name is alias (no regard to case); nothing when none is.
std::optional<std::string> nameOfShortAlias(const std::filesystem::path& dir, std::string_view alias);

} // namespace dos
