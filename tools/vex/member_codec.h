#pragma once
// Compression of one member: the smallest method that verifies (or a forced one), and expansion.
#include <cstdint>
#include <optional>
#include <span>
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
// The expanded data (at most sizeLimit + 1 bytes); nothing for a method this program cannot expand.
std::optional<std::vector<std::uint8_t>> unpack(std::uint8_t method, std::span<const std::uint8_t> packed,
                                                std::size_t sizeLimit);

} // namespace vextool
