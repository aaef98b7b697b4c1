#pragma once
// Writes small RAR archives block by block for tests: RAR 5 with stored members of any name (the hostile
// ones, "../x", "/etc/x", that no archiver would write) and symbolic links; RAR 4 with stored members whose
// names are raw bytes in a DOS code page, as DOS programs wrote them. Test code only: the programs never
// write RAR.
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace rartest {

class Rar5Builder {
public:
    // A stored file member (Unix host, mode 0644).
    Rar5Builder& file(const std::string& name, const std::string& data) {
        members_.push_back({name, data, false, {}});
        return *this;
    }
    // A member whose header names another compression (version in bits 0-5, method in bits 7-9) over the
    // same stored bytes: what a newer archiver's member looks like to this reader.
    Rar5Builder& fileCompressed(const std::string& name, const std::string& data, std::uint64_t compression) {
        members_.push_back({name, data, false, {}, compression});
        return *this;
    }
    // A symbolic link member pointing at target.
    Rar5Builder& symlink(const std::string& name, const std::string& target) {
        members_.push_back({name, {}, true, target});
        return *this;
    }
    // A stored member with its own Unix mode and a claimed unpacked size (what a forged header may say).
    Rar5Builder& fileWith(const std::string& name, const std::string& data, std::uint64_t mode,
                          std::uint64_t claimedSize) {
        members_.push_back({name, data, false, {}, 0, mode, claimedSize});
        return *this;
    }
    std::string bytes() const {
        std::string out("Rar!\x1A\x07\x01\x00", 8);
        block(out, vint(1) + vint(0) + vint(0), {}); // main header, no archive flags
        for (const Member& m : members_) {
            std::string extra;
            if (m.link) {
                const std::string record = vint(5) + vint(1) + vint(0) + vint(m.target.size()) + m.target;
                extra = vint(record.size()) + record;
            }
            const std::uint32_t crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
            std::string h = vint(2) + vint(0x0002 | (extra.empty() ? 0 : 0x0001));
            if (!extra.empty())
                h += vint(extra.size());
            h += vint(m.data.size());
            h += vint(0x0004); // CRC present
            h += vint(m.claimedSize ? m.claimedSize : m.data.size());
            h += vint(m.link ? 0120777 : m.mode);
            h += le32(crc);
            h += vint(m.compression); // version 0 and method 0 (stored) unless set
            h += vint(1);             // Unix
            h += vint(m.name.size()) + m.name;
            h += extra;
            block(out, h, m.data);
        }
        block(out, vint(5) + vint(0) + vint(0), {}); // end of archive
        return out;
    }

private:
    struct Member {
        std::string name, data;
        bool link;
        std::string target;
        std::uint64_t compression = 0;
        std::uint64_t mode = 0100644;
        std::uint64_t claimedSize = 0; // 0: the data's own size
    };
    static std::string vint(std::uint64_t v) {
        std::string s;
        do {
            unsigned char c = v & 0x7F;
            v >>= 7;
            if (v)
                c |= 0x80;
            s.push_back(static_cast<char>(c));
        } while (v);
        return s;
    }
    static std::string le32(std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    }
    // CRC32 of the size field and the header, the size field, the header, then the data.
    static void block(std::string& out, const std::string& header, const std::string& data) {
        const std::string sized = vint(header.size()) + header;
        out += le32(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(sized.data()), static_cast<uInt>(sized.size()))));
        out += sized + data;
    }
    std::vector<Member> members_;
};

// RAR 4: marker, main header, one stored file block per member (made on MS-DOS unless told, archive
// attribute, a fixed DOS time), end block. Each header's CRC is the low 16 bits of the CRC-32 of the header
// after that field. A member may carry a Unicode name (flag 0x0200: the plain name, a zero byte, then the
// name in RAR's packed UTF-16 form) and the split flags of a volume set.
class Rar4Builder {
public:
    struct Member {
        std::string name; // the plain name's bytes
        std::string data;
        bool encrypted = false;
        std::string unicodeName; // UTF-8 (Basic Multilingual Plane only); empty: none stored
        int hostOs = 0;          // 0 MS-DOS, 2 Windows, 3 Unix
        int fileFlags = 0;       // 0x0001 continued from the volume before, 0x0002 goes on in the next
        int version = 20;        // the RAR version needed to extract (2.0 unless told)
        std::uint64_t size = ~std::uint64_t{0}; // the whole member's size when it is split; else data's
        std::uint32_t crc = 0;                  // with split members: the CRC this part's header holds
        bool crcGiven = false;
    };
    Rar4Builder& file(const std::string& rawName, const std::string& data, bool encrypted = false) {
        Member m;
        m.name = rawName;
        m.data = data;
        m.encrypted = encrypted;
        members_.push_back(m);
        return *this;
    }
    Rar4Builder& member(const Member& m) {
        members_.push_back(m);
        return *this;
    }
    // Main header flags: 0x0001 a volume of a set, 0x0100 its first volume (RAR 3 and later only).
    Rar4Builder& mainFlags(int flags) {
        mainFlags_ = flags;
        return *this;
    }
    std::string bytes() const {
        std::string out("Rar!\x1A\x07\x00", 7);
        block(out, 0x73, mainFlags_, std::string(6, '\0'));
        for (const Member& m : members_) {
            const auto crc =
                m.crcGiven
                    ? m.crc
                    : static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()),
                                                       static_cast<uInt>(m.data.size())));
            std::string name = m.name;
            int flags = 0x8000 | (m.encrypted ? 0x0004 : 0) | m.fileFlags;
            if (!m.unicodeName.empty()) {
                name += std::string(1, '\0') + packedUnicode(m.unicodeName);
                flags |= 0x0200;
            }
            const std::uint64_t size = m.size == ~std::uint64_t{0} ? m.data.size() : m.size;
            std::string h = le(m.data.size(), 4) + le(size, 4) + std::string(1, static_cast<char>(m.hostOs)) +
                            le(crc, 4) + le(0x1C8B4800, 4) /* 11-04-1994 09:00 */ +
                            std::string(1, static_cast<char>(m.version)) + "\x30" + le(name.size(), 2) +
                            le(0x20, 4) + name;
            block(out, 0x74, flags, h);
            out += m.data;
        }
        block(out, 0x7B, 0x4000, {});
        return out;
    }

private:
    // RAR's packed Unicode name: a high byte, then groups of four characters, each group led by a byte of
    // four 2-bit codes (top bits first); code 2 writes a character as two bytes, low byte first.
    static std::string packedUnicode(const std::string& utf8) {
        std::vector<std::uint16_t> units;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            std::uint32_t cp = c;
            std::size_t n = 1;
            if (c >= 0xE0) {
                cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                     (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
                n = 3;
            } else if (c >= 0xC0) {
                cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
                n = 2;
            }
            units.push_back(static_cast<std::uint16_t>(cp));
            i += n;
        }
        std::string out(1, '\0');
        for (std::size_t i = 0; i < units.size(); i += 4) {
            out.push_back(static_cast<char>(0xAA));
            for (std::size_t k = i; k < i + 4 && k < units.size(); ++k) {
                out.push_back(static_cast<char>(units[k] & 0xFF));
                out.push_back(static_cast<char>(units[k] >> 8));
            }
        }
        return out;
    }
    static std::string le(std::uint64_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    }
    static void block(std::string& out, int type, int flags, const std::string& rest) {
        const std::string h = std::string(1, static_cast<char>(type)) +
                              le(static_cast<std::uint64_t>(flags), 2) + le(7 + rest.size(), 2) + rest;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(h.data()), static_cast<uInt>(h.size()));
        out += le(crc & 0xFFFF, 2) + h;
    }
    std::vector<Member> members_;
    int mainFlags_ = 0;
};

} // namespace rartest
