// vex l: the contents listing.
#include "tools/vex/listings.h"
#include "tools/vex/vex_core.h"

namespace vextool {

int listArchive(const Options& o, Session& s) {
    auto la = loadArchive(s, o.archive, true);
    if (!la)
        return 1;
    // An archive that was read with errors is still listed; the damage report follows and the
    // return value becomes 1.
    s.console.lines(contentsListing(o.archive, la->read.archive));
    reportDamage(la->read, o.archive, s);
    return la->read.ok() ? 0 : 1;
}

} // namespace vextool
