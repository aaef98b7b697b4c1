#pragma once
// The ARJ archive as it lies on disk: the main header, one local header per member, the end marker.
//
// Every header starts with the id 0x60 0xEA and a 16-bit size of its basic header (0 marks the end of
// the archive, at most 2600). The basic header holds a fixed part of first_hdr_size bytes (30 and more;
// newer archivers append extra fields), the member's name and its comment (both NUL-terminated), and is
// followed by its CRC-32 and by extended headers (each a 16-bit size, the data and a CRC-32; size 0 ends
// them). The compressed data follows the extended headers. Numbers are little-endian.
//
// The reader keeps each header's bytes exactly as stored, so a member can be copied unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace arj {

inline constexpr std::uint8_t kIdLow = 0x60;
inline constexpr std::uint8_t kIdHigh = 0xEA;
inline constexpr std::size_t kMaxBasicHeaderSize = 2600;
inline constexpr std::size_t kMinFirstHeaderSize = 30;

// Bits of arj_flags.
inline constexpr std::uint8_t kFlagGarbled = 0x01;
inline constexpr std::uint8_t kFlagVolume = 0x04;  // the member continues in the next volume
inline constexpr std::uint8_t kFlagExtFile = 0x08; // the member continues one from the previous volume
inline constexpr std::uint8_t kFlagPathSym = 0x10; // the name was stored with "/" separators

// file_type.
enum class FileType : std::uint8_t {
    Binary = 0,
    Text = 1,
    Main = 2,
    Directory = 3,
    VolumeLabel = 4,
    Chapter = 5
};

// host_os.
inline constexpr std::uint8_t kHostMsdos = 0;
inline constexpr std::uint8_t kHostUnix = 2;
inline constexpr std::uint8_t kHostWin95 = 10;
inline constexpr std::uint8_t kHostWin32 = 11;

// CRC-32 as ARJ uses it (the common reflected polynomial 0xEDB88320, start and final value all ones).
std::uint32_t crc32(std::uint32_t crc, const void* data, std::size_t size);

struct Header {
    std::uint8_t firstHeaderSize = 0;
    std::uint8_t archiverVersion = 0;
    std::uint8_t minVersion = 0;
    std::uint8_t hostOs = 0;
    std::uint8_t flags = 0;
    std::uint8_t method = 0; // main header: security version
    FileType fileType = FileType::Binary;
    std::uint8_t passwordModifier = 0;
    // Modification time (main header: creation time): a DOS date-time word (date in the high half), or
    // seconds since 1970 (UTC) when the archive was made on UNIX (hostOs kHostUnix).
    std::uint32_t dosDateTime = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0; // of the original data
    std::uint16_t filespecPosition = 0;
    std::uint16_t accessMode = 0; // DOS attributes, or a UNIX mode when hostOs is UNIX
    std::uint16_t hostData = 0;
    // Where this piece starts in the whole file, for a member continuing one from the previous volume
    // (kFlagExtFile; stored when the fixed part has 34 bytes or more).
    std::uint32_t extFilePosition = 0;
    std::string name;    // bytes as stored; directories separated by "/" when kFlagPathSym is set
    std::string comment; // bytes as stored
};

struct Entry {
    Header header;
    std::uint64_t offset = 0;              // of the header id in the archive
    std::uint64_t dataOffset = 0;          // of the compressed data
    std::vector<std::uint8_t> headerBytes; // from the id to the end of the extended headers, as stored
};

// Random access to the archive's bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to n bytes at offset; returns how many were read (fewer only at the end).
    virtual std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A file opened for reading (pread, no shared position).
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

enum class ReadStatus {
    Ok,
    End,       // the end marker (basic header size 0)
    NotArj,    // no header id with a sound header at the offset
    Truncated, // the archive ends inside a header
    BadHeader, // a header whose CRC or sizes are wrong
};

// Reads the header whose id starts at offset.
ReadStatus readHeader(const ByteSource& src, std::uint64_t offset, Entry& entry);

// The offset of the first sound main header at or after from, or nothing. A self-extracting file carries
// its program before the archive, so the search walks over every id that does not start a sound header.
std::optional<std::uint64_t> findMainHeader(const ByteSource& src, std::uint64_t from = 0);

struct Archive {
    Entry main;
    std::vector<Entry> members;
    std::uint64_t endOffset = 0; // of the end marker
    std::uint64_t afterEnd = 0;  // first byte behind the end marker
};

struct ArchiveRead {
    std::optional<Archive> archive;
    std::string error; // when archive is empty: what was wrong, in plain words
};

// Walks the whole archive starting at the main header found at or after from. Member data is not read.
ArchiveRead readArchive(const ByteSource& src, std::uint64_t from = 0);

// The member name with "\" separators turned into "/" (DOS archivers store "\" without kFlagPathSym).
std::string memberPath(const Header& h);

// The header's time stamp as local calendar fields (seconds in steps of two for DOS words).
struct StampFields {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
StampFields stampFields(const Header& h);

// The header's time stamp as seconds since 1970 (DOS words are taken as local time).
long long stampSeconds(const Header& h);

} // namespace arj
