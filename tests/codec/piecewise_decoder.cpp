/*
 * Runs one of two resumable decoders over a packed buffer, drawing each call's input piece and
 * output room from a seeded generator. Decoder state survives between calls in the work area,
 * reset once beforehand, while the loop tracks the input position and gathers output until
 * completion, a protocol error or the output limit.
 */
#include "piecewise_decoder.h"

#include "vexformat/decoders/decoders.h"

#include <algorithm>
#include <random>

namespace codectest {

Decoded decodePiecewise(int method, std::span<const std::uint8_t> packed, const Pieces& pieces,
                        std::size_t outputLimit) {
    const bool lzw = method == 10;
    std::vector<std::uint8_t> workArea(vex::workAreaSize(), 0xA5);
    (lzw ? vex::resetLzw : vex::resetWindow)(workArea.data());
    const vex::DecoderCall decode = lzw ? vex::decodeLzw : vex::decodeWindow;
    std::mt19937 rng(pieces.seed);
    auto pick = [&](std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
    };
    Decoded d;
    std::size_t pos = 0;
    // Room is offered in a separate buffer with guard bytes, so a write past the room shows.
    std::vector<std::uint8_t> room(pieces.roomMax + 16);
    while (d.bytes.size() <= outputLimit) {
        const std::size_t left = packed.size() - pos;
        const std::size_t offered = left == 0 ? 0 : std::min(left, pick(pieces.inputMin, pieces.inputMax));
        // Stays 1 once the input is used up, when calls offer zero bytes and can still yield
        // output. With 10 bytes packed and pos at 8, offering 2 gives 1, offering 1 gives 0.
        const int last = pos + offered == packed.size() ? 1 : 0;
        const std::size_t roomSize = pick(pieces.roomMin, pieces.roomMax);
        std::fill(room.begin(), room.end(), 0xEE);
        std::size_t consumed = offered;
        std::size_t produced = roomSize;
        const int result =
            decode(packed.data() + pos, consumed, room.data(), produced, workArea.data(), last);
        ++d.calls;
        if (consumed > offered || produced > roomSize ||
            std::any_of(room.begin() + static_cast<std::ptrdiff_t>(roomSize), room.end(),
                        [](std::uint8_t b) { return b != 0xEE; })) {
            d.protocolError = "counts beyond what was offered";
            return d;
        }
        d.bytes.insert(d.bytes.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(produced));
        pos += consumed;
        // Tested before progress, so a final call that takes and gives nothing is no error.
        if (result == vex::kDecodeComplete) {
            d.complete = true;
            return d;
        }
        if (consumed == 0 && produced == 0) {
            d.protocolError = "a call made no progress";
            return d;
        }
    }
    return d;
}

} // namespace codectest
