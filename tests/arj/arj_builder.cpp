/*
 * Assembles ARJ archives in memory, framing each header with its size and CRC-32. buildArchive
 * writes a main header, then each member's header followed by its data unchanged, then an end
 * marker. withOriginalSize has the archive reader find a member, patches its header in place and
 * redoes the CRC-32. It counts on the field order that header() writes, so the two must change
 * together.
 */
#include "arj_builder.h"

#include "tools/arj/arj_format.h"

#include <stdexcept>

namespace arjtest {

namespace {

// Low byte first, and higher bits are dropped: 0xEA60 becomes 60 EA.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// One header: id, basic header size, the basic header, its CRC-32, no extended headers.
std::string header(std::uint8_t hostOs, std::uint8_t method, std::uint8_t fileType, std::uint32_t stamp,
                   std::uint32_t packed, std::uint32_t original, std::uint32_t crc, std::uint16_t mode,
                   const std::string& name) {
    std::string b;
    // Counts the fixed bytes before the name: 8 single bytes, four 32-bit and three 16-bit fields,
    // 8 + 16 + 6 = 30.
    b += static_cast<char>(30); // first_hdr_size
    b += static_cast<char>(11); // archiver version
    b += static_cast<char>(1);  // version needed
    b += static_cast<char>(hostOs);
    b += '\0'; // flags
    b += static_cast<char>(method);
    b += static_cast<char>(fileType);
    b += '\0'; // password modifier
    put32(b, stamp);
    put32(b, packed);
    put32(b, original);
    put32(b, crc);
    put16(b, 0); // filespec position
    put16(b, mode);
    put16(b, 0); // host data
    b += name;
    b += '\0';
    b += '\0'; // no comment
    std::string h = "\x60\xEA";
    put16(h, static_cast<std::uint32_t>(b.size()));
    h += b;
    put32(h, arj::crc32(0, b.data(), b.size()));
    put16(h, 0);
    return h;
}

} // namespace

std::string buildArchive(const std::vector<BuiltMember>& members) {
    // 2025-01-12 12:00:00 as a DOS date and time; the same moment in seconds for UNIX headers.
    constexpr std::uint32_t kDosStamp = 0x5A2C6000;
    constexpr std::uint32_t kUnixStamp = 1736683200;
    // The main header has a second time stamp where a member has its packed size, hence kDosStamp
    // twice.
    std::string a = header(0, 0, 2, kDosStamp, kDosStamp, 0, 0, 0, "built.arj");
    for (const BuiltMember& m : members) {
        const auto size = static_cast<std::uint32_t>(m.data.size());
        a += header(m.hostOs, 0, 0, m.hostOs == 2 ? kUnixStamp : kDosStamp, size, size,
                    arj::crc32(0, m.data.data(), m.data.size()), m.mode, m.name);
        a += m.data;
    }
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop.
    a += std::string("\x60\xEA\0\0", 4);
    return a;
}

std::string withOriginalSize(std::string archive, std::size_t i, std::uint32_t claim) {
    arj::MemorySource src({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()});
    const auto read = arj::readArchive(src);
    if (!read.archive || i >= read.archive->members.size())
        throw std::runtime_error("withOriginalSize: no such member");
    const arj::Entry& e = read.archive->members[i];
    // Skips the 2-byte id and the 2-byte size. The original size is then at 16: 8 single bytes,
    // the stamp and the packed size.
    const std::size_t basic = e.offset + 4;
    const std::size_t size = e.headerBytes[2] | (e.headerBytes[3] << 8);
    for (int k = 0; k < 4; ++k)
        archive[basic + 16 + k] = static_cast<char>(claim >> (8 * k));
    const std::uint32_t crc = arj::crc32(0, archive.data() + basic, size);
    for (int k = 0; k < 4; ++k)
        archive[basic + size + k] = static_cast<char>(crc >> (8 * k));
    return archive;
}

} // namespace arjtest
