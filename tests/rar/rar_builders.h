#pragma once
// Writes small RAR 5 archives block by block for tests: stored members with any name (the hostile ones,
// "../x", "/etc/x", that no archiver would write) and symbolic links. Test code only: the programs never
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
            h += vint(0); // compression: version 0, stored
            h += vint(1); // Unix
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

} // namespace rartest
