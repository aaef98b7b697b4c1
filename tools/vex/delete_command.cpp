#include "tools/vex/vex_core.h"

namespace vextool {

int deleteMembers(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged; it was left as it was");
        return 1;
    }
    auto names = gatherNames(o, world, c);
    if (!names)
        return 1;
    if (names->empty()) {
        fail(c, "no member named");
        return 1;
    }
    bool incomplete = false;
    Archive& a = la->read.archive;
    const auto picked = selectMembers(a, *names, incomplete, c);
    if (picked.empty()) {
        fail(c, "nothing deleted; the archive is unchanged");
        return 1;
    }
    std::vector<Member> kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (next < picked.size() && picked[next] == i) {
            c.out << "Deleting " << shown(a.members[i].path + a.members[i].name) << "\r\n";
            ++next;
            continue;
        }
        kept.push_back(std::move(a.members[i]));
    }
    a.members = std::move(kept);
    if (!saveArchive(*la, a, o.archive, c))
        return 1;
    c.out << picked.size() << " member(s) deleted.\r\n";
    return incomplete ? 1 : 0;
}

} // namespace vextool
