#pragma once
// Where the appended archive begins inside a self-extracting file.
//
// A self-extracting file is the extractor program (the stub) with a Vex archive appended. The stub
// carries a 20-byte field in its initialised data: the 16 signature bytes kArchiveStartSignature
// ("VEX251-ARCSTART" and a NUL), followed by `archiveStart`, a 32-bit little-endian number that is 0 in
// the built stub. The signature occurs exactly once in the stub image: only the stub's own field holds
// it, built from this constant at compile time.
//
// The tool that appends an archive (sfx/) finds the single occurrence of the signature, writes the
// stub's length (the byte offset at which the archive will begin) into the four bytes behind it and
// appends the archive bytes. A stub whose field is still 0 carries no archive.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vex {

inline constexpr std::size_t kArchiveStartSignatureSize = 16;
inline constexpr std::array<std::uint8_t, kArchiveStartSignatureSize> kArchiveStartSignature{
    'V', 'E', 'X', '2', '5', '1', '-', 'A', 'R', 'C', 'S', 'T', 'A', 'R', 'T', '\0'};

// Layout of the field inside the image.
struct ArchiveStartField {
    std::uint8_t signature[kArchiveStartSignatureSize];
    std::uint8_t archiveStart[4]; // little-endian
};
static_assert(sizeof(ArchiveStartField) == kArchiveStartSignatureSize + 4);

// The field as the built stub holds it: the signature and an offset of 0.
constexpr ArchiveStartField unpatchedArchiveStartField() {
    ArchiveStartField field{};
    for (std::size_t i = 0; i < kArchiveStartSignatureSize; ++i)
        field.signature[i] = kArchiveStartSignature[i];
    return field;
}

} // namespace vex
