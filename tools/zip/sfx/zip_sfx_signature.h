#pragma once
// The offset field of the zip self-extractor stub (zip-sfx-stub): the signature bytes, once in its image,
// followed by the 32-bit little-endian offset at which the appended zip archive begins (0 in the built
// stub). Only the stub's own field holds the signature: ZIP2EXE, which patches stubs, is linked into the
// stub in no part.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ziptool {

inline constexpr std::size_t kSfxSignatureSize = 12;
inline constexpr std::array<std::uint8_t, kSfxSignatureSize> kSfxSignature = {
    'Q', 'B', 'Z', 'I', 'P', 'S', 'F', 'X', 0x1A, 0x0B, 0x5D, 0xE2};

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

} // namespace ziptool
