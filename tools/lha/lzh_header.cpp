#include "tools/lha/lzh_header.h"

#include "vexformat/archive/crc16.h"

#include <stdexcept>

namespace lha {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One extended header: its size (type byte, data and the next size field) is written by the one before.
void putExtended(std::vector<std::uint8_t>& out, std::size_t sizeAt, std::uint8_t type,
                 const std::string& data) {
    const std::size_t size = 1 + data.size() + 2;
    if (size > 0xFFFF)
        throw std::length_error("name too long for an archive header");
    out[sizeAt] = static_cast<std::uint8_t>(size);
    out[sizeAt + 1] = static_cast<std::uint8_t>(size >> 8);
    out.push_back(type);
    out.insert(out.end(), data.begin(), data.end());
    put16(out, 0);
}

} // namespace

std::vector<std::uint8_t> encodeLevel2Header(const MemberFields& f) {
    if (f.method.size() != 5)
        throw std::invalid_argument("method id must have five characters");
    std::vector<std::uint8_t> h;
    put16(h, 0); // header size, filled in below
    h.insert(h.end(), f.method.begin(), f.method.end());
    put32(h, f.packedSize);
    put32(h, f.originalSize);
    put32(h, f.mtime);
    h.push_back(0x20); // reserved
    h.push_back(2);    // header level
    put16(h, f.crc);
    h.push_back(f.osType);
    put16(h, 0); // size of the first extended header

    std::size_t next = h.size() - 2;
    putExtended(h, next, 0x00, std::string(2, '\0')); // header CRC, filled in below
    const std::size_t crcAt = h.size() - 4;
    next = h.size() - 2;
    putExtended(h, next, 0x01, f.fileName);
    next = h.size() - 2;
    if (!f.directory.empty()) {
        // Directory components are separated by 0xFF and the path ends in one.
        std::string dir;
        for (const char c : f.directory)
            dir.push_back(c == '\\' ? '\xFF' : c);
        if (dir.back() != '\xFF')
            dir.push_back('\xFF');
        putExtended(h, next, 0x02, dir);
        next = h.size() - 2;
    }
    std::string attr;
    attr.push_back(static_cast<char>(f.dosAttributes & 0xFF));
    attr.push_back(static_cast<char>(f.dosAttributes >> 8));
    putExtended(h, next, 0x40, attr);

    // A header size with a zero low byte would read as the end-of-archive mark to a reader that looks at
    // the first byte only: one padding byte avoids it.
    if ((h.size() & 0xFF) == 0)
        h.push_back(0);
    if (h.size() > 0xFFFF)
        throw std::length_error("name too long for an archive header");
    h[0] = static_cast<std::uint8_t>(h.size());
    h[1] = static_cast<std::uint8_t>(h.size() >> 8);
    const std::uint16_t crc = vex::crc16Update(h.data(), h.size(), 0);
    h[crcAt] = static_cast<std::uint8_t>(crc);
    h[crcAt + 1] = static_cast<std::uint8_t>(crc >> 8);
    return h;
}

} // namespace lha
