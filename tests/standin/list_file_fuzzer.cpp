// A list file's bytes (Quillbox's own, or one a user wrote) read as names, then each name used as a
// DOS pattern the way the stand-ins use it against member paths.
#include "tools/standin/dos_paths.h"
#include "tools/standin/names.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = standin::listFileNames(bytes);
    std::size_t k = 0;
    for (const std::string& n : names) {
        // No empty name, no line end inside a name, no blank at its end, always UTF-8.
        if (n.empty() || n.find_first_of("\r\n") != std::string::npos || n.back() == ' ' || n.back() == '\t')
            std::abort();
        if (!standin::isUtf8(n))
            std::abort();
        // A name without wildcards names itself (a colon ends a drive, as in "C:NAME"); a pattern is
        // matched against the other names.
        if (!standin::hasWildcard(n) && n.find(':') == std::string::npos && !standin::memberMatches(n, n))
            std::abort();
        if (++k < 64)
            for (std::size_t j = 0; j < names.size() && j < 64; ++j)
                (void)standin::memberMatches(n, names[j]);
    }
    return 0;
}
