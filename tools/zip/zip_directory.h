#pragma once
// The central directory of a zip archive, read by our own code: where the archive starts inside its file
// (a self-extracting program or other bytes before the first member), every entry's fields as stored
// (flags, method, DOS time, attributes, extra fields), and the names decoded.
//
// libzip reads member data but neither finds an archive behind a prefix whose offsets were not moved
// nor tells the flags, the raw DOS date or the extra fields we need, and the self-extracting stub cannot
// carry libzip: so the directory walk is ours. It works on a reader of bytes at offsets and trusts
// nothing it reads: every length is checked against the bytes that are there.
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// Reads size bytes at offset into out; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, std::string& out)>;

struct DirectoryEntry {
    std::uint16_t madeBy = 0; // high byte: the host system (0 DOS, 3 Unix, 10 NTFS ...)
    std::uint16_t flags = 0;  // general purpose bits: 0 encrypted, 3 data descriptor, 11 UTF-8 name
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0; // of the local header, as stored (add Directory::shift for the file)
    std::uint64_t centralAt = 0;   // where this entry's central header stands in the file
    std::uint32_t externalAttributes = 0;
    std::string rawName; // the stored bytes
    std::string extra;   // the central extra fields
};

struct Directory {
    // Bytes in front of the archive's own start: the archive's offsets count from there.
    std::uint64_t shift = 0;
    std::uint64_t archiveEnd = 0; // where the end record ends
    std::vector<DirectoryEntry> entries;
    std::string comment;
};

// The directory of the zip archive in a file of fileSize bytes. Nothing, why set to one plain sentence,
// when no end record is found or the directory it points at is not there.
std::optional<Directory> readDirectory(const ReadAt& read, std::uint64_t fileSize, std::string& why);

// The same over bytes in memory (the fuzzer and tests).
std::optional<Directory> readDirectory(std::string_view image, std::string& why);

// Reads each entry's local header and adds its UT (0x5455), Unix (0x5855) and NTFS (0x000a) fields to the
// entry's extra
// fields where the directory holds none: some programs (macOS's among them) keep the exact time in the
// local header only. Entries whose local header cannot be read are left as they are.
void addLocalTimes(Directory& d, const ReadAt& read, std::uint64_t fileSize);

// The body of the extra field id in a block of extra fields; nothing when absent or cut.
std::optional<std::string_view> extraField(std::string_view extra, std::uint16_t id);

// The host system of an entry (the high byte of "version made by").
inline int hostSystem(const DirectoryEntry& e) {
    return e.madeBy >> 8;
}

// The entry's name in UTF-8 when the archive marks one: the UTF-8 flag on the stored name, else a
// Unicode path field (0x7075) whose checksum matches the stored name. Nothing when neither says.
std::optional<std::string> markedUtf8Name(const DirectoryEntry& e);

// A directory entry: its name ends in "/" (or "\"), or it carries the DOS directory attribute, or the
// Unix directory file type.
bool isDirectoryEntry(const DirectoryEntry& e);

// The modification time of an entry: the UT field's (0x5455) time, else the old Info-ZIP Unix field's
// (0x5855), else the NTFS field's (0x000a), else
// the DOS date and time as local time, a date of 0 standing for 1980-01-01. Nothing when none of them
// holds a time (then the caller uses the archive's own time).
std::optional<std::time_t> entryTime(const DirectoryEntry& e);

// Little-endian numbers out of bytes (the caller checked the length).
std::uint16_t le16(std::string_view s, std::size_t at);
std::uint32_t le32(std::string_view s, std::size_t at);
std::uint64_t le64(std::string_view s, std::size_t at);

} // namespace ziptool
