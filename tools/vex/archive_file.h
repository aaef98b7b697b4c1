#pragma once
// A Vex archive in memory: the member entries (29-byte header + compressed data), the end marker and the
// extended records (comments, stored paths, and records of other kinds kept as they were). Reading walks the
// entries the way the self-extractor does and notes every damaged place; writing produces exactly the layout
// the self-extractor reads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vextool {

// Our own record kind: the host names of the directories of a member's stored path ("/" after each),
// written when a directory needed a short alias, so that extraction and a later update find the real
// directories again. Extractors pass over kinds they do not know.
inline constexpr std::uint8_t kKindHostDirs = 0x80;
inline constexpr std::size_t kMaxStoredPath = 79;
// Extended records name their member by a 16-bit entry number: members past this one can carry none.
inline constexpr std::size_t kMaxRecordEntry = 0xFFFF;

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
    // The compressed data: a view into the archive file read, or into packedStore.
    std::span<const std::uint8_t> packed;
    std::shared_ptr<const std::vector<std::uint8_t>> packedStore;
    std::string path;     // stored path ("" or ending in "\"), bytes as stored
    bool hasPath = false; // a stored-path record exists (possibly empty)
    std::optional<std::string> comment;
    std::string longName; // the real host name (UTF-8) when the header holds an alias; "" when none
    std::string hostDirs; // host names of the stored path's directories when one was aliased; "" when none
    std::vector<OpaqueRecord> otherRecords;

    // Gives the member its own copy of compressed data.
    void setPacked(std::vector<std::uint8_t> bytes);
    // True when the member carries an extended record.
    bool hasRecords() const {
        return hasPath || comment || !longName.empty() || !hostDirs.empty() || !otherRecords.empty();
    }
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

// The 29-byte header of a member with packedSize bytes of compressed data.
std::vector<std::uint8_t> headerBytes(const Member& m, std::uint32_t packedSize);
// What follows the last member: the end marker, the extended records in ascending entry order and the
// terminator. Nothing when a member past entry 65,535 carries a record (its number cannot be written).
std::optional<std::vector<std::uint8_t>> trailerBytes(const Archive& archive);

// The archive as bytes: entries, end marker, extended records in ascending entry order, terminator.
// The archive must have no record past entry 65,535 (trailerBytes).
std::vector<std::uint8_t> serializeArchive(const Archive& archive);

} // namespace vextool
