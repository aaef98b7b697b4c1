#pragma once
// Private-profile (INI) files with the semantics the settings file relies on: sections and keys
// matched without regard to case, keys that hold blanks ("Rcvt cfg"), a value updated in place with
// the rest of the file kept as it was, reads cut to the caller's buffer size. The file is
// Windows-1252 with CR LF line ends; the strings of this interface are UTF-8.
//
// A general INI library does not keep these semantics (it escapes blanks in keys and rewrites the
// whole file), hence this small module.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace dos {

// The value of key in section of file, or def when the file, the section or the key is missing.
// Blanks and tabs around the value are dropped, and so is one pair of quotes (" or ') around it.
// The result holds at most size - 1 characters (size 128 gives at most 127; size 0 gives "").
// Lines that are no "key=value" or "[section]" line (comments, damaged or binary lines) are ignored.
std::string getPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t size, const std::filesystem::path& file);

// Sets key in section of file to value. An existing key keeps its line position and spelling and
// only its value changes; a new key goes after the last entry of its section; a new section goes at
// the end of the file. Every other byte of the file stays as it was, so a damaged or binary file is
// never lost. The file is replaced through a temporary file in the same directory and a rename.
// False when the file cannot be written, or when section, key or value has no Windows-1252 form, or
// holds a line break, or the section or key is empty.
bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

} // namespace dos
