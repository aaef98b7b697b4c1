/*
 * Reads ARJ structures out of a ByteSource, which is either memory or a regular file.
 * readArchive() finds the main header by scanning, then steps from member to member: readHeader()
 * parses and checks one header and works out where its data begins, and adding the compressed size
 * gives the next header's offset. Member data is skipped, not read. The remaining functions turn
 * raw header fields into a path with "/" and into calendar or epoch time.
 */
#include "tools/arj/arj_format.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arj {

std::uint32_t crc32(std::uint32_t crc, const void* data, std::size_t size) {
    // zlib's crc32 is the same CRC; it takes and returns the value without the final inversion applied
    // by the caller, so chaining calls works directly.
    const auto* p = static_cast<const Bytef*>(data);
    // Start with 0 and pass the last result back in for further data; a size of 0 returns crc
    // unchanged.
    uLong c = crc;
    while (size > 0) {
        // zlib takes the length as a uInt, which is narrower than size_t on 64-bit hosts. Larger
        // buffers go in steps of 1 GiB, so 3 GiB takes three rounds.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        c = ::crc32(c, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(c);
}

std::size_t MemorySource::readAt(std::uint64_t offset, void* buffer, std::size_t n) const {
    // Rules out an underflow in the subtraction below. Near the end the read is short: 5 bytes
    // asked at offset 10 of 12 give 2.
    if (offset >= bytes_.size())
        return 0;
    const std::size_t k = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, k);
    return k;
}

FileSource::FileSource(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    struct stat st {};
    // Only a regular file has a dependable st_size and can be read at any offset, so pipes,
    // devices and directories are refused.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        // Marks the source as not open, so the destructor does not close the descriptor a second
        // time.
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t FileSource::readAt(std::uint64_t offset, void* buffer, std::size_t n) const {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        // pread leaves the file position alone, so reads do not depend on one another. Short reads
        // are continued and EINTR is retried; an error ends the loop like the end of the file, and
        // callers see only a short count.
        const ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

namespace {

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const std::uint8_t* p) {
    // The bytes are widened before the shift, since a top byte of 0x80 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads exactly n bytes at offset into out (appending); false at the end of the source.
bool readExact(const ByteSource& src, std::uint64_t offset, std::size_t n, std::vector<std::uint8_t>& out) {
    const std::size_t at = out.size();
    // The buffer may move here, which invalidates pointers into it. After a failed read it stays
    // enlarged.
    out.resize(at + n);
    return src.readAt(offset, out.data() + at, n) == n;
}

} // namespace

// Parses the header at offset, collecting its raw bytes in entry.headerBytes. On any status but Ok
// the entry may be partly filled, and dataOffset has not been set.
ReadStatus readHeader(const ByteSource& src, std::uint64_t offset, Entry& entry) {
    entry = Entry{};
    entry.offset = offset;
    std::vector<std::uint8_t>& raw = entry.headerBytes;
    if (!readExact(src, offset, 4, raw))
        return ReadStatus::Truncated;
    if (raw[0] != kIdLow || raw[1] != kIdHigh)
        return ReadStatus::NotArj;
    const std::size_t basicSize = le16(raw.data() + 2);
    // The end marker is the id with a size of 0, 4 bytes in all, with no CRC after it.
    if (basicSize == 0)
        return ReadStatus::End;
    // The 2 extra bytes are the terminators of an empty name and an empty comment. The size is
    // bounded before it decides how much is read.
    if (basicSize > kMaxBasicHeaderSize || basicSize < kMinFirstHeaderSize + 2)
        return ReadStatus::BadHeader;
    if (!readExact(src, offset + 4, basicSize + 4, raw))
        return ReadStatus::Truncated;
    // b points into raw, so everything needed from the basic header must be copied out before the
    // extended headers are appended below.
    const std::uint8_t* b = raw.data() + 4;
    if (crc32(0, b, basicSize) != le32(b + basicSize))
        return ReadStatus::BadHeader;

    Header& h = entry.header;
    h.firstHeaderSize = b[0];
    // The upper bound keeps stringsSize from wrapping round. The fixed reads up to b + 29 rely on
    // kMinFirstHeaderSize being at least 30.
    if (h.firstHeaderSize < kMinFirstHeaderSize || h.firstHeaderSize > basicSize)
        return ReadStatus::BadHeader;
    h.archiverVersion = b[1];
    h.minVersion = b[2];
    h.hostOs = b[3];
    h.flags = b[4];
    h.method = b[5];
    h.fileType = static_cast<FileType>(b[6]);
    h.passwordModifier = b[7];
    h.dosDateTime = le32(b + 8);
    h.compressedSize = le32(b + 12);
    h.originalSize = le32(b + 16);
    h.crc = le32(b + 20);
    h.filespecPosition = le16(b + 24);
    h.accessMode = le16(b + 26);
    h.hostData = le16(b + 28);
    // The field takes bytes 30 to 33, so a shorter first header leaves it at its default.
    if (h.firstHeaderSize >= 34)
        h.extFilePosition = le32(b + 30);
    const char* strings = reinterpret_cast<const char*>(b + h.firstHeaderSize);
    const std::size_t stringsSize = basicSize - h.firstHeaderSize;
    const void* nul = std::memchr(strings, 0, stringsSize);
    if (nul == nullptr)
        return ReadStatus::BadHeader;
    h.name.assign(strings, static_cast<const char*>(nul));
    // If the name's terminator is the last byte, as in "a.txt" with stringsSize 6, commentAt is 6,
    // the search length is 0 and the header is refused.
    const std::size_t commentAt = h.name.size() + 1;
    const void* nul2 = std::memchr(strings + commentAt, 0, stringsSize - commentAt);
    if (nul2 == nullptr)
        return ReadStatus::BadHeader;
    h.comment.assign(strings + commentAt, static_cast<const char*>(nul2));

    // Extended headers: skipped over, kept in the raw bytes.
    std::uint64_t at = offset + 4 + basicSize + 4;
    // A block is a 2-byte size, the data and a 4-byte CRC, so 10 bytes of data move at by 16. A
    // size of 0 ends the list, and the member's data starts right after it.
    for (;;) {
        const std::size_t sizeAt = raw.size();
        if (!readExact(src, at, 2, raw))
            return ReadStatus::Truncated;
        const std::size_t extSize = le16(raw.data() + sizeAt);
        at += 2;
        if (extSize == 0)
            break;
        if (!readExact(src, at, extSize + 4, raw))
            return ReadStatus::Truncated;
        const std::uint8_t* e = raw.data() + sizeAt + 2;
        if (crc32(0, e, extSize) != le32(e + extSize))
            return ReadStatus::BadHeader;
        at += extSize + 4;
    }
    entry.dataOffset = at;
    return ReadStatus::Ok;
}

std::optional<std::uint64_t> findMainHeader(const ByteSource& src, std::uint64_t from) {
    constexpr std::size_t kChunk = 64 * 1024;
    // The one extra byte overlaps the next chunk, so an id split at offsets 65535 and 65536 is
    // still seen, and no pair is looked at twice.
    std::vector<std::uint8_t> buf(kChunk + 1);
    const std::uint64_t size = src.size();
    for (std::uint64_t base = from; base + 1 < size; base += kChunk) {
        const std::size_t got = src.readAt(base, buf.data(), kChunk + 1);
        for (std::size_t i = 0; i + 1 < got; ++i) {
            if (buf[i] != kIdLow || buf[i + 1] != kIdHigh)
                continue;
            Entry e;
            // The two id bytes can turn up by chance in whatever precedes the archive, so a match
            // counts only if a whole main header with a correct CRC parses there.
            if (readHeader(src, base + i, e) == ReadStatus::Ok && e.header.fileType == FileType::Main)
                return base + i;
        }
    }
    return std::nullopt;
}

ArchiveRead readArchive(const ByteSource& src, std::uint64_t from) {
    ArchiveRead out;
    const auto mainAt = findMainHeader(src, from);
    if (!mainAt) {
        out.error = "is not an ARJ archive";
        return out;
    }
    Archive a;
    // The status is not needed, as findMainHeader() accepted the header at this offset a moment
    // ago.
    readHeader(src, *mainAt, a.main);
    std::uint64_t at = a.main.dataOffset;
    for (;;) {
        Entry e;
        const ReadStatus st = readHeader(src, at, e);
        if (st == ReadStatus::End) {
            a.endOffset = at;
            a.afterEnd = at + 4;
            break;
        }
        // One bad header gives up the whole archive: the members found so far are discarded, since
        // the next offset cannot be worked out without it.
        if (st != ReadStatus::Ok) {
            out.error = st == ReadStatus::Truncated ? "ends inside a member (the archive is truncated)"
                                                    : "has a damaged member header";
            return out;
        }
        // The sum is 64-bit, so a compressed size near 4 GiB does not wrap. Data ending exactly at
        // the source's end passes.
        if (e.dataOffset + e.header.compressedSize > src.size()) {
            out.error = "ends inside a member (the archive is truncated)";
            return out;
        }
        at = e.dataOffset + e.header.compressedSize;
        a.members.push_back(std::move(e));
    }
    out.archive = std::move(a);
    return out;
}

std::string memberPath(const Header& h) {
    std::string p = h.name;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

StampFields stampFields(const Header& h) {
    StampFields f;
    // UNIX archivers store seconds since the epoch in this field, shown here in the host's local
    // time zone.
    if (h.hostOs == kHostUnix) {
        const std::time_t t = static_cast<std::time_t>(h.dosDateTime);
        std::tm tm{};
        localtime_r(&t, &tm);
        f.year = tm.tm_year + 1900;
        f.month = tm.tm_mon + 1;
        f.day = tm.tm_mday;
        f.hour = tm.tm_hour;
        f.minute = tm.tm_min;
        f.second = tm.tm_sec;
        return f;
    }
    // Packed DOS date and time, with seconds in steps of two: a low half of 0x73CA gives hour 14,
    // minute 30 and 10 * 2 = 20 seconds. The fields are not range-checked, so a month of 0 or 15
    // can come out.
    const std::uint32_t v = h.dosDateTime;
    f.year = 1980 + static_cast<int>((v >> 25) & 0x7F);
    f.month = static_cast<int>((v >> 21) & 0x0F);
    f.day = static_cast<int>((v >> 16) & 0x1F);
    f.hour = static_cast<int>((v >> 11) & 0x1F);
    f.minute = static_cast<int>((v >> 5) & 0x3F);
    f.second = static_cast<int>((v & 0x1F) * 2);
    return f;
}

long long stampSeconds(const Header& h) {
    if (h.hostOs == kHostUnix)
        return h.dosDateTime;
    const StampFields f = stampFields(h);
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    // Lets mktime decide whether daylight saving time applied, as DOS stamps are local time
    // without that mark. mktime also normalises fields out of range, so month 0 becomes December
    // of the year before.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

} // namespace arj
