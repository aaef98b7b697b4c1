/*
 * Converts between the bytes of an archive and its list of members. Reading takes two passes over
 * one position: first the member headers with their packed data up to the end marker, then the
 * extended records, which add comments, paths and long names to members by entry number. Damage is
 * collected in the result next to whatever could be read. Writing goes the other way, with the
 * records gathered into a trailer behind the members. Members read here view the input bytes,
 * which must therefore outlive them unless setPacked gives a member its own data.
 */
#include "tools/vex/archive_file.h"

#include "vexformat/archive/archive_format.h"

#include <cstring>

namespace vextool {

namespace {

// The header as the extractor reads it at pos: fields that a short read does not deliver keep the reset
// values (marker 0, everything else 0xFF).
vex::EntryHeader headerAt(std::span<const std::uint8_t> bytes, std::size_t pos) {
    vex::EntryHeaderBytes h;
    h.fill(0xFF);
    h[0] = 0;
    for (std::size_t i = 0; i < vex::kEntryHeaderSize && pos + i < bytes.size(); ++i)
        h[i] = bytes[pos + i];
    return vex::parseEntryHeader(h);
}

std::string text(const std::uint8_t* p, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

void writeRecord(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint16_t entry,
                 const std::uint8_t* data, std::size_t length) {
    vex::ExtRecordHeader h;
    h.kind = kind;
    h.entry = entry;
    h.length = static_cast<std::uint32_t>(length);
    const auto bytes = vex::serializeExtRecordHeader(h);
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), data, data + length);
}

// Only the characters are written, without a closing zero: the record's length field says where
// the text ends.
void writeRecord(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint16_t entry,
                 const std::string& s) {
    writeRecord(out, kind, entry, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

} // namespace

ReadResult parseArchive(std::span<const std::uint8_t> bytes, std::size_t start) {
    ReadResult r;
    // The member of each entry number (from 1); members lost in a damaged stretch keep their numbers with
    // no member, so the records of the members behind them stay their own.
    constexpr std::size_t kLost = static_cast<std::size_t>(-1);
    // With three members of which the second is lost it holds 0, kLost, 1, so a record for entry 3
    // reaches members[1].
    std::vector<std::size_t> memberOfEntry;
    std::size_t pos = start;
    bool endMarker = false;
    while (true) {
        if (pos >= bytes.size()) {
            r.damage.push_back({pos, "the archive ends without its end marker"});
            break;
        }
        const vex::EntryHeader h = headerAt(bytes, pos);
        if (!vex::isValidHeader(h)) {
            // Resynchronise as the extractor does: the next 0x1A that starts a valid header.
            r.damage.push_back({pos, "bad archive header at offset " + std::to_string(pos - start)});
            // If no valid header follows, the position moves to the end of the input, and the next
            // turn reports the absent end marker and stops. The search starts one byte on, so each
            // resynchronisation makes progress.
            std::size_t found = bytes.size();
            for (std::size_t p = pos + 1; p < bytes.size(); ++p) {
                if (bytes[p] == vex::kEntryMarker && vex::isValidHeader(headerAt(bytes, p))) {
                    found = p;
                    break;
                }
            }
            const std::uint32_t lost = vex::membersInDamagedStretch(
                pos, found, [&](std::uint64_t at) { return headerAt(bytes, static_cast<std::size_t>(at)); });
            memberOfEntry.insert(memberOfEntry.end(), lost, kLost);
            pos = found;
            continue;
        }
        // Tested before the check for a whole header, because the marker is skipped by its own
        // size: an archive may end sooner after it than a member header would.
        if (h.method == vex::kMethodEnd) {
            pos += vex::kEndMarkerBytes.size();
            endMarker = true;
            break;
        }
        if (pos + vex::kEntryHeaderSize > bytes.size()) {
            r.damage.push_back({pos, "the archive ends inside a member header"});
            break;
        }
        Member m;
        m.method = h.method;
        m.name = vex::entryName(h);
        // A name that fills the whole field has no room for its end. This is noted as damage, but
        // the member is still kept.
        if (m.name.size() >= vex::kNameFieldSize)
            r.damage.push_back({pos, "member name without end at offset " + std::to_string(pos - start)});
        m.date = h.date;
        m.time = h.time;
        m.crc = h.crc;
        m.size = h.size;
        const std::size_t dataStart = pos + vex::kEntryHeaderSize;
        const std::size_t available = bytes.size() - dataStart;
        // Cut to what is there: with a packed size of 500 and 200 bytes left, the member keeps
        // 200, the damage is noted and reading stops. The whole-header check above keeps available
        // from wrapping below zero.
        const std::size_t take = h.packedSize <= available ? h.packedSize : available;
        m.packed = bytes.subspan(dataStart, take);
        // Must come before the push_back, while the count of members is still the index the new
        // one will get.
        memberOfEntry.push_back(r.archive.members.size());
        r.archive.members.push_back(std::move(m));
        if (take < h.packedSize) {
            r.damage.push_back({dataStart, "member " + r.archive.members.back().name + " is cut short"});
            break;
        }
        pos = dataStart + h.packedSize;
    }
    // Without the end marker there is no known place where the records start, so the members are
    // returned without them.
    if (!endMarker)
        return r;

    // Extended records: ascending entry numbers, each at most the number of members.
    std::size_t lastEntry = 0;
    while (true) {
        if (pos >= bytes.size()) {
            r.damage.push_back({pos, "the extended records end without their terminator"});
            break;
        }
        if (bytes[pos] != vex::kExtRecordMarker) {
            r.damage.push_back({pos, "bad extended record at offset " + std::to_string(pos - start)});
            break;
        }
        if (pos + 1 < bytes.size() && bytes[pos + 1] == vex::kExtEnd) {
            pos += vex::kExtTerminatorBytes.size();
            if (pos != bytes.size())
                r.damage.push_back({pos, "unexpected bytes behind the archive"});
            break;
        }
        if (pos + vex::kExtRecordHeaderSize > bytes.size()) {
            r.damage.push_back({pos, "the archive ends inside an extended record"});
            break;
        }
        vex::ExtRecordHeaderBytes hb;
        std::memcpy(hb.data(), bytes.data() + pos, hb.size());
        const vex::ExtRecordHeader rh = vex::parseExtRecordHeader(hb);
        // Compared with the bytes left instead of added to pos, so a huge length cannot overflow
        // the sum. The check before it ensures that the subtraction does not wrap.
        if (rh.length > bytes.size() - pos - vex::kExtRecordHeaderSize) {
            r.damage.push_back({pos, "an extended record is cut short"});
            break;
        }
        // Equal numbers are allowed, as one member may have several records. Entry 0 means the
        // archive itself, so its records can only come before those of the members. The upper
        // limit counts lost members too.
        if (rh.entry < lastEntry || rh.entry > memberOfEntry.size()) {
            r.damage.push_back(
                {pos, "extended record for entry " + std::to_string(rh.entry) + " is out of place"});
            break;
        }
        lastEntry = rh.entry;
        const std::uint8_t* data = bytes.data() + pos + vex::kExtRecordHeaderSize;
        if (rh.entry != 0 && memberOfEntry[rh.entry - 1] == kLost) {
            pos += vex::kExtRecordHeaderSize + rh.length; // a record of a lost member goes with it
            continue;
        }
        Member* m = rh.entry == 0 ? nullptr : &r.archive.members[memberOfEntry[rh.entry - 1]];
        // An empty record still sets a comment, which is then present but empty; a second comment
        // for the same entry replaces the first.
        if (rh.kind == vex::kExtComment) {
            (m ? m->comment : r.archive.comment) = text(data, rh.length);
        } else if (rh.kind == vex::kExtPath && m) {
            // The length is only reported: the path is stored in full all the same.
            if (rh.length > kMaxStoredPath)
                r.damage.push_back({pos, "stored path of " + m->name + " is too long"});
            m->path = text(data, rh.length);
            m->hasPath = true;
        } else if (rh.kind == vex::kExtLongName && m) {
            // Archives of earlier versions kept the host directories in this record too.
            std::string name = text(data, rh.length);
            // A name src/lib/Main.c is split into hostDirs src/lib/ and longName Main.c. A
            // separate directory record wins in either order: one read earlier is not overwritten
            // here, and one read later replaces this value.
            const auto slash = name.rfind('/');
            if (slash != std::string::npos) {
                if (m->hostDirs.empty())
                    m->hostDirs = name.substr(0, slash + 1);
                name = name.substr(slash + 1);
            }
            m->longName = name;
        } else if (rh.kind == kKindHostDirs && m) {
            m->hostDirs = text(data, rh.length);
        } else {
            // Kinds not handled above, and member-only kinds given for entry 0, are copied byte
            // for byte, so that trailerBytes can write them back unchanged.
            OpaqueRecord o{rh.kind, std::vector<std::uint8_t>(data, data + rh.length)};
            (m ? m->otherRecords : r.archive.otherRecords).push_back(std::move(o));
        }
        pos += vex::kExtRecordHeaderSize + rh.length;
    }
    return r;
}

void Member::setPacked(std::vector<std::uint8_t> bytes) {
    // The vector is held through a shared pointer, so copies of the member can share it, and
    // moving the pointer leaves the bytes where the span points.
    auto store = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    packed = std::span<const std::uint8_t>(*store);
    packedStore = std::move(store);
}

// The packed size is passed in and m.packed is not consulted, so a header can be made for data
// that is not held in the member.
std::vector<std::uint8_t> headerBytes(const Member& m, std::uint32_t packedSize) {
    vex::EntryHeader h;
    h.method = m.method;
    vex::setEntryName(h, m.name);
    h.packedSize = packedSize;
    h.date = m.date;
    h.time = m.time;
    h.crc = m.crc;
    h.size = m.size;
    const auto hb = vex::serializeEntryHeader(h);
    return std::vector<std::uint8_t>(hb.begin(), hb.end());
}

// Records are written in the order parseArchive demands: those of the archive (entry 0) first,
// then those of the members by ascending number. The result is empty when a member too far back to
// be numbered needs a record.
std::optional<std::vector<std::uint8_t>> trailerBytes(const Archive& archive) {
    std::vector<std::uint8_t> out(vex::kEndMarkerBytes.begin(), vex::kEndMarkerBytes.end());
    for (const OpaqueRecord& o : archive.otherRecords)
        writeRecord(out, o.kind, 0, o.data.data(), o.data.size());
    if (archive.comment)
        writeRecord(out, vex::kExtComment, 0, *archive.comment);
    for (std::size_t i = 0; i < archive.members.size(); ++i) {
        const Member& m = archive.members[i];
        if (!m.hasRecords())
            continue;
        // The entry field has 16 bits: number 65,536 would become 0 and attach the record to the
        // archive itself. Members this far back are fine as long as they have no records.
        if (i + 1 > kMaxRecordEntry)
            return std::nullopt;
        const auto entry = static_cast<std::uint16_t>(i + 1);
        for (const OpaqueRecord& o : m.otherRecords)
            writeRecord(out, o.kind, entry, o.data.data(), o.data.size());
        if (!m.longName.empty())
            writeRecord(out, vex::kExtLongName, entry, m.longName);
        if (!m.hostDirs.empty())
            writeRecord(out, kKindHostDirs, entry, m.hostDirs);
        if (m.comment)
            writeRecord(out, vex::kExtComment, entry, *m.comment);
        // Decided by hasPath and not by the text, so a member stored with an empty path keeps its
        // record.
        if (m.hasPath)
            writeRecord(out, vex::kExtPath, entry, m.path);
    }
    out.insert(out.end(), vex::kExtTerminatorBytes.begin(), vex::kExtTerminatorBytes.end());
    return out;
}

std::vector<std::uint8_t> serializeArchive(const Archive& archive) {
    std::vector<std::uint8_t> out;
    for (const Member& m : archive.members) {
        // The size is that of the data held, so a member that was cut short from 500 to 200 bytes
        // gets a header saying 200, and the next header is found where it is expected.
        const auto hb = headerBytes(m, static_cast<std::uint32_t>(m.packed.size()));
        out.insert(out.end(), hb.begin(), hb.end());
        out.insert(out.end(), m.packed.begin(), m.packed.end());
    }
    auto trailer = trailerBytes(archive);
    if (trailer)
        out.insert(out.end(), trailer->begin(), trailer->end());
    return out;
}

} // namespace vextool
