#include "tools/vex/dos_names.h"

#include "platform/dos/dos_world.h"
#include "tools/standin/names.h"

#include <cctype>

namespace vextool {

namespace {

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// A DOS device name (CON.TXT is the console in any directory): the DOS world's own rule, so that a
// name the archive stores is one it extracts again.
bool isDevice(std::string_view name) {
    return !dos::deviceName(name).empty();
}

} // namespace

std::string shortForm(std::string_view hostName) {
    std::string up = upperAscii(hostName);
    return standin::isShortName(up) && !isDevice(up) ? up : std::string{};
}

bool isSafeMemberName(std::string_view name) {
    return standin::isShortName(upperAscii(name)) && !isDevice(name);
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
