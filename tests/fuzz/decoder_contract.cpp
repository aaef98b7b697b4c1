/*
 * Decodes the same compressed data twice and compares the results. The first decoding offers all
 * remaining input with a steady 4,096 bytes of room; the second draws both sizes from the seeded
 * generator. Both go through one driving loop, which carries the work area from call to call,
 * checks the counts and guard bytes after each call and stops at completion, an error or the
 * output limit. Damaged data that never completes is acceptable as long as both decodings agree on
 * the bytes they share.
 */
#include "decoder_contract.h"

#include "vexformat/decoders/decoders.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace vexfuzz {

namespace {

constexpr std::size_t kGuard = 64;
constexpr std::uint8_t kGuardByte = 0xEE;
// The room that always lets a call go on (the longest match is shorter).
constexpr std::size_t kSureRoom = 501;

// When the output limit ends the decoding, complete stays false and error stays empty.
struct Outcome {
    std::vector<std::uint8_t> bytes;
    bool complete = false;
    std::string error;
};

// Drives one decoding. room(call) and piece(call) give the output room and the largest input piece.
template <typename RoomFn, typename PieceFn>
Outcome drive(int method, std::span<const std::uint8_t> packed, std::size_t outputLimit, RoomFn room,
              PieceFn piece) {
    const bool lzw = method == 10;
    // Exactly the work area's size, so a touch past it shows under the address sanitizer.
    std::unique_ptr<std::uint8_t[]> workArea(new std::uint8_t[vex::workAreaSize()]);
    // Filled with a non-zero pattern before the reset, so a decoder cannot lean on memory that
    // merely happens to be zero.
    std::fill_n(workArea.get(), vex::workAreaSize(), 0xA5);
    (lzw ? vex::resetLzw : vex::resetWindow)(workArea.get());
    const vex::DecoderCall decode = lzw ? vex::decodeLzw : vex::decodeWindow;

    Outcome o;
    std::size_t pos = 0;
    int idleCalls = 0;
    bool lastIdle = false;
    // The limit is checked between calls, so the output can exceed it by up to one call's room.
    for (std::size_t call = 0; o.bytes.size() <= outputLimit; ++call) {
        const std::size_t left = packed.size() - pos;
        // At least one byte is offered while any is left, and none once the input is used up; last
        // is then still 1.
        const std::size_t offered = std::min(left, std::max<std::size_t>(1, piece(call)));
        const int last = pos + offered == packed.size() ? 1 : 0;
        // After a call that could not go on, the next one gets room enough for any match.
        const std::size_t roomSize = lastIdle ? std::max(kSureRoom, room(call)) : room(call);

        std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[offered + 1]);
        std::copy_n(packed.data() + pos, offered, in.get());
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[roomSize + kGuard]);
        std::fill_n(out.get(), roomSize + kGuard, kGuardByte);

        std::size_t consumed = offered;
        std::size_t produced = roomSize;
        const int result = decode(in.get(), consumed, out.get(), produced, workArea.get(), last);
        // These checks come before the counts are used: a larger produced would copy guard bytes
        // into the result, and a larger consumed would push pos past the input.
        if (consumed > offered || produced > roomSize) {
            o.error = "counts beyond what was offered";
            return o;
        }
        if (std::any_of(out.get() + roomSize, out.get() + roomSize + kGuard,
                        [](std::uint8_t b) { return b != kGuardByte; })) {
            o.error = "wrote past its output room of " + std::to_string(roomSize) + " bytes";
            return o;
        }
        o.bytes.insert(o.bytes.end(), out.get(), out.get() + produced);
        pos += consumed;
        if (result == vex::kDecodeComplete) {
            o.complete = true;
            // A further call produces nothing and answers complete again.
            std::uint8_t spare[16];
            std::size_t none = 0;
            std::size_t room2 = sizeof spare;
            // With no input and 16 bytes of room, the finished decoder must still answer complete
            // and set the room count to 0.
            if (decode(spare, none, spare, room2, workArea.get(), 1) != vex::kDecodeComplete || room2 != 0) {
                o.error = "a call after the end produced bytes";
            }
            return o;
        }
        lastIdle = consumed == 0 && produced == 0;
        // An idle call is excused when its room was under 501 bytes. With a room of 10 and then
        // 501 or more, the first idle call is not counted, the next two are tolerated and the one
        // after is the error.
        if (lastIdle && roomSize >= kSureRoom && ++idleCalls > 2) {
            o.error = "calls with room and input made no progress";
            return o;
        }
        if (!lastIdle)
            idleCalls = 0;
    }
    return o;
}

} // namespace

std::string checkDecoderContract(int method, std::span<const std::uint8_t> packed, const ContractRun& run) {
    const Outcome reference = drive(
        method, packed, run.outputLimit, [](std::size_t) { return std::size_t{4096}; },
        [&](std::size_t) { return packed.size(); });
    if (!reference.error.empty())
        return "in one piece: " + reference.error;

    // Seeded from the run, so the same seed and data repeat the same sequence of sizes.
    std::mt19937 rng(run.seed);
    auto pick = [&](std::size_t lo, std::size_t hi) {
        // The distribution requires lo <= hi, so an upper bound below lo is raised to it: an
        // inputMax of 0 gives pieces of 1 byte.
        return std::uniform_int_distribution<std::size_t>(lo, std::max(lo, hi))(rng);
    };
    const Outcome pieces = drive(
        method, packed, run.outputLimit, [&](std::size_t) { return pick(run.roomMin, run.roomMax); },
        [&](std::size_t) { return pick(1, run.inputMax); });
    if (!pieces.error.empty())
        return "in pieces: " + pieces.error;

    // The two decodings may pass the limit by different amounts. With a limit of 100, one may hold
    // 4,096 bytes and the other 130; then only the first 130 are compared.
    const std::size_t common = std::min(reference.bytes.size(), pieces.bytes.size());
    if (!std::equal(reference.bytes.begin(), reference.bytes.begin() + static_cast<std::ptrdiff_t>(common),
                    pieces.bytes.begin()))
        return "pieces gave other bytes than one piece";
    // Lengths are comparable only if both reached the end of the data.
    if (reference.complete && pieces.complete && reference.bytes.size() != pieces.bytes.size())
        return "pieces gave another length than one piece";
    return {};
}

} // namespace vexfuzz
