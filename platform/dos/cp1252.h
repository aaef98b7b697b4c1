#pragma once
// Windows-1252 text: every work file, list file, listing and QUILLBOX.INI is stored in this code page
// with CR LF line ends; the program works with UTF-8 strings.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Windows-1252 bytes to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so any byte string converts and converts back unchanged.
std::string cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; nothing when a character has no Windows-1252 form or the UTF-8 is malformed.
std::optional<std::string> utf8ToCp1252(std::string_view text);
// As above, with '?' standing for each character that has no Windows-1252 form.
std::string utf8ToCp1252Lossy(std::string_view text);

// Reads a Windows-1252 text file as UTF-8 lines, split at CR LF, LF or a lone CR; a final line end
// adds no empty line. Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path);
// Writes UTF-8 lines as Windows-1252, each ending in CR LF. Characters without a Windows-1252 form
// are written as '?'. Returns false when the file cannot be written completely.
bool writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// One Windows-1252 byte as a Unicode code point (undefined bytes as the C1 control of that number).
char32_t cp1252ToCodePoint(unsigned char byte);
// The Windows-1252 byte of a code point, or nothing when the code page has none.
std::optional<unsigned char> codePointToCp1252(char32_t cp);
// Splits bytes into lines at CR LF, LF or a lone CR; a final line end adds no empty line.
std::vector<std::string> splitLines(std::string_view bytes);
// The whole content of a host file, or nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

} // namespace dos
