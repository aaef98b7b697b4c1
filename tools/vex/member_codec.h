#pragma once
// Compression of one member: the smallest method that verifies (or a forced one), in memory or streamed
// from a host file into the archive being written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vextool {

struct Packed {
    std::uint8_t method = 2;
    std::vector<std::uint8_t> bytes;
};

// The smallest of methods 10 and 11 that gives the data back, else method 2 (stored).
Packed packBest(std::span<const std::uint8_t> data);
// The data in the given method (2, 10 or 11); nothing when that method does not give the data back.
std::optional<Packed> packWith(std::uint8_t method, std::span<const std::uint8_t> data);

// What encodeFileInto wrote.
struct EncodedFile {
    std::uint8_t method = 2;
    std::uint32_t packedSize = 0;
    std::uint16_t crc = 0;
    std::uint32_t size = 0;
};

// Files up to this size are encoded in memory; larger ones are streamed.
inline constexpr std::size_t kInMemoryLimit = std::size_t{1} << 20;

// A file small enough to be encoded in memory (up to kInMemoryLimit), encoded: its member data and what
// encodeFileInto would report for it. Nothing with why empty when the file is larger (the caller streams
// it); nothing with why set when it cannot be read or the forced method does not verify. Safe to call
// from several threads at once.
struct EncodedInMemory {
    EncodedFile file;
    std::vector<std::uint8_t> bytes;
};
std::optional<EncodedInMemory> encodeInMemory(int srcFd, int forced, std::string& why);
// Writes a file encoded in memory into outFd from offset at; nothing, with why and writeFailed set, when
// the write fails (a full disk).
std::optional<EncodedFile> writeInMemory(const EncodedInMemory& m, int outFd, off_t at, std::string& why,
                                         bool& writeFailed);

// Encodes the open host file srcFd into outFd from offset at, streaming: the smallest of methods 10 and
// 11 that is smaller than the file and decodes back to it (checked against the file), else the file
// stored; with forced (2, 10 or 11) that method, which must verify. Temporary data (the method 11
// symbols, the method 10 candidate) go to unnamed files in spillDir. Nothing, with why, when the file
// cannot be read, is larger than a member can be, or the forced method does not verify; writeFailed is
// then set when the failure was in writing (the archive or a temporary file: a full disk), not in the file.
// outReadFd reads outFd's file back (for the check).
std::optional<EncodedFile> encodeFileInto(int srcFd, int outFd, int outReadFd, off_t at, int forced,
                                          const std::filesystem::path& spillDir, std::string& why,
                                          bool& writeFailed);

} // namespace vextool
