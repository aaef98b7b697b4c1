#include "tools/vex/dos_names.h"

#include "tools/standin/names.h"

#include <array>
#include <cctype>

namespace vextool {

namespace {

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

std::string shortForm(std::string_view hostName) {
    std::string up = upperAscii(hostName);
    return standin::isShortName(up) ? up : std::string{};
}

bool isSafeMemberName(std::string_view name) {
    return standin::isShortName(upperAscii(name)) && !isDeviceName(name);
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
