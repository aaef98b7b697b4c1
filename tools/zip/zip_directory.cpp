/*
 * Finds a zip archive from its tail and turns its central directory into entries, then answers
 * questions about one entry's name, kind and time. readDirectory goes from the end record, through
 * the zip64 record if there is one, to the first central header, and works out on the way how far
 * the archive is shifted inside its file. addLocalTimes is an optional second pass that needs that
 * shift and copies missing time fields into each entry's extra block. The later helpers read the
 * block through extraField, so addLocalTimes has to run before entryTime for those copies to
 * count.
 */
#include "tools/zip/zip_directory.h"

#include <algorithm>
#include <sys/stat.h>
#include <zlib.h>

namespace ziptool {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kMaxComment = 0xFFFF;

// Seconds between 1601-01-01 (NTFS times) and 1970-01-01, in 100 ns units.
constexpr std::uint64_t kNtfsEpochOffset = 116444736000000000ull;

// A failed read counts as no match, so callers can probe an offset taken from the archive even
// when it lies past the end of the file.
bool signatureAt(const ReadAt& read, std::uint64_t offset, std::uint32_t signature) {
    std::string s;
    return read(offset, 4, s) && le32(s, 0) == signature;
}

// Filled by findEnd from the classic end record; readZip64End then replaces the place, count, size
// and offset, while end and comment keep describing the classic record.
struct EndRecord {
    std::uint64_t at = 0; // of the end record (or of the zip64 end record when there is one)
    std::uint64_t end = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
    std::string comment;
};

// The last end record whose comment fits in the file.
std::optional<EndRecord> findEnd(const ReadAt& read, std::uint64_t fileSize) {
    if (fileSize < kEndSize)
        return std::nullopt;
    // A comment has at most 65535 bytes, so the record starts within the last 22 + 65535 = 65557
    // bytes and one read of that tail is enough.
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndSize + kMaxComment);
    std::string tail;
    if (!read(fileSize - tailSize, static_cast<std::size_t>(tailSize), tail))
        return std::nullopt;
    // Runs backwards from the last place a whole record fits. With a tail of 22 bytes, i starts at
    // 1 and the test lowers it to 0, the one possible place.
    for (std::size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
        if (le32(tail, i) != kEndSignature)
            continue;
        const std::size_t commentSize = le16(tail, i + 20);
        // Signature bytes can turn up by chance, so a candidate whose comment would run past the
        // file is passed over. Bytes left over after the comment are accepted.
        if (i + kEndSize + commentSize > tail.size())
            continue;
        EndRecord r;
        r.at = fileSize - tailSize + i;
        r.end = r.at + kEndSize + commentSize;
        r.entries = le16(tail, i + 10);
        r.directorySize = le32(tail, i + 12);
        r.directoryOffset = le32(tail, i + 16);
        r.comment = tail.substr(i + kEndSize, commentSize);
        return r;
    }
    return std::nullopt;
}

// The zip64 end record in front of the end record, when its locator is there; the record's place is
// searched where the locator says and, for an archive behind a prefix, just in front of the locator.
bool readZip64End(const ReadAt& read, EndRecord& r) {
    // With fewer than 20 + 56 = 76 bytes in front there is no room for the zip64 records. That is
    // no error, and leaving here keeps the subtractions below from wrapping.
    if (r.at < kZip64LocatorSize + kZip64EndSize)
        return true;
    std::string loc;
    if (!read(r.at - kZip64LocatorSize, kZip64LocatorSize, loc) || le32(loc, 0) != kZip64LocatorSignature)
        return true; // no zip64 records: the 32-bit fields are the values
    const std::uint64_t stated = le64(loc, 8);
    const std::uint64_t before = r.at - kZip64LocatorSize - kZip64EndSize;
    std::uint64_t at = 0;
    // From here on a locator exists, so finding its record in neither place is reported as damage;
    // falling back to the 32-bit fields could mean using their 0xFFFFFFFF markers as values.
    if (signatureAt(read, stated, kZip64EndSignature))
        at = stated;
    else if (signatureAt(read, before, kZip64EndSignature))
        at = before;
    else
        return false;
    std::string rec;
    if (!read(at, kZip64EndSize, rec))
        return false;
    // The directory ends in front of the zip64 record, so the place the caller subtracts the
    // directory size from has to move with it.
    r.at = at;
    r.entries = le64(rec, 32);
    r.directorySize = le64(rec, 40);
    r.directoryOffset = le64(rec, 48);
    return true;
}

// The 64-bit values of a zip64 extended information field, in the order the 32-bit fields that hold
// 0xFFFFFFFF stand in.
void applyZip64(DirectoryEntry& e, std::uint32_t size32, std::uint32_t packed32, std::uint32_t offset32) {
    // Needs e.extra to be filled already. If offset32 alone is 0xFFFFFFFF, the first 8 bytes of
    // the field are the offset, not the size. A field too short for a value leaves the 32-bit one
    // standing.
    const auto field = extraField(e.extra, 0x0001);
    if (!field)
        return;
    std::size_t at = 0;
    auto next = [&](std::uint64_t& value) {
        if (at + 8 <= field->size()) {
            value = le64(*field, at);
            at += 8;
        }
    };
    if (size32 == 0xFFFFFFFF)
        next(e.size);
    if (packed32 == 0xFFFFFFFF)
        next(e.packedSize);
    if (offset32 == 0xFFFFFFFF)
        next(e.localOffset);
}

} // namespace

// The casts to unsigned char matter where char is signed: a byte such as 0xF0 would otherwise be
// extended with one bits and spoil the high byte.
std::uint16_t le16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

std::uint32_t le32(std::string_view s, std::size_t at) {
    return static_cast<std::uint32_t>(le16(s, at)) | (static_cast<std::uint32_t>(le16(s, at + 2)) << 16);
}

std::uint64_t le64(std::string_view s, std::size_t at) {
    return static_cast<std::uint64_t>(le32(s, at)) | (static_cast<std::uint64_t>(le32(s, at + 4)) << 32);
}

std::optional<Directory> readDirectory(const ReadAt& read, std::uint64_t fileSize, std::string& why) {
    auto end = findEnd(read, fileSize);
    if (!end) {
        why = "not a zip archive, or its directory at the end is missing (a cut-short archive)";
        return std::nullopt;
    }
    // Kept before readZip64End moves end->at: the bytes read for the walk reach up to the classic
    // end record, even when zip64 records stand between.
    const std::uint64_t endRecordAt = end->at;
    if (!readZip64End(read, *end)) {
        why = "the archive is damaged (its zip64 end record is missing)";
        return std::nullopt;
    }
    // The directory ends where the end record begins. When the archive's offsets count from its own
    // start and something stands in front of it, the stated offset falls short by the prefix's length;
    // padding between the directory and the end record keeps the stated offset right.
    Directory d;
    d.archiveEnd = end->end;
    d.comment = end->comment;
    std::uint64_t start = end->directoryOffset;
    if (end->directorySize > end->at) {
        why = "the archive is damaged (its directory is larger than the file)";
        return std::nullopt;
    }
    // The check above keeps this from wrapping. Example: a directory of 100 bytes, stated at 900,
    // with its end record at 1500, is expected at 1400; if the signature is there and not at 900,
    // the shift is 500.
    const std::uint64_t expected = end->at - end->directorySize;
    if (end->directorySize > 0 && !signatureAt(read, start, kCentralSignature)) {
        // A directory expected before its stated offset cannot be explained by a prefix, and the
        // shift, being unsigned, would wrap.
        if (expected < end->directoryOffset || !signatureAt(read, expected, kCentralSignature)) {
            why = "the archive is damaged (its directory is not where its end record says)";
            return std::nullopt;
        }
        start = expected;
        d.shift = expected - end->directoryOffset;
    } else if (end->directorySize == 0 && expected > end->directoryOffset) {
        // An empty archive has no central signature to test, so the gap alone gives the shift: an
        // end record at 500 with a stated offset of 0 gives 500.
        d.shift = expected - end->directoryOffset;
    }
    if (start > endRecordAt || end->directorySize > endRecordAt - start) {
        why = "the archive is damaged (its directory runs past its end record)";
        return std::nullopt;
    }
    // The directory is read up to the end record, not only as far as its stated size: some writers state a
    // size too small (unzip reads such archives), and the walk stops at the first bytes that are no entry.
    std::string cd;
    if (!read(start, static_cast<std::size_t>(endRecordAt - start), cd)) {
        why = "the archive is damaged (its directory cannot be read)";
        return std::nullopt;
    }
    std::size_t at = 0;
    // The walk ends quietly at any other signature, which is how it stops at a zip64 end record
    // included in cd. The count check after the loop catches a directory that breaks off too
    // early.
    while (at + kCentralSize <= cd.size() && le32(cd, at) == kCentralSignature) {
        const std::size_t nameSize = le16(cd, at + 28);
        const std::size_t extraSize = le16(cd, at + 30);
        const std::size_t commentSize = le16(cd, at + 32);
        if (at + kCentralSize + nameSize + extraSize + commentSize > cd.size()) {
            why = "the archive is damaged (an entry of its directory is cut)";
            return std::nullopt;
        }
        DirectoryEntry e;
        e.madeBy = le16(cd, at + 4);
        e.flags = le16(cd, at + 8);
        e.method = le16(cd, at + 10);
        e.dosTime = le16(cd, at + 12);
        e.dosDate = le16(cd, at + 14);
        e.crc = le32(cd, at + 16);
        const std::uint32_t packed32 = le32(cd, at + 20);
        const std::uint32_t size32 = le32(cd, at + 24);
        const std::uint32_t offset32 = le32(cd, at + 42);
        e.packedSize = packed32;
        e.size = size32;
        e.localOffset = offset32;
        e.externalAttributes = le32(cd, at + 38);
        // start is already a place in the file, so centralAt needs no shift, unlike localOffset.
        e.centralAt = start + at;
        e.rawName = cd.substr(at + kCentralSize, nameSize);
        e.extra = cd.substr(at + kCentralSize + nameSize, extraSize);
        applyZip64(e, size32, packed32, offset32);
        d.entries.push_back(std::move(e));
        at += kCentralSize + nameSize + extraSize + commentSize;
    }
    // 0xFFFF is the most the 16-bit count can hold and may stand for a larger number, so it is not
    // compared.
    if (d.entries.size() != end->entries && end->entries != 0xFFFF) {
        why = "the archive is damaged (its directory holds " + std::to_string(d.entries.size()) +
              " entries where its end record says " + std::to_string(end->entries) + ")";
        return std::nullopt;
    }
    return d;
}

std::optional<Directory> readDirectory(std::string_view image, std::string& why) {
    const ReadAt read = [image](std::uint64_t offset, std::size_t size, std::string& out) {
        // Written as a subtraction because offset + size could overflow for a huge offset read
        // from the archive.
        if (offset > image.size() || size > image.size() - offset)
            return false;
        out.assign(image.substr(static_cast<std::size_t>(offset), size));
        return true;
    };
    return readDirectory(read, image.size(), why);
}

void addLocalTimes(Directory& d, const ReadAt& read, std::uint64_t fileSize) {
    constexpr std::size_t kLocalSize = 30;
    for (DirectoryEntry& e : d.entries) {
        const bool hasUt = extraField(e.extra, 0x5455).has_value();
        const bool hasNtfs = extraField(e.extra, 0x000a).has_value();
        const bool hasUx = extraField(e.extra, 0x5855).has_value();
        if (hasUt && hasNtfs && hasUx)
            continue;
        const std::uint64_t at = d.shift + e.localOffset;
        std::string h, extra;
        if (at > fileSize || !read(at, kLocalSize, h) || le32(h, 0) != 0x04034b50)
            continue;
        // The lengths come from the local header, whose name and extra block may differ in size
        // from the directory's.
        if (!read(at + kLocalSize + le16(h, 26), le16(h, 28), extra))
            continue;
        for (const std::uint16_t id : {std::uint16_t{0x5455}, std::uint16_t{0x000a}, std::uint16_t{0x5855}}) {
            if (id == 0x5455 ? hasUt : id == 0x000a ? hasNtfs : hasUx)
                continue;
            // field points into the local block, not into e.extra, so appending below does not
            // invalidate it.
            if (const auto field = extraField(extra, id)) {
                const std::size_t size = field->size();
                // Rebuilds the field's header in little-endian order: a UT field of 5 bytes starts
                // 55 54 05 00.
                e.extra.push_back(static_cast<char>(id & 0xFF));
                e.extra.push_back(static_cast<char>(id >> 8));
                e.extra.push_back(static_cast<char>(size & 0xFF));
                e.extra.push_back(static_cast<char>(size >> 8));
                e.extra.append(*field);
            }
        }
    }
}

// Returns a view into extra, which must outlive it and stay unchanged. The first field with the id
// wins, and a field whose length runs past the block ends the search.
std::optional<std::string_view> extraField(std::string_view extra, std::uint16_t id) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t fieldId = le16(extra, at);
        const std::size_t size = le16(extra, at + 2);
        if (at + 4 + size > extra.size())
            return std::nullopt;
        if (fieldId == id)
            return extra.substr(at + 4, size);
        at += 4 + size;
    }
    return std::nullopt;
}

std::optional<std::string> markedUtf8Name(const DirectoryEntry& e) {
    if (e.flags & 0x0800)
        return e.rawName;
    const auto field = extraField(e.extra, 0x7075);
    // The body is a version byte, a 4-byte checksum of the stored name, then the UTF-8 name from
    // byte 5.
    if (!field || field->size() < 5 || (*field)[0] != 1)
        return std::nullopt;
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(e.rawName.data()), static_cast<uInt>(e.rawName.size()));
    if (le32(*field, 1) != crc)
        return std::nullopt; // the name was changed by a program that did not know the field
    return std::string(field->substr(5));
}

bool isDirectoryEntry(const DirectoryEntry& e) {
    if (!e.rawName.empty() && (e.rawName.back() == '/' || e.rawName.back() == '\\'))
        return true;
    // For a Unix entry the mode alone decides and the DOS attribute is not looked at. Attributes
    // 0x41ED0010 give mode 0x41ED, octal 040755, a directory.
    const int host = hostSystem(e);
    if (host == 3) // Unix: the file type of the mode
        return ((e.externalAttributes >> 16) & S_IFMT) == S_IFDIR;
    return (e.externalAttributes & 0x10) != 0; // the DOS directory attribute
}

std::optional<std::time_t> entryTime(const DirectoryEntry& e) {
    // Bit 0 of the first byte says that a modification time is present. The value is signed, so
    // 0xFFFFFFFF means one second before 1970.
    if (const auto ut = extraField(e.extra, 0x5455); ut && ut->size() >= 5 && ((*ut)[0] & 1))
        return static_cast<std::time_t>(static_cast<std::int32_t>(le32(*ut, 1)));
    if (const auto ux = extraField(e.extra, 0x5855); ux && ux->size() >= 8) // the old Info-ZIP Unix field
        return static_cast<std::time_t>(static_cast<std::int32_t>(le32(*ux, 4)));
    if (const auto ntfs = extraField(e.extra, 0x000a); ntfs && ntfs->size() >= 4) {
        std::size_t at = 4; // reserved
        while (at + 4 <= ntfs->size()) {
            const std::uint16_t tag = le16(*ntfs, at);
            const std::size_t size = le16(*ntfs, at + 2);
            if (at + 4 + size > ntfs->size())
                break;
            if (tag == 1 && size >= 8) {
                const std::uint64_t t = le64(*ntfs, at + 4);
                // The value counts 100 ns units, so 116444736010000000 gives second 1 of 1970.
                // Earlier times are passed over and the DOS fields decide.
                if (t >= kNtfsEpochOffset)
                    return static_cast<std::time_t>((t - kNtfsEpochOffset) / 10000000ull);
                break;
            }
            at += 4 + size;
        }
    }
    std::tm tm{};
    if (e.dosDate == 0) {
        tm.tm_year = 80;
        tm.tm_mday = 1;
    } else {
        // The year takes 7 bits, the month 4, the day 5: 0x5A21 gives 45 + 80 = 125, month 0 and
        // day 1, so 2025-01-01.
        tm.tm_year = ((e.dosDate >> 9) & 0x7F) + 80;
        tm.tm_mon = ((e.dosDate >> 5) & 0x0F) - 1;
        tm.tm_mday = e.dosDate & 0x1F;
        if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday == 0)
            return std::nullopt;
    }
    tm.tm_hour = (e.dosTime >> 11) & 0x1F;
    tm.tm_min = (e.dosTime >> 5) & 0x3F;
    // Seconds are stored halved; 30 and 31 would give 60 and 62 and are refused below.
    tm.tm_sec = (e.dosTime & 0x1F) * 2;
    if (tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
        return std::nullopt;
    // Lets mktime work out whether daylight saving time applied on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return t;
}

} // namespace ziptool
