#pragma once
// The offset field of the ARJ self-extractor stub (layout and patching rule in sfx/self_extracting.h):
// these 16 signature bytes, then the 32-bit little-endian offset of the appended archive.
#include <array>
#include <cstdint>
#include <span>

namespace arj {

inline constexpr std::array<std::uint8_t, 16> kSfxSignature{'Q', 'B', '-', 'A', 'R', 'J', 'S', 'F',
                                                            'X', '-', 'S', 'T', 'A', 'R', 'T', '\0'};

inline std::span<const std::uint8_t> sfxSignature() {
    return kSfxSignature;
}

} // namespace arj
