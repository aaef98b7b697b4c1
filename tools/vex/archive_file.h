#pragma once
// A Vex archive in memory: the member entries (29-byte header + compressed data), the end marker and the
// extended records (comments, stored paths, and records of other kinds kept as they were). Reading walks the
// entries the way the self-extractor does and notes every damaged place; writing produces exactly the layout
// the self-extractor reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vextool {

// Our own record kind: the host name a member was added from when it needed a short alias. The extractor
// passes over kinds 3 and above.
inline constexpr std::uint8_t kKindHostName = 4;
inline constexpr std::size_t kMaxStoredPath = 79;

// A record of a kind this program does not interpret, kept so that an update does not lose it.
struct OpaqueRecord {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> data;
};

struct Member {
    std::string name; // DOS 8.3 name, at most 12 characters
    std::uint8_t method = 2;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint16_t crc = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> packed;
    std::string path;     // stored path ("" or ending in "\"), bytes as stored
    bool hasPath = false; // a stored-path record exists (possibly empty)
    std::optional<std::string> comment;
    std::string hostName; // long host name this member was added from ("" when none was recorded)
    std::vector<OpaqueRecord> otherRecords;
};

struct Archive {
    std::vector<Member> members;
    std::optional<std::string> comment;
    std::vector<OpaqueRecord> otherRecords; // records of the archive as a whole
};

// One damaged place found while reading, with a text for the user.
struct Damage {
    std::size_t offset = 0;
    std::string text;
};

struct ReadResult {
    Archive archive;
    std::vector<Damage> damage; // empty when the archive is sound
    bool ok() const { return damage.empty(); }
};

// Reads the archive that starts at offset start of bytes. Damaged headers are passed over the way the
// extractor resynchronises (byte by byte to the next valid header); everything found is returned together
// with the list of damaged places.
ReadResult parseArchive(std::span<const std::uint8_t> bytes, std::size_t start = 0);

// The archive as bytes: entries, end marker, extended records in ascending entry order, terminator.
std::vector<std::uint8_t> serializeArchive(const Archive& archive);

} // namespace vextool
