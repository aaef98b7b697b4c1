// vex d: delete members; the archive is written anew without them.
#include "tools/vex/vex_core.h"

namespace vextool {

// Copies the members that stay into a new archive, in their old order, and finishes it with the
// archive's own comment and records. The loaded archive must live until then, since member data
// are views into it.
int deleteMembers(const Options& o, Session& s) {
    auto la = loadArchive(s, o.archive, true);
    if (!la)
        return 1;
    // Rewriting from a damaged reading would keep only the entries that could be read.
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, s);
        fail(s, o.archive + " is damaged; it was left as it was");
        return 1;
    }
    auto names = gatherNames(o, s);
    if (!names)
        return 1;
    if (names->empty()) {
        fail(s, "no member named");
        return 1;
    }
    bool incomplete = false;
    const Archive& a = la->read.archive;
    const auto picked = selectMembers(a, *names, incomplete, s);
    if (picked.empty()) {
        fail(s, "nothing deleted; the archive is unchanged");
        return 1;
    }
    std::string why;
    auto writer = ArchiveWriter::create(la->host, why);
    if (!writer) {
        fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
        return 1;
    }
    const auto shown = shownNames(a, 80, true);
    // One pass with a single cursor needs picked in ascending order without repeats. With picked =
    // {1, 3}, member 1 moves the cursor on to 3; an index out of order would never match.
    std::size_t next = 0;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (next < picked.size() && picked[next] == i) {
            s.console.line("Deleting " + shown[i]);
            ++next;
            continue;
        }
        if (!writer->copy(a.members[i], why)) {
            fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
            return 1;
        }
    }
    if (!writer->finish(a.comment, a.otherRecords, why)) {
        fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
        return 1;
    }
    s.console.line(std::to_string(picked.size()) + " member(s) deleted.");
    // Still 1 when the selection was incomplete, although the archive has been rewritten.
    return incomplete ? 1 : 0;
}

} // namespace vextool
