// vex t: every member expanded and checked against its CRC, the results as the test listing.
#include "tools/vex/dos_names.h"
#include "tools/vex/listings.h"
#include "tools/vex/vex_core.h"
#include "vexformat/encoders/codec.h"

namespace vextool {

namespace {

// Swallows the expanded bytes: a test needs only the checks expandInto makes on the way.
class DiscardSink : public vex::codec::ByteSink {
public:
    bool put(std::span<const std::uint8_t>) override { return true; }
};

} // namespace

int testArchive(const Options& o, Session& s) {
    auto la = loadArchive(s, o.archive, true);
    if (!la)
        return 1;
    const Archive& a = la->read.archive;
    std::vector<MemberCheck> checks;
    bool failed = !la->read.ok();
    for (const Member& m : a.members) {
        std::string why;
        MemberCheck mc;
        DiscardSink discard;
        // A refused name or path means the member is not expanded and gets no message here, but it
        // still fails the test.
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(m.path)) {
            mc = {false, "BADNAME"};
        } else if (expandInto(m, discard, why)) {
            mc = {true, "OK"};
        } else {
            // The label follows the method alone, so broken data or a wrong size in these three
            // methods is listed as BAD CRC too; the exact reason goes through fail.
            mc = {false, m.method == 2 || m.method == 10 || m.method == 11 ? "BAD CRC" : "METHOD?"};
            fail(s, memberLabel(m) + ": " + why);
        }
        failed = failed || !mc.ok;
        checks.push_back(mc);
    }
    s.console.lines(testListing(o.archive, a, checks, static_cast<int>(la->read.damage.size())));
    reportDamage(la->read, o.archive, s);
    return failed ? 1 : 0;
}

} // namespace vextool
