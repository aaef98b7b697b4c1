#pragma once
// Code lengths and canonical codes for the Huffman tables of an -lh5- block.
#include <cstdint>
#include <span>
#include <vector>

namespace lha {

// The longest code a table of the format can describe.
inline constexpr unsigned kMaxCodeLength = 16;

// Lengths (0 for an unused symbol) of an optimal prefix code for the frequencies, no code longer than
// maxLength. Two or more used symbols give a complete code (the Kraft sum is exactly 1, as the
// decoders' table builders require); a single used symbol gets length 0 as well: the format sends it
// as "every code is this symbol" instead.
std::vector<std::uint8_t> huffmanLengths(std::span<const std::uint32_t> freq,
                                         unsigned maxLength = kMaxCodeLength);

// Canonical codes for the lengths: shorter codes first, symbols of one length in index order, codes
// written most significant bit first.
std::vector<std::uint16_t> canonicalCodes(std::span<const std::uint8_t> lengths);

} // namespace lha
