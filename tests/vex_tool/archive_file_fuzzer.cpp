// The Vex archiver's own reader over a hostile archive: whatever it finds lies inside the bytes read,
// and a sound reading written out again reads back as the same archive.
#include "tools/vex/archive_file.h"

#include <cstdlib>
#include <span>

namespace {

// An empty part passes wherever it points, since it covers no bytes.
bool inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool sameRecords(const vextool::Member& a, const vextool::Member& b) {
    if (a.otherRecords.size() != b.otherRecords.size())
        return false;
    for (std::size_t i = 0; i < a.otherRecords.size(); ++i)
        if (a.otherRecords[i].kind != b.otherRecords[i].kind ||
            a.otherRecords[i].data != b.otherRecords[i].data)
            return false;
    // hasPath is compared apart from path, so a flag lost in writing shows even when both paths
    // are empty.
    return a.path == b.path && a.hasPath == b.hasPath && a.comment == b.comment && a.longName == b.longName &&
           a.hostDirs == b.hostDirs;
}

// The packed data is compared by content and length, because the two members were read from
// different buffers.
bool sameMember(const vextool::Member& a, const vextool::Member& b) {
    return a.name == b.name && a.method == b.method && a.date == b.date && a.time == b.time &&
           a.crc == b.crc && a.size == b.size &&
           std::equal(a.packed.begin(), a.packed.end(), b.packed.begin(), b.packed.end()) &&
           sameRecords(a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const vextool::ReadResult r = vextool::parseArchive(bytes);
    // This holds for damaged archives too, so it comes before the early return.
    for (const vextool::Member& m : r.archive.members)
        if (!inside(m.packed, bytes))
            std::abort();
    // Only a reading without damage must survive rewriting, and trailerBytes gives nothing when a
    // member past number 65,535 carries a record.
    if (!r.ok() || !vextool::trailerBytes(r.archive))
        return 0;
    // The new bytes are not compared with the input, only what is read from them.
    const std::vector<std::uint8_t> again = vextool::serializeArchive(r.archive);
    const vextool::ReadResult back = vextool::parseArchive(again);
    // The member counts must agree before the loop below uses one index for both lists.
    if (!back.ok() || back.archive.members.size() != r.archive.members.size() ||
        back.archive.comment != r.archive.comment)
        std::abort();
    for (std::size_t i = 0; i < r.archive.members.size(); ++i)
        if (!sameMember(r.archive.members[i], back.archive.members[i]))
            std::abort();
    return 0;
}
