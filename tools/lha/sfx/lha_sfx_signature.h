#pragma once
// The offset field of the LHA self-extractor stub (qb-lha-sfx): these bytes, once in its image, followed
// by the 32-bit offset at which the appended .lzh archive begins (0 in the built stub).
#include <array>
#include <cstdint>

namespace lha {

inline constexpr std::array<std::uint8_t, 12> kSfxSignature = {'Q', 'B', 'L',  'H',  'A',  'S',
                                                               'F', 'X', 0x1A, 0x05, 0xC3, 0x7E};

} // namespace lha
