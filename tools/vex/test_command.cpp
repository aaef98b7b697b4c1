#include "tools/vex/dos_names.h"
#include "tools/vex/listings.h"
#include "tools/vex/vex_core.h"

namespace vextool {

int testArchive(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    const Archive& a = la->read.archive;
    std::vector<MemberCheck> checks;
    bool failed = !la->read.ok();
    for (const Member& m : a.members) {
        std::string why;
        MemberCheck mc;
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(m.path)) {
            mc = {false, "BADNAME"};
        } else if (expand(m, why)) {
            mc = {true, "OK"};
        } else {
            mc = {false, m.method == 2 || m.method == 10 || m.method == 11 ? "BAD CRC" : "METHOD?"};
            fail(c, m.path + m.name + ": " + why);
        }
        failed = failed || !mc.ok;
        checks.push_back(mc);
    }
    writeLines(c.out, testListing(o.archive, a, checks, static_cast<int>(la->read.damage.size())));
    reportDamage(la->read, o.archive, c);
    return failed ? 1 : 0;
}

} // namespace vextool
