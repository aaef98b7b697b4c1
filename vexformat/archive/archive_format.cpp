/*
 * Converts member and extended-record headers between their on-disk bytes and structs, field by
 * field at fixed offsets, so neither struct padding nor host byte order reaches the file. Parsing
 * accepts whatever bytes it is given; isValidHeader is the separate test for a member header. The
 * name, date and time helpers prepare or read single fields.
 */
#include "vexformat/archive/archive_format.h"

#include <cstring>

namespace vex {

namespace {

std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since p[3] << 24 on a promoted int could
    // reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

EntryHeader parseEntryHeader(const EntryHeaderBytes& bytes) {
    EntryHeader h;
    h.marker = bytes[kOffMarker];
    h.method = bytes[kOffMethod];
    std::memcpy(h.name.data(), bytes.data() + kOffName, kNameFieldSize);
    h.packedSize = get32(bytes.data() + kOffPackedSize);
    h.date = get16(bytes.data() + kOffDate);
    h.time = get16(bytes.data() + kOffTime);
    h.crc = get16(bytes.data() + kOffCrc);
    h.size = get32(bytes.data() + kOffSize);
    return h;
}

EntryHeaderBytes serializeEntryHeader(const EntryHeader& header) {
    EntryHeaderBytes bytes{};
    bytes[kOffMarker] = header.marker;
    bytes[kOffMethod] = header.method;
    std::memcpy(bytes.data() + kOffName, header.name.data(), kNameFieldSize);
    put32(bytes.data() + kOffPackedSize, header.packedSize);
    put16(bytes.data() + kOffDate, header.date);
    put16(bytes.data() + kOffTime, header.time);
    put16(bytes.data() + kOffCrc, header.crc);
    put32(bytes.data() + kOffSize, header.size);
    return bytes;
}

ExtRecordHeader parseExtRecordHeader(const ExtRecordHeaderBytes& bytes) {
    ExtRecordHeader h;
    h.marker = bytes[0];
    h.kind = bytes[1];
    h.entry = get16(bytes.data() + 2);
    h.length = get32(bytes.data() + 4);
    return h;
}

ExtRecordHeaderBytes serializeExtRecordHeader(const ExtRecordHeader& header) {
    ExtRecordHeaderBytes bytes{};
    bytes[0] = header.marker;
    bytes[1] = header.kind;
    put16(bytes.data() + 2, header.entry);
    put32(bytes.data() + 4, header.length);
    return bytes;
}

std::string entryName(const EntryHeader& header) {
    // The bound matters for parsed headers, whose 13 name bytes are copied raw and may hold no
    // NUL.
    std::size_t n = 0;
    while (n < kNameFieldSize && header.name[n] != '\0')
        ++n;
    return std::string(header.name.data(), n);
}

bool setEntryName(EntryHeader& header, const std::string& name) {
    if (name.size() >= kNameFieldSize)
        return false;
    // Clearing first leaves a NUL behind the name and no tail of a longer earlier one.
    header.name.fill('\0');
    std::memcpy(header.name.data(), name.data(), name.size());
    return true;
}

bool isValidHeader(const EntryHeader& header) {
    if (header.marker != kEntryMarker || header.method > kMethodHighest)
        return false;
    // The end marker is accepted before the size limits are looked at, so nothing in its other
    // fields can make it invalid.
    if (header.method == kMethodEnd)
        return true;
    return header.packedSize <= kMaxPackedSize && header.size <= kMaxMemberSize;
}

std::uint16_t dosDate(int year, int month, int day) {
    // 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 0x586F. The masks wrap instead of failing: year
    // 2108 is stored as 1980.
    return static_cast<std::uint16_t>(((year - 1980) & 0x7F) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
}

std::uint16_t dosTime(int hours, int minutes, int seconds) {
    // 13:45:31 gives 13 << 11 | 45 << 5 | 15 = 0x6DAF, which reads back as 30 seconds.
    return static_cast<std::uint16_t>((hours & 0x1F) << 11 | (minutes & 0x3F) << 5 | ((seconds / 2) & 0x1F));
}

} // namespace vex
