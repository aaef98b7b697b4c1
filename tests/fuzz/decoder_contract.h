#pragma once
// The decoders' call contract, checked on one member's compressed data: pieces of input and rooms of
// output drawn from a seed (rooms from 1 byte up), each in a buffer of exactly its size with guard bytes
// behind it, and the result compared with one decoding in the extractor's own steps (4,096 bytes of room,
// the whole input at once). Used by the fuzzers and by the tests that keep what they found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vexfuzz {

struct ContractRun {
    std::uint32_t seed = 1;
    std::size_t roomMin = 1;
    std::size_t roomMax = 4096;
    std::size_t inputMax = 4096;
    std::size_t outputLimit = 1 << 20; // damaged data can expand a lot; compare this much
};

// Empty when the decoder (method 10 or 11) kept its contract; else what it broke.
std::string checkDecoderContract(int method, std::span<const std::uint8_t> packed, const ContractRun& run);

} // namespace vexfuzz
