// The names a listing shows for the members of a hostile archive, and the console rule for names. The
// first byte is the listing's name column width; the rest, split at NUL bytes, are member paths.
#include "platform/dos/dos_world.h"
#include "tools/standin/names.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t width = 1 + data[0] % 40;
    std::vector<std::string> paths;
    std::string current;
    for (std::size_t i = 1; i < size && paths.size() < 2000; ++i) {
        if (data[i] == 0) {
            paths.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    paths.push_back(current);

    const standin::ShownNames shown(paths, width);
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string& s = shown.shown(i);
        // Every member shows a name that fits the column (an alias has at most 12 characters) and
        // that no other member shows, whatever the case.
        if (s.empty() || standin::characterCount(s) > std::max<std::size_t>(width, 12))
            std::abort();
        if (!seen.insert(dos::lower(s)).second)
            std::abort();
        if (shown.aliased(i) && (!standin::isShortName(s) || !shown.matches(s, i)))
            std::abort();
        // The console never gets a control character or a broken byte, one "?" for each.
        const std::string c = standin::shownOnConsole(paths[i]);
        for (unsigned char ch : c)
            if (ch < 0x20 || ch == 0x7F)
                std::abort();
        if (!standin::isUtf8(c) || standin::shownOnConsole(c) != c)
            std::abort();
    }
    return 0;
}
