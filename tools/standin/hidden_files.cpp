/*
 * Forwards to Paths::expand with includeHidden fixed to true, so matching, sorting and errors come
 * from there.
 */
#include "tools/standin/hidden_files.h"

namespace standin {

std::optional<std::vector<FoundFile>> expandWithHidden(const Paths& paths, std::string_view arg, bool recurse,
                                                       std::string& why) {
    return paths.expand(arg, recurse, why, true);
}

} // namespace standin
