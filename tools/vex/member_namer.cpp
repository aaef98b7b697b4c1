/*
 * Splits a string into its non-empty pieces.
 */
#include "tools/vex/member_namer.h"

namespace vextool {

std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            if (i > start)
                out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

} // namespace vextool
