#pragma once
// The offset field of the LHA self-extractor stub (qb-lha-sfx): the signature bytes, once in its image,
// followed by the 32-bit little-endian offset at which the appended .lzh archive begins (0 in the built
// stub). Only the stub's own field holds the signature: the constant below is used at compile time there,
// and the program that patches stubs (LHA.EXE's "s") is linked into the stub in no part.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lha {

inline constexpr std::size_t kSfxSignatureSize = 12;
inline constexpr std::array<std::uint8_t, kSfxSignatureSize> kSfxSignature = {
    'Q', 'B', 'L', 'H', 'A', 'S', 'F', 'X', 0x1A, 0x05, 0xC3, 0x7E};

struct SfxField {
    std::uint8_t signature[kSfxSignatureSize];
    std::uint8_t archiveStart[4]; // little-endian
};
static_assert(sizeof(SfxField) == kSfxSignatureSize + 4);

constexpr SfxField unpatchedSfxField() {
    SfxField field{};
    for (std::size_t i = 0; i < kSfxSignatureSize; ++i)
        field.signature[i] = kSfxSignature[i];
    return field;
}

} // namespace lha
