#pragma once
// Small UTF-8 helpers shared by the code-page conversion and the DOS name rules.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The code points of a UTF-8 string; nothing when the bytes are not well-formed UTF-8 (overlong
// forms, surrogates and values above U+10FFFF count as malformed).
std::optional<std::u32string> decodeUtf8(std::string_view text);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(std::u32string_view cps);

} // namespace dos
