#pragma once
// Where the appended archive begins inside a self-extracting file.
//
// A self-extracting file is the extractor program (the stub) with a Vex archive appended. The stub
// carries a 20-byte field in its initialised data: the 16 signature bytes kArchiveStartSignature
// ("VEX251-ARCSTART" and a NUL), followed by `archiveStart`, a 32-bit little-endian number that is 0 in
// the built stub. The signature occurs exactly once in the stub image.
//
// Patching rule: the tool that appends an archive finds the single occurrence of the signature in the
// stub image, writes the stub's length (the byte offset at which the archive will begin) into the four
// bytes behind it, little-endian, and writes the patched image followed by the archive bytes. The
// signature stays, so a patched image can be patched again. The image must not change length.
//
// A stub whose field is still 0 carries no archive: it treats its whole file as program image.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vex {

inline constexpr std::size_t kArchiveStartSignatureSize = 16;
inline constexpr std::array<char, kArchiveStartSignatureSize> kArchiveStartSignature{
    'V', 'E', 'X', '2', '5', '1', '-', 'A', 'R', 'C', 'S', 'T', 'A', 'R', 'T', '\0'};

// Layout of the field inside the image.
struct ArchiveStartField {
    char signature[kArchiveStartSignatureSize];
    std::uint8_t archiveStart[4]; // little-endian
};
static_assert(sizeof(ArchiveStartField) == kArchiveStartSignatureSize + 4);

} // namespace vex
