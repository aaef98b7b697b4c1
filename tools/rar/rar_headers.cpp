/*
 * Walks the blocks of RAR 4 and RAR 5 files by hopping from header to header, and works out which
 * files on disk make up a volume set. scanHeaders finds the signature, which fixes the format and
 * the start offset, and hands the stream to scan4 or scan5. Both read each header into memory,
 * pick its fields apart with a Cursor, and fill the HeaderScan they are given until the end of the
 * archive, encrypted headers or damage stop them. scanVolumes runs this per file and joins the
 * parts of split members, so it needs its paths in volume order.
 */
#include "tools/rar/rar_headers.h"

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>

namespace rartool {

namespace fs = std::filesystem;

namespace {

constexpr std::array<unsigned char, 7> kSig4 = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr std::array<unsigned char, 8> kSig5 = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};

// Bytes of a header held in memory, read from the front.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : b_(bytes) {}
    bool u8(std::uint8_t& v) {
        if (at_ + 1 > b_.size())
            return false;
        v = static_cast<std::uint8_t>(b_[at_++]);
        return true;
    }
    bool u16(std::uint16_t& v) {
        std::uint64_t x = 0;
        if (!fixed(2, x))
            return false;
        v = static_cast<std::uint16_t>(x);
        return true;
    }
    bool u32(std::uint32_t& v) {
        std::uint64_t x = 0;
        if (!fixed(4, x))
            return false;
        v = static_cast<std::uint32_t>(x);
        return true;
    }
    // RAR 5 variable-length integer: seven bits a byte, low bits first, the top bit set on all but the last.
    bool vint(std::uint64_t& v) {
        // The bytes 0x85 0x02 give 5 | (2 << 7) = 261. Ten bytes of seven bits are enough for 64
        // bits; when the tenth still has its top bit set, the read fails.
        v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            std::uint8_t c = 0;
            if (!u8(c))
                return false;
            v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80))
                return true;
        }
        return false;
    }
    bool bytes(std::size_t n, std::string& out) {
        if (at_ + n > b_.size())
            return false;
        out.assign(b_.substr(at_, n));
        at_ += n;
        return true;
    }
    // Compares n with the bytes left instead of adding it to at_, so a huge n is refused rather
    // than wrapping round; the record loop in scan5 relies on this.
    bool skip(std::uint64_t n) {
        if (n > b_.size() - at_)
            return false;
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    std::size_t at() const { return at_; }

private:
    // Low byte first: 0x34 0x12 gives 0x1234. Each byte goes through unsigned char, since a plain
    // char of 0x80 or more may be negative and would set all the higher bits.
    bool fixed(int n, std::uint64_t& v) {
        if (at_ + static_cast<std::size_t>(n) > b_.size())
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[at_ + static_cast<std::size_t>(i)]))
                 << (8 * i);
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    std::string_view b_;
    std::size_t at_ = 0;
};

std::optional<std::string> readAt(std::ifstream& in, std::uint64_t offset, std::size_t n) {
    std::string s(n, '\0');
    // An earlier read that hit the end leaves the stream failed, and later reads would fail too
    // until the state is cleared.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(s.data(), static_cast<std::streamsize>(n)))
        return std::nullopt;
    return s;
}

std::uint64_t fileSize(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// Offset just after the signature, and the format; nothing when there is no RAR signature.
std::optional<std::pair<std::uint64_t, int>> findSignature(std::ifstream& in, std::uint64_t size) {
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20));
    auto head = readAt(in, 0, window);
    if (!head)
        return std::nullopt;
    for (std::size_t at = 0; at + kSig4.size() <= head->size(); ++at) {
        if (std::memcmp(head->data() + at, kSig4.data(), 6) != 0)
            continue;
        // The six bytes compared are common to both signatures, and the seventh tells them apart.
        // A format 4 signature at offset 1000 returns 1007, a format 5 one 1008; with other bytes
        // here the search goes on.
        const auto kind = static_cast<unsigned char>((*head)[at + 6]);
        if (kind == 0x00)
            return std::make_pair(static_cast<std::uint64_t>(at + kSig4.size()), 4);
        if (kind == 0x01 && at + kSig5.size() <= head->size() && (*head)[at + 7] == 0)
            return std::make_pair(static_cast<std::uint64_t>(at + kSig5.size()), 5);
    }
    return std::nullopt;
}

// Each round reads one header and moves pos past it and its data. Only the end block sets
// complete; encrypted headers return with damage still empty, so a caller has to test
// headersEncrypted as well.
void scan5(std::ifstream& in, std::uint64_t pos, std::uint64_t size, HeaderScan& s) {
    while (pos < size) {
        // CRC32 (4 bytes), then the header size as a variable integer (at most 3 bytes for 2 MB headers).
        auto lead = readAt(in, pos, static_cast<std::size_t>(std::min<std::uint64_t>(size - pos, 4 + 10)));
        if (!lead || lead->size() < 5) {
            s.damage = "the archive ends inside a block header";
            return;
        }
        Cursor lc(std::string_view(*lead).substr(4));
        std::uint64_t headSize = 0;
        if (!lc.vint(headSize) || headSize == 0 || headSize > (2u << 20)) {
            s.damage = "a block header is damaged";
            return;
        }
        const std::uint64_t headStart = pos + 4 + lc.at();
        if (headStart + headSize > size) {
            s.damage = "the archive ends inside a block header";
            return;
        }
        auto head = readAt(in, headStart, static_cast<std::size_t>(headSize));
        if (!head) {
            s.damage = "a block header cannot be read";
            return;
        }
        Cursor c(*head);
        std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        // The fields must be read in this order, and the two sizes are there only when their flag
        // bit is set; otherwise they stay 0. An extraSize above headSize is refused because
        // headSize - extraSize would wrap round below.
        if (!c.vint(type) || !c.vint(flags) || ((flags & 0x0001) && !c.vint(extraSize)) ||
            ((flags & 0x0002) && !c.vint(dataSize)) || extraSize > headSize) {
            s.damage = "a block header is damaged";
            return;
        }
        if (type == 4) { // archive encryption: every later header is encrypted
            s.headersEncrypted = true;
            return;
        }
        if (type == 1) {
            std::uint64_t archiveFlags = 0;
            if (!c.vint(archiveFlags)) {
                s.damage = "the main header is damaged";
                return;
            }
            s.volume = archiveFlags & 0x0001;
            s.solid = archiveFlags & 0x0004;
            // Without the 0x0002 flag no number is read and firstVolume keeps its default of true.
            std::uint64_t number = 0;
            if ((archiveFlags & 0x0002) && c.vint(number))
                s.firstVolume = number == 0;
        } else if (type == 2) {
            HeaderMember m;
            std::uint64_t fileFlags = 0, unpacked = 0, attributes = 0, compression = 0, hostOs = 0,
                          nameLength = 0;
            std::uint32_t mtime = 0, crc = 0;
            // The && chain stops at the first failed read. The time is read only to move the
            // cursor on to the checksum and the fields after it.
            bool ok = c.vint(fileFlags) && c.vint(unpacked) && c.vint(attributes);
            ok = ok && (!(fileFlags & 0x0002) || c.u32(mtime));
            ok = ok && (!(fileFlags & 0x0004) || c.u32(crc));
            ok = ok && c.vint(compression) && c.vint(hostOs) && c.vint(nameLength) &&
                 c.bytes(nameLength, m.name);
            if (!ok) {
                s.damage = "a file header is damaged";
                return;
            }
            m.size = unpacked;
            m.crc = crc;
            m.hasCrc = fileFlags & 0x0004;
            m.directory = fileFlags & 0x0001;
            // Bits 7 to 9 hold the method: 0x180 >> 7 gives 3.
            m.method = static_cast<int>((compression >> 7) & 0x07);
            m.packed = dataSize;
            m.continued = flags & 0x0008;
            // The extra area ends the header: records of (size, type, data); type 1 is file encryption.
            const std::size_t extraStart = static_cast<std::size_t>(headSize - extraSize);
            Cursor e(std::string_view(*head).substr(extraStart));
            for (;;) {
                std::uint64_t recSize = 0, recType = 0;
                if (!e.vint(recSize) || recSize == 0)
                    break;
                const std::size_t recStart = e.at();
                if (!e.vint(recType))
                    break;
                if (recType == 1)
                    m.encrypted = true;
                // recSize counts from the record type on, so the bytes the type took are taken
                // off. If the type was longer than recSize, the difference wraps to a huge number,
                // which skip refuses, ending the loop.
                if (!e.skip(recSize - (e.at() - recStart)))
                    break;
            }
            // A further part with the name of the last member only adds its packed bytes; a
            // continued member with no part before it, as at the start of a later volume, gets an
            // entry of its own.
            if (m.continued && !s.members.empty() && s.members.back().name == m.name)
                s.members.back().packed += m.packed;
            else
                s.members.push_back(std::move(m));
        } else if (type == 5) {
            s.complete = true;
            return;
        }
        // Block types without a branch above are stepped over here too. A header at pos 8 with a
        // one-byte size field of 13 and no data gives 13 + 13 = 26.
        pos = headStart + headSize + dataSize;
    }
    s.damage = "the archive ends before its end block";
}

// Unlike in scan5, the size in a header counts from the first byte of the block, the seven common
// bytes included, and an archive that stops exactly at a block boundary is complete without an end
// block.
void scan4(std::ifstream& in, std::uint64_t pos, std::uint64_t size, HeaderScan& s) {
    bool unmarkedVolume = false;
    while (pos < size) {
        if (size - pos < 7) {
            // Old archives may end without an end block.
            s.complete = size == pos;
            if (!s.complete)
                s.damage = "the archive ends inside a block header";
            return;
        }
        auto lead = readAt(in, pos, 7);
        Cursor lc(*lead);
        std::uint16_t crc = 0, flags = 0, headSize = 0;
        std::uint8_t type = 0;
        lc.u16(crc);
        lc.u8(type);
        lc.u16(flags);
        lc.u16(headSize);
        if (headSize < 7 || pos + headSize > size) {
            s.damage = "a block header is damaged";
            return;
        }
        auto head = readAt(in, pos, headSize);
        Cursor c(std::string_view(*head).substr(7));
        std::uint64_t dataSize = 0;
        if (type == 0x73) {
            s.volume = flags & 0x0001;
            s.solid = flags & 0x0008;
            s.headersEncrypted = flags & 0x0080;
            // RAR 3 and later mark the first volume; RAR 2.x sets the flag on none of its volumes, so there
            // the first file block decides (below).
            s.firstVolume = !s.volume || (flags & 0x0100);
            unmarkedVolume = s.volume && !(flags & 0x0100);
            if (s.headersEncrypted)
                return;
        } else if (type == 0x74) {
            HeaderMember m;
            std::uint32_t packLow = 0, unpLow = 0, fileCrc = 0, ftime = 0, attr = 0;
            std::uint8_t hostOs = 0, version = 0, method = 0;
            std::uint16_t nameSize = 0;
            bool ok = c.u32(packLow) && c.u32(unpLow) && c.u8(hostOs) && c.u32(fileCrc) && c.u32(ftime) &&
                      c.u8(version) && c.u8(method) && c.u16(nameSize) && c.u32(attr);
            std::uint32_t packHigh = 0, unpHigh = 0;
            if (ok && (flags & 0x0100))
                ok = c.u32(packHigh) && c.u32(unpHigh);
            ok = ok && c.bytes(nameSize, m.name);
            if (!ok) {
                s.damage = "a file header is damaged";
                return;
            }
            // A Unicode name follows the plain one after a zero byte; the plain part is what we keep here.
            if (const auto zero = m.name.find('\0'); zero != std::string::npos)
                m.name.resize(zero);
            m.unicodeName = flags & 0x0200;
            m.packed = (static_cast<std::uint64_t>(packHigh) << 32) | packLow;
            m.size = (static_cast<std::uint64_t>(unpHigh) << 32) | unpLow;
            m.crc = fileCrc;
            m.hasCrc = true;
            m.encrypted = flags & 0x0004;
            // Only all three bits together mean a directory; a file can have one or two of them
            // set.
            m.directory = (flags & 0x00E0) == 0x00E0;
            m.method = method >= 0x30 && method <= 0x35 ? method - 0x30 : 0;
            m.continued = flags & 0x0001;
            m.hostOs = hostOs;
            dataSize = m.packed;
            // A volume without the first-volume mark is the first one when it was written before the mark
            // existed (a member version below 2.9) and its first member does not go on from a volume before.
            if (unmarkedVolume && s.members.empty())
                s.firstVolume = !m.continued && version < 29;
            if (m.continued && !s.members.empty() && s.members.back().name == m.name)
                s.members.back().packed += m.packed;
            else
                s.members.push_back(std::move(m));
        } else if (type == 0x7B) {
            s.complete = true;
            return;
        } else if (flags & 0x8000) {
            // Other blocks with flag 0x8000 store the length of their data right after the common
            // bytes; it has to be added to pos, or the next header would be looked for inside that
            // data.
            std::uint32_t add = 0;
            if (!c.u32(add)) {
                s.damage = "a block header is damaged";
                return;
            }
            dataSize = add;
        }
        pos += headSize + dataSize;
    }
    // Landing exactly on the end is a whole archive; a pos beyond it means the last block
    // announced more data than the file holds.
    s.complete = pos == size;
    if (!s.complete)
        s.damage = "the archive ends inside a member";
}

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

HeaderScan scanHeaders(const fs::path& file) {
    HeaderScan s;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        s.damage = "the file cannot be read";
        return s;
    }
    const std::uint64_t size = fileSize(file);
    const auto sig = findSignature(in, size);
    if (!sig) {
        s.damage = "not a RAR archive";
        return s;
    }
    s.format = sig->second;
    if (s.format == 5)
        scan5(in, sig->first, size, s);
    else
        scan4(in, sig->first, size, s);
    return s;
}

HeaderScan scanVolumes(const std::vector<fs::path>& volumes) {
    HeaderScan all;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        HeaderScan one = scanHeaders(volumes[i]);
        if (i == 0) {
            all = std::move(one);
        } else {
            // Parts packed to 1000 and 500 bytes in two volumes become one member of 1500. A split
            // member is the last one of its volume, so only back() needs comparing.
            for (HeaderMember& m : one.members) {
                if (m.continued && !all.members.empty() && all.members.back().name == m.name) {
                    // The last part of a split member holds the checksum of the whole member.
                    all.members.back().packed += m.packed;
                    all.members.back().crc = m.crc;
                    all.members.back().hasCrc = m.hasCrc;
                } else
                    all.members.push_back(std::move(m));
            }
            all.complete = one.complete;
            all.damage = one.damage;
            all.headersEncrypted = all.headersEncrypted || one.headersEncrypted;
        }
        if (!all.damage.empty() || all.headersEncrypted)
            break;
    }
    return all;
}

std::vector<fs::path> volumeSet(const fs::path& first) {
    const std::string name = first.filename().string();
    const fs::path dir = first.parent_path();
    std::vector<fs::path> out{first};
    std::error_code ec;
    static const std::regex partName(R"(^(.*\.part)(\d+)(\.rar)$)", std::regex::icase);
    std::smatch m;
    if (std::regex_match(name, m, partName)) {
        // Counting starts after the number given, so earlier volumes are not looked for.
        // "a.part09.rar" is followed by "a.part10.rar", and so is "a.part9.rar", as zeros are
        // added only up to the width of the first number.
        const std::string stem = m[1], digits = m[2], ext = m[3];
        for (unsigned long n = std::stoul(digits) + 1;; ++n) {
            std::string number = std::to_string(n);
            if (number.size() < digits.size())
                number.insert(0, digits.size() - number.size(), '0');
            const fs::path next = dir / (stem + number + ext);
            // The first gap ends the set; with ec, a failed lookup counts as a gap instead of
            // throwing.
            if (!fs::exists(next, ec))
                break;
            out.push_back(next);
        }
        return out;
    }
    if (name.size() > 4 && iequals(name.substr(name.size() - 4), ".rar")) {
        // Keeps the dot: "a.rar" gives "a.", to which "r00" is added.
        const std::string stem = name.substr(0, name.size() - 3);
        const bool upper = name[name.size() - 3] == 'R';
        for (int n = 0; n < 1000; ++n) {
            char ext[8];
            // For n = 100 this prints "r00", and the step below then turns 'r' into 's' for "s00".
            std::snprintf(ext, sizeof ext, "%c%02d", upper ? 'R' : 'r', n % 100);
            // After r99 the older sets go on with s00, t00, ...
            if (n >= 100)
                ext[0] = static_cast<char>((upper ? 'R' : 'r') + n / 100);
            const fs::path next = dir / (stem + ext);
            if (!fs::exists(next, ec))
                break;
            out.push_back(next);
        }
    }
    return out;
}

} // namespace rartool
