#include "extractor/output/crc16.h"

namespace vex {

namespace {

// Eight derived tables (slice k holds the register after feeding byte i followed by k zero bytes) let
// the loop fold eight input bytes per step with eight independent lookups instead of a chain of eight
// dependent ones. The result is the same register as the byte-wise rule; a stored member of many
// megabytes is checked at about the speed the disk delivers it.
constexpr std::array<std::array<std::uint16_t, 256>, 8> makeSlices() {
    std::array<std::array<std::uint16_t, 256>, 8> slices{};
    slices[0] = kCrc16Table;
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint16_t prev = slices[k - 1][i];
            slices[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ kCrc16Table[prev & 0xFFU]);
        }
    return slices;
}

constexpr auto kSlices = makeSlices();

} // namespace

std::uint16_t crc16Update(const std::uint8_t* data, std::size_t count, std::uint16_t crc) {
    unsigned reg = crc;
    while (count >= 8) {
        const unsigned b0 = data[0] ^ (reg & 0xFFU);
        const unsigned b1 = data[1] ^ (reg >> 8);
        reg = kSlices[7][b0] ^ kSlices[6][b1] ^ kSlices[5][data[2]] ^ kSlices[4][data[3]] ^
              kSlices[3][data[4]] ^ kSlices[2][data[5]] ^ kSlices[1][data[6]] ^ kSlices[0][data[7]];
        data += 8;
        count -= 8;
    }
    while (count-- > 0)
        reg = (reg >> 8) ^ kCrc16Table[(reg ^ *data++) & 0xFFU];
    return static_cast<std::uint16_t>(reg);
}

} // namespace vex
