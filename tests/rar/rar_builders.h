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
            h += vint(m.data.size());
            h += vint(m.link ? 0120777 : 0100644);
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

// RAR 4: marker, main header, one stored file block per member (made on MS-DOS, archive attribute, a fixed
// DOS time), end block. Each header's CRC is the low 16 bits of the CRC-32 of the header after that field.
class Rar4Builder {
public:
    Rar4Builder& file(const std::string& rawName, const std::string& data, bool encrypted = false) {
        members_.push_back({rawName, data, encrypted});
        return *this;
    }
    std::string bytes() const {
        std::string out("Rar!\x1A\x07\x00", 7);
        block(out, 0x73, 0x0000, std::string(6, '\0'));
        for (const Member& m : members_) {
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
            std::string h = le(m.data.size(), 4) + le(m.data.size(), 4) + std::string(1, '\0') + le(crc, 4) +
                            le(0x1C8B4800, 4) /* 11-04-1994 09:00 */ + std::string(1, '\x14') + "\x30" +
                            le(m.name.size(), 2) + le(0x20, 4) + m.name;
            block(out, 0x74, 0x8000 | (m.encrypted ? 0x0004 : 0), h);
            out += m.data;
        }
        block(out, 0x7B, 0x4000, {});
        return out;
    }

private:
    struct Member {
        std::string name, data;
        bool encrypted;
    };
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
};

} // namespace rartest
