// l: the listing in the layout Quillbox cuts, read by our own reader.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/adapter/arj_listing.h"

namespace arj {

namespace fs = std::filesystem;

int listArchive(const Request& r, Environment& env) {
    auto a = openArchive(r.archive, env, "nothing to list");
    if (!a)
        return standin::kExitFailure;
    env.console.lines(listingLines(a->archive, r.archive, env.codePage));
    return standin::kExitOk;
}

} // namespace arj
