#include "tools/vex/listings.h"
#include "tools/vex/vex_core.h"

namespace vextool {

int listArchive(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    writeLines(c.out, contentsListing(o.archive, la->read.archive));
    reportDamage(la->read, o.archive, c);
    return la->read.ok() ? 0 : 1;
}

} // namespace vextool
