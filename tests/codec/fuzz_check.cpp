/*
 * Decodes the same packed bytes twice, once with default pieces and once in small seeded ones, and
 * returns the first broken rule as text.
 */
#include "fuzz_check.h"

#include "piecewise_decoder.h"

#include <algorithm>

namespace codectest {

std::string checkDamagedStream(int method, std::span<const std::uint8_t> packed, std::uint32_t seed) {
    constexpr std::size_t kLimit = 1 << 21;
    const Decoded whole = decodePiecewise(method, packed, Pieces{}, kLimit);
    Pieces small;
    small.seed = seed;
    small.inputMin = 1;
    small.inputMax = 64;
    small.roomMin = 501;
    small.roomMax = 4096;
    const Decoded pieces = decodePiecewise(method, packed, small, kLimit);
    for (const Decoded* d : {&whole, &pieces}) {
        if (!d->protocolError.empty()) {
            return d->protocolError;
        }
        // Stopping early is allowed only past kLimit, 2,097,152 bytes; a shorter result must be
        // complete.
        if (!d->complete && d->bytes.size() <= kLimit) {
            return "the decoder did not end the member";
        }
    }
    // Runs cut off by the limit may stop at different lengths, so only the common prefix is
    // compared, and lengths only when both completed.
    const std::size_t n = std::min(whole.bytes.size(), pieces.bytes.size());
    if (whole.complete && pieces.complete && whole.bytes.size() != pieces.bytes.size()) {
        return "different lengths in pieces";
    }
    if (!std::equal(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(n),
                    pieces.bytes.begin())) {
        return "different bytes in pieces";
    }
    return {};
}

} // namespace codectest
