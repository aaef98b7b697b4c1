/*
 * Picks the smallest encoding of a member that can be shown to expand back to the same bytes, and
 * drives the decoders that expand it. encodeMember passes each encoder's result through
 * decodeMember, which wraps decodeStream with an in-memory source and a capped sink. decodeStream
 * pulls packed blocks, lets the decoder fill an output buffer and hands that on in pieces. A
 * decoder's state lives in a work area that is reset once and then kept across the calls for one
 * member.
 */
#include "vexformat/decoders/decoders.h"
#include "vexformat/decoders/method_decoders.h"
#include "vexformat/encoders/codec.h"

#include <algorithm>
#include <cstring>

namespace vex::codec {
namespace {

// Piece sizes of the self-extractor: input blocks of up to 65,024 bytes, 4,096 bytes of output room.
constexpr std::size_t kInputPiece = 65024;
constexpr std::size_t kOutputRoom = 4096;
// Expanded bytes are handed on in pieces of this size.
constexpr std::size_t kOutputPiece = 65536;

// A sink that keeps what it is given, up to a limit.
class LimitedVectorSink : public ByteSink {
public:
    explicit LimitedVectorSink(std::size_t limit) : limit_(limit) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        // The inner min keeps the subtraction from wrapping once the vector is full. With limit 10
        // and 8 bytes held, 5 offered bytes give take = 2. The rest is dropped and still reported
        // as success, so the coder sees no write error.
        const std::size_t take = std::min(bytes.size(), limit_ - std::min(limit_, bytes_.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        return true;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::size_t limit_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace

std::ptrdiff_t SpanSource::get(std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min(buffer.size(), data_.size());
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (n > 0) {
        std::memcpy(buffer.data(), data_.data(), n);
    }
    data_ = data_.subspan(n);
    return static_cast<std::ptrdiff_t>(n);
}

std::optional<DecodeOutcome> decodeStream(std::uint8_t method, ByteSource& packed, ByteSink& out,
                                          std::size_t sizeLimit) {
    // One byte past the limit lets a caller tell output that is too long from output that fits:
    // with limit 100, a result of 101 bytes is too long. The largest size_t stays as it is, since
    // adding 1 would wrap to 0.
    const std::size_t stopAfter =
        sizeLimit == std::numeric_limits<std::size_t>::max() ? sizeLimit : sizeLimit + 1;
    DecodeOutcome outcome;
    std::vector<std::uint8_t> in(kInputPiece);
    const MethodDecoder decoder = decoderFor(method);
    if (decoder.kind == MethodKind::Unsupported) {
        return std::nullopt;
    }
    if (decoder.kind == MethodKind::Stored) {
        for (;;) {
            const std::ptrdiff_t n = packed.get(in);
            if (n < 0) {
                outcome.result = StreamResult::ReadError;
                return outcome;
            }
            const std::size_t take = std::min(static_cast<std::size_t>(n), stopAfter - outcome.produced);
            // Zero means either the end of the input or that stopAfter has been reached.
            if (take == 0) {
                return outcome;
            }
            if (!out.put(std::span<const std::uint8_t>(in.data(), take))) {
                outcome.result = StreamResult::WriteError;
                return outcome;
            }
            outcome.produced += take;
        }
    }
    std::vector<std::uint8_t> workArea(workAreaSize());
    decoder.reset(workArea.data());
    std::vector<std::uint8_t> buf(kOutputPiece);
    std::size_t fill = 0;
    std::size_t inStart = 0, inEnd = 0; // unread input in in[inStart, inEnd)
    bool last = false;
    bool done = false;
    // Buffered bytes count towards the limit, so what has been handed on stays below stopAfter
    // inside the loop. One decode call can overshoot by up to 4,095 bytes, which are cut off after
    // the loop.
    while (!done && outcome.produced + fill < stopAfter) {
        if (inStart == inEnd && !last) {
            const std::ptrdiff_t n = packed.get(in);
            if (n < 0) {
                outcome.result = StreamResult::ReadError;
                return outcome;
            }
            inStart = 0;
            inEnd = static_cast<std::size_t>(n);
            last = n == 0;
        }
        // Flushing here guarantees the full kOutputRoom that the decode call below promises the
        // decoder.
        if (buf.size() - fill < kOutputRoom) {
            if (!out.put(std::span<const std::uint8_t>(buf.data(), fill))) {
                outcome.result = StreamResult::WriteError;
                return outcome;
            }
            outcome.produced += fill;
            fill = 0;
        }
        // Both counts go in as what is available and come back as what was consumed and written.
        std::size_t inCount = inEnd - inStart;
        std::size_t produced = kOutputRoom;
        // Input is offered in whole pieces; "last" is known only once a read has found the end, which a
        // decoder that still holds bits of its final byte sees as an empty last block.
        done = decoder.decode(in.data() + inStart, inCount, buf.data() + fill, produced, workArea.data(),
                              last ? 1 : 0) == kDecodeComplete;
        inStart += inCount;
        fill += produced;
        if (!done && last && inCount == 0 && produced == 0) {
            break; // no progress is possible: the decoders never do this, but never spin
        }
    }
    const std::size_t take = std::min(fill, stopAfter - outcome.produced);
    if (!out.put(std::span<const std::uint8_t>(buf.data(), take))) {
        outcome.result = StreamResult::WriteError;
        return outcome;
    }
    outcome.produced += take;
    return outcome;
}

std::optional<std::vector<std::uint8_t>>
decodeMember(std::uint8_t method, std::span<const std::uint8_t> packed, std::size_t sizeLimit) {
    SpanSource in(packed);
    LimitedVectorSink out(sizeLimit == std::numeric_limits<std::size_t>::max() ? sizeLimit : sizeLimit + 1);
    // Source and sink here cannot fail, so only an unsupported method needs checking.
    if (!decodeStream(method, in, out, sizeLimit)) {
        return std::nullopt;
    }
    return std::move(out.bytes());
}

EncodedMember encodeMember(std::span<const std::uint8_t> data) {
    EncodedMember best{kMethodStored, std::vector<std::uint8_t>(data.begin(), data.end())};
    const auto consider = [&](std::uint8_t method, std::vector<std::uint8_t> bytes) {
        // A tie keeps the earlier choice, so stored wins over an encoding of equal size, and empty
        // data stays stored.
        if (bytes.size() >= best.bytes.size()) {
            return;
        }
        const auto back = decodeMember(method, bytes, data.size());
        // The sizes are compared first because std::equal reads as many bytes of data as back
        // holds.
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
