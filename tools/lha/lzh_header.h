#pragma once
// Member headers of an .lzh archive as this program writes them: level 2 (one 16-bit header size,
// Unix time stamp, name and directory in extended headers, a header CRC), so names of any length and
// real modification times go into the archive.
#include <cstdint>
#include <string>
#include <vector>

namespace lha {

struct MemberFields {
    std::string method; // "-lh5-", "-lh0-"
    std::uint32_t packedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t mtime = 0; // seconds since 1970, UTC
    std::uint16_t crc = 0;   // CRC-16 of the original data
    std::uint8_t osType = 'M';
    std::uint16_t dosAttributes = 0x20;
    std::string fileName;  // the stored bytes of the name, without directory
    std::string directory; // stored directory bytes, components separated by '\', "" for none
};

// The complete level-2 header (extended headers and terminator included). Throws std::length_error when
// the names do not fit a 16-bit header size.
std::vector<std::uint8_t> encodeLevel2Header(const MemberFields& fields);

} // namespace lha
