#pragma once
// The two resumable decoders of the self-extractor: method 10 (dictionary coding with a run-length stage)
// and method 11 (sliding window with a code tree). They know nothing of headers or files: the caller feeds
// pieces of a member's compressed data and offers room in its output buffer, call after call, until the
// result is kDecodeComplete. Everything a decoder keeps between calls lives in the caller's work area, so a
// call may stop after any input byte and after any output byte and the next call continues exactly there.
//
// Call protocol (the same for both methods):
//   - before the first call of a member, call the method's reset on the work area;
//   - input/inputCount: the unread compressed bytes; on return inputCount holds the bytes consumed.
//     Bytes not consumed must be offered again, first, in the next call (a decoder that stops because the
//     output room is used up may leave part of its input unread, including a byte it has begun to read);
//   - output/outputCount: the room for expanded bytes (the extractor offers 501 to 4,096); on return
//     outputCount holds the bytes produced. The room past them may hold scratch bytes after the call
//     (method 10 copies strings in blocks of 16 bytes while they fit the room);
//   - lastBlock: 1 when no compressed byte of this member follows this input. A decoder that runs out of
//     input with lastBlock 1 ends the member with what it has produced (result kDecodeComplete);
//   - result: kDecodeComplete (1) when the member is complete, kDecodeMore (0) when the caller must call
//     again (with more input, or with fresh output room, or both). When the end code is read the decoder
//     reports all of its input as consumed.
// A decoder never reads or writes anything but the input piece, the output room and the work area, and no
// input makes it read or write out of bounds or loop: damaged data gives wrong bytes (or an early end),
// which the caller's CRC check catches. A call after the member is complete produces nothing and answers
// kDecodeComplete again.
//
// How damage ends a member (with the bytes produced so far):
//   method 10: a chain of prefix links that does not end within the 7,936-byte string stack (a loop);
//              a link to a code not yet assigned stands for the byte 0xFF, like such a code itself;
//              a run count before any plain byte repeats the byte 0;
//   method 11: N below 2 or above 629, or an entry width outside 1 to 16 (at once, nothing produced);
//              within a symbol: a link to entry N - 1, more than N bits (a loop of links), a symbol
//              above 509.
//
// The work area is a plain block of workAreaSize() bytes with no alignment requirement; the decoders only
// touch it through byte copies. One work area serves both methods (reset says which is in use).
#include <cstddef>
#include <cstdint>

namespace vex {

inline constexpr std::size_t kWorkAreaSize = 40214;
inline constexpr int kDecodeMore = 0;
inline constexpr int kDecodeComplete = 1;

// Bytes the caller allocates once for the work area: 40,214.
std::size_t workAreaSize();

// Method 10.
void resetLzw(std::uint8_t* workArea);
int decodeLzw(const std::uint8_t* input, std::size_t& inputCount, std::uint8_t* output,
              std::size_t& outputCount, std::uint8_t* workArea, int lastBlock);

// Method 11.
void resetWindow(std::uint8_t* workArea);
int decodeWindow(const std::uint8_t* input, std::size_t& inputCount, std::uint8_t* output,
                 std::size_t& outputCount, std::uint8_t* workArea, int lastBlock);

// The decoder call as a type, so a caller can pick the pair for a method once.
using ResetCall = void (*)(std::uint8_t* workArea);
using DecoderCall = int (*)(const std::uint8_t* input, std::size_t& inputCount, std::uint8_t* output,
                            std::size_t& outputCount, std::uint8_t* workArea, int lastBlock);

} // namespace vex
