#include "tools/vex/dos_names.h"

#include <array>
#include <cctype>

namespace vextool {

namespace {

bool isNameChar(unsigned char c) {
    if (std::isupper(c) || std::isdigit(c))
        return true;
    constexpr std::string_view extra = "!#$%&'()-@^_`{}~";
    return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// The characters of s that a short name can hold, in upper case; others become "_" except blanks and
// dots, which are dropped.
std::string cleaned(std::string_view s) {
    std::string r;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
        if ((c & 0xC0) == 0x80)
            continue; // a UTF-8 continuation byte: its character already gave one "_"
        if (c == ' ' || c == '.')
            continue;
        r.push_back(c < 0x80 && isNameChar(c) ? static_cast<char>(c) : '_');
    }
    return r;
}

bool isDeviceName(std::string_view name) {
    const std::string base = upperAscii(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 5> devices = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (std::string_view d : devices)
        if (base == d)
            return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

} // namespace

bool isShortName(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    if (dot != std::string_view::npos && ext.empty())
        return false;
    for (char c : base)
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    for (char c : ext)
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string shortForm(std::string_view hostName) {
    std::string up = upperAscii(hostName);
    return isShortName(up) ? up : std::string{};
}

std::string makeAlias(std::string_view hostName, const std::function<bool(const std::string&)>& taken) {
    const std::size_t dot = hostName.rfind('.');
    const bool hasExt = dot != std::string_view::npos && dot > 0;
    std::string base = cleaned(hasExt ? hostName.substr(0, dot) : hostName);
    std::string ext = hasExt ? cleaned(hostName.substr(dot + 1)).substr(0, 3) : std::string{};
    if (base.empty())
        base = "_";
    for (unsigned n = 1;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        std::string alias = base.substr(0, 8 - tail.size()) + tail;
        if (!ext.empty())
            alias += "." + ext;
        if (!taken(alias))
            return alias;
    }
}

bool isSafeMemberName(std::string_view name) {
    return isShortName(upperAscii(name)) && !isDeviceName(name);
}

bool isSafeStoredPath(std::string_view path) {
    while (!path.empty()) {
        const std::size_t sep = path.find('\\');
        if (sep == std::string_view::npos)
            return false;
        if (!isSafeMemberName(path.substr(0, sep)))
            return false;
        path.remove_prefix(sep + 1);
    }
    return true;
}

} // namespace vextool
