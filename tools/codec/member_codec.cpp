/*
 * Expands packed members and picks the method under which a new member is stored. The encoder side
 * tries each compressed form and runs it back through decodeMember, so a form is accepted only
 * after a full round trip. Decoding works in pieces, with the decoder's state held between calls
 * in one work area.
 */
#include "extractor/decoders/decoders.h"
#include "tools/codec/codec.h"

#include <algorithm>
#include <cstring>

namespace vex::codec {
namespace {

// Piece sizes of the self-extractor: input blocks of up to 65,024 bytes, 4,096 bytes of output room.
constexpr std::size_t kInputPiece = 65024;
constexpr std::size_t kOutputRoom = 4096;

} // namespace

std::optional<std::vector<std::uint8_t>>
decodeMember(std::uint8_t method, std::span<const std::uint8_t> packed, std::size_t sizeLimit) {
    if (method == kMethodStored) {
        return std::vector<std::uint8_t>(packed.begin(), packed.end());
    }
    ResetCall reset = nullptr;
    DecoderCall decode = nullptr;
    if (method == kMethodLzw) {
        reset = resetLzw;
        decode = decodeLzw;
    } else if (method == kMethodWindow) {
        reset = resetWindow;
        decode = decodeWindow;
    } else {
        return std::nullopt;
    }
    // This buffer carries the decoder's state from call to call, so it is reset once here and
    // never inside the loop.
    std::vector<std::uint8_t> workArea(workAreaSize());
    reset(workArea.data());
    std::vector<std::uint8_t> out;
    std::size_t pos = 0;
    for (;;) {
        // Once the input is used up, inCount is 0 and last stays 1, and the loop goes on only to
        // drain output. Of 70,000 packed bytes, the first call is offered 65,024 with last at 0.
        std::size_t inCount = std::min(kInputPiece, packed.size() - pos);
        const int last = pos + inCount == packed.size() ? 1 : 0;
        const std::size_t start = out.size();
        out.resize(start + kOutputRoom);
        std::size_t produced = kOutputRoom;
        const int done =
            decode(packed.data() + pos, inCount, out.data() + start, produced, workArea.data(), last);
        out.resize(start + produced);
        pos += inCount;
        if (done || out.size() > sizeLimit) {
            break;
        }
        if (inCount == 0 && produced == 0 && last) {
            break; // no progress is possible: the decoders never do this, but never spin
        }
    }
    // The limit is tested only after a whole piece, so the overshoot is cut here: with a limit of
    // 100 and 4,096 bytes produced, 101 remain, which still tells the caller that the data ran
    // over.
    if (out.size() > sizeLimit) {
        out.resize(sizeLimit + 1);
    }
    return out;
}

EncodedMember encodeMember(std::span<const std::uint8_t> data) {
    EncodedMember best{kMethodStored, std::vector<std::uint8_t>(data.begin(), data.end())};
    const auto consider = [&](std::uint8_t method, std::vector<std::uint8_t> bytes) {
        // Only a strictly smaller result replaces the best so far, so empty data stays stored, and
        // method 11, tried first, wins a tie with method 10.
        if (bytes.size() >= best.bytes.size()) {
            return;
        }
        const auto back = decodeMember(method, bytes, data.size());
        // The sizes must be compared first, because std::equal reads as many bytes from data as
        // back holds.
        if (!back || back->size() != data.size() || !std::equal(back->begin(), back->end(), data.begin())) {
            return;
        }
        best = {method, std::move(bytes)};
    };
    consider(kMethodWindow, encodeWindow(data));
    consider(kMethodLzw, encodeLzw(data));
    return best;
}

} // namespace vex::codec
