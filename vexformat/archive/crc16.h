#pragma once
// CRC-16 of the archive: the reflected CRC with polynomial 0xA001, a 16-bit register that starts at 0
// for each member, no final inversion, bytes fed least significant bit first. Standard library only, so
// the archiver that writes archives computes exactly the value the extractor checks.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vex {

inline constexpr std::uint16_t kCrc16Polynomial = 0xA001;

// Entry i is the register after feeding byte i into a register of 0.
inline constexpr std::array<std::uint16_t, 256> kCrc16Table = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned reg = i;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1U) != 0 ? (reg >> 1) ^ kCrc16Polynomial : reg >> 1;
        table[i] = static_cast<std::uint16_t>(reg);
    }
    return table;
}();

// The register after feeding count bytes into crc: for each byte b,
// crc = (crc >> 8) XOR table[(crc XOR b) AND 0xFF].
std::uint16_t crc16Update(const std::uint8_t* data, std::size_t count, std::uint16_t crc);

} // namespace vex
