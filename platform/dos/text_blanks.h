#pragma once
// Blanks around the words of settings files, drive maps and DOS names: a space or a tab at either end
// of a text is not part of it.
#include <string>
#include <string_view>

namespace dos {

// The text without the spaces and tabs at its start and end.
inline std::string trimBlanks(std::string_view s) {
    const auto* blanks = " \t";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(blanks);
    return std::string(s.substr(b, e - b + 1));
}

} // namespace dos
