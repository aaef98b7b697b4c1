#pragma once
// Drives a decoder the way the extractor does, but with input pieces and output room drawn at random
// from a seeded generator, and checks the call protocol on every call (counts within what was offered,
// progress on every call).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codectest {

struct Pieces {
    std::uint32_t seed = 1;
    std::size_t inputMin = 1, inputMax = 65024; // bytes offered per call
    std::size_t roomMin = 4096, roomMax = 4096; // output room per call
};

struct Decoded {
    std::vector<std::uint8_t> bytes;
    bool complete = false;     // the decoder said the member is complete
    std::string protocolError; // empty when every call kept the protocol
    std::size_t calls = 0;
};

// method 10 or 11; stops after outputLimit bytes (a damaged stream may expand a lot).
Decoded decodePiecewise(int method, std::span<const std::uint8_t> packed, const Pieces& pieces,
                        std::size_t outputLimit = 1 << 24);

} // namespace codectest
