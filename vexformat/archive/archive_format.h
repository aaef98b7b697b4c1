#pragma once
// The Vex archive as it lies on disk: a sequence of member entries (a 29-byte header followed by the
// member's compressed data), the two-byte end marker 0x1A 0x00, then extended records (an 8-byte header
// followed by its data) that attach comments and stored paths to the archive (entry 0) or to the k-th
// member, closed by the two bytes 0xFE 0x00. All numbers are little-endian. Standard library only: the
// archiver writes with these definitions what the extractor reads.
#include "vexformat/decoders/method_decoders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vex {

inline constexpr std::size_t kEntryHeaderSize = 29;
inline constexpr std::size_t kExtRecordHeaderSize = 8;
inline constexpr std::size_t kNameFieldSize = 13; // at most 12 characters and a NUL

inline constexpr std::uint8_t kEntryMarker = 0x1A;
inline constexpr std::uint8_t kExtRecordMarker = 0xFE;
inline constexpr std::uint8_t kMethodEnd = 0;      // the end marker is a header of method 0
inline constexpr std::uint8_t kMethodHighest = 11; // methods 1 to 11 are accepted in a header
// The methods 2, 10 and 11 that can be expanded: vexformat/decoders/method_decoders.h.

// Largest expanded size a valid header may give: the top 16 bits of `size` are at most 0x01CA.
inline constexpr std::uint32_t kMaxMemberSize = 0x01CAFFFFU; // 30,081,023
// `packedSize` must stay below 2^31 (its top 16 bits are not negative as a signed number).
inline constexpr std::uint32_t kMaxPackedSize = 0x7FFFFFFFU;

// Kinds of extended record.
inline constexpr std::uint8_t kExtEnd = 0;     // end of the extended records
inline constexpr std::uint8_t kExtComment = 1; // comment for the entry
inline constexpr std::uint8_t kExtPath = 2;    // stored path for the entry, ends with "\" when not empty
// The entry's real name on the host where it was added (UTF-8, a file name without any directory part),
// written when the header could hold only its 8.3 alias. An extractor that does not know this kind
// passes over the record's data and keeps the alias.
inline constexpr std::uint8_t kExtLongName = 4;

// Byte offsets of the fields inside the 29-byte member header.
inline constexpr std::size_t kOffMarker = 0;
inline constexpr std::size_t kOffMethod = 1;
inline constexpr std::size_t kOffName = 2;
inline constexpr std::size_t kOffPackedSize = 15;
inline constexpr std::size_t kOffDate = 19;
inline constexpr std::size_t kOffTime = 21;
inline constexpr std::size_t kOffCrc = 23;
inline constexpr std::size_t kOffSize = 25;

using EntryHeaderBytes = std::array<std::uint8_t, kEntryHeaderSize>;
using ExtRecordHeaderBytes = std::array<std::uint8_t, kExtRecordHeaderSize>;

struct EntryHeader {
    std::uint8_t marker = kEntryMarker;
    std::uint8_t method = kMethodEnd;
    std::array<char, kNameFieldSize> name{}; // DOS 8.3 name, NUL-terminated; bytes behind the NUL unused
    std::uint32_t packedSize = 0;            // bytes of compressed data behind the header
    std::uint16_t date = 0;                  // DOS date: bits 15-9 year - 1980, 8-5 month, 4-0 day
    std::uint16_t time = 0;                  // DOS time: bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
    std::uint16_t crc = 0;                   // CRC-16 of the expanded member
    std::uint32_t size = 0;                  // expanded length in bytes
};

struct ExtRecordHeader {
    std::uint8_t marker = kExtRecordMarker;
    std::uint8_t kind = kExtEnd;
    std::uint16_t entry = 0;  // 0 = the archive; k = the k-th member in the order of the walk (from 1)
    std::uint32_t length = 0; // data bytes behind the header
};

EntryHeader parseEntryHeader(const EntryHeaderBytes& bytes);
EntryHeaderBytes serializeEntryHeader(const EntryHeader& header);
ExtRecordHeader parseExtRecordHeader(const ExtRecordHeaderBytes& bytes);
ExtRecordHeaderBytes serializeExtRecordHeader(const ExtRecordHeader& header);

// The member name up to its NUL (at most 12 characters).
std::string entryName(const EntryHeader& header);
// Copies name into the name field; false (and the field untouched) when it is longer than 12 bytes.
bool setEntryName(EntryHeader& header, const std::string& name);

// A header counts as valid when its marker is 0x1A, its method at most 11, and it is either the end
// marker (method 0) or packedSize < 2^31 and size <= 30,081,023.
bool isValidHeader(const EntryHeader& header);

// How many members a damaged stretch of the archive held: from damaged (where a header was due but none
// was valid) to found (the next valid header, or the end of the file). A chain of packed sizes from the
// damaged place that lands exactly on the header found counts its steps (several damaged headers in a
// row); otherwise a stretch that starts with the header marker was one member whose header is damaged,
// and anything else is stray bytes in front of a header. Counting them keeps every later member on its
// own entry number, so its extended records stay its own. headerAt(offset) reads the 29 bytes at offset
// as a header (fields past the end of the file as a short read leaves them).
template <class HeaderAt>
std::uint32_t membersInDamagedStretch(std::uint64_t damaged, std::uint64_t found, HeaderAt&& headerAt) {
    if (found <= damaged)
        return 0;
    const EntryHeader first = headerAt(damaged);
    std::uint64_t at = damaged + kEntryHeaderSize + first.packedSize;
    std::uint32_t steps = 1;
    // Each step passes at least a header; the bound keeps a hostile stretch from costing many reads.
    constexpr std::uint32_t kMostSteps = 1024;
    while (at < found && steps < kMostSteps) {
        at += kEntryHeaderSize + headerAt(at).packedSize;
        ++steps;
    }
    if (at == found)
        return steps;
    return first.marker == kEntryMarker ? 1 : 0;
}

// The two end-marker bytes and the extended-record terminator.
inline constexpr std::array<std::uint8_t, 2> kEndMarkerBytes{kEntryMarker, kMethodEnd};
inline constexpr std::array<std::uint8_t, 2> kExtTerminatorBytes{kExtRecordMarker, kExtEnd};

// DOS packed date and time from calendar values (year 1980 to 2107, seconds rounded down to even).
std::uint16_t dosDate(int year, int month, int day);
std::uint16_t dosTime(int hours, int minutes, int seconds);

} // namespace vex
