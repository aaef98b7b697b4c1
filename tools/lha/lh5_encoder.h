#pragma once
// The -lh5- compression method: LZ77 over an 8 KiB window (matches of 3 to 256 bytes), the literals,
// match lengths and match positions coded in blocks, each block with Huffman tables of its own. The
// stream is written most significant bit first and has no end marker: a decoder stops after the
// member's original size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lha {

inline constexpr std::size_t kLh5WindowSize = 8192;
inline constexpr std::size_t kLh5MinMatch = 3;
inline constexpr std::size_t kLh5MaxMatch = 256;

struct Lh5Settings {
    unsigned maxChain = 128;   // hash-chain entries tried per position
    unsigned lazyLimit = 16;   // a match this long is taken without looking one byte ahead
    unsigned goodLength = 8;   // past a match this long, the look-ahead search tries a quarter of the chain
    unsigned niceLength = 128; // a match this long ends the search
    std::size_t blockTokens = 16384; // literals and matches per block (at most 65535)
};

// The compressed stream of the input.
std::vector<std::uint8_t> encodeLh5(std::span<const std::uint8_t> input, const Lh5Settings& settings = {});

} // namespace lha
