// Method 10: dictionary codes of growing width, optionally preceded by a selector bit, expanded onto a
// string stack and passed through a run-length stage. The whole state lives in the caller's work area:
//
//   offset 0       34 bytes   LzwState (the fields below, resume point last)
//   offset 34      7,936      string stack: a string is expanded from its last byte down towards offset
//                             34, so the stackDepth bytes still to pass on lie in order just below
//                             offset 7,970 (the next one at 7,970 - stackDepth)
//   offset 7,970   15,872     prefix: signed 16-bit, indexed by code
//   offset 23,842  7,936      suffix
//   offset 31,778  7,936      usage counters
//   offset 39,714  500        history ring of "was a dictionary code" flags
//
// The work area is only touched through byte copies, so the caller need not align it. With SSE2 the
// replacement scan and the copy of plain bytes work 16 bytes at a time; they may read up to 15 bytes past
// the end of the stack or of the usage counters (still inside the work area), and the copy may write
// scratch bytes into the output room past the bytes it reports (never past the room).
#include "vexformat/decoders/decoders.h"
#include "vexformat/decoders/lzw_replacement_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vex {
namespace {

using lzw::kMaxCode;
using lzw::replacementSlot;
constexpr int kTableEntries = kMaxCode + 1;
constexpr int kStackSize = 7936;
constexpr int kHistorySize = 500;
constexpr int kModeThreshold = 375;
constexpr int kRunEscape = 0x90;

struct LzwState {
    std::uint8_t codeWidth;
    std::uint8_t flagMode;
    std::uint16_t widthLimit;
    std::uint16_t topCode;
    std::uint16_t firstByte;
    std::int16_t prevCode;
    std::int16_t code; // while a code is being read: the bits gathered so far
    std::uint16_t scanPos;
    std::uint16_t stackDepth;
    std::uint16_t dictCount;
    std::uint16_t historyPos;
    std::uint16_t runPending;
    std::uint16_t runLeft;
    std::uint16_t lastByte;
    std::uint16_t bitPos;
    std::uint16_t selector;
    std::uint16_t bitsGot;
    std::uint16_t resume;
};
static_assert(sizeof(LzwState) == 34);

constexpr std::size_t kStackOffset = sizeof(LzwState);
constexpr std::size_t kPrefixOffset = kStackOffset + kStackSize;
constexpr std::size_t kSuffixOffset = kPrefixOffset + 2 * kTableEntries;
constexpr std::size_t kUsageOffset = kSuffixOffset + kTableEntries;
constexpr std::size_t kHistoryOffset = kUsageOffset + kTableEntries;
static_assert(kHistoryOffset + kHistorySize == kWorkAreaSize);
// The 16-byte reads past the stack land in the prefix table, those past the last usage counter in the
// history ring.
static_assert(kHistorySize >= 15);

// Where an interrupted call continues.
enum Resume : std::uint16_t {
    kReadSelector = 0, // at the start of a code
    kReadBits = 1,     // inside the bits of a code
    kWriteString = 2,  // passing the stacked string (or a run) to the output
    kFinished = 3,     // the member is complete; further calls produce nothing
};

unsigned widthLimitFor(unsigned codeWidth, unsigned flagMode) {
    return (1u << codeWidth) - (flagMode ? 0 : 256);
}

int loadPrefix(const std::uint8_t* prefixBytes, std::ptrdiff_t k) {
    std::int16_t v;
    std::memcpy(&v, prefixBytes + 2 * k, 2);
    return v;
}

void storePrefix(std::uint8_t* prefixBytes, int k, int v) {
    const auto s = static_cast<std::int16_t>(v);
    std::memcpy(prefixBytes + 2 * k, &s, 2);
}

// The next 8 input bytes as a number, the first byte lowest.
std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    return v;
}

// Copies the bytes of src[0, n) that come before its first 0x90 to dst and returns how many they are.
// roomLeft is the room at dst (n <= roomLeft).
[[gnu::always_inline]] inline std::size_t copyPlainBytes(std::uint8_t* dst, const std::uint8_t* src,
                                                         std::size_t n, std::size_t roomLeft) {
#ifdef VEX_LZW_SSE2
    if (((n + 15) & ~std::size_t{15}) <= roomLeft) {
        // Whole blocks of 16: the bytes past n are scratch in the room.
        const __m128i escape = _mm_set1_epi8(static_cast<char>(kRunEscape));
        for (std::size_t off = 0;; off += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + off));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + off), v);
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escape)));
            if (hits) {
                return std::min(n, off + static_cast<std::size_t>(std::countr_zero(hits)));
            }
            if (off + 16 >= n) {
                return n;
            }
        }
    }
#else
    (void)roomLeft;
#endif
    std::size_t k = 0;
    while (k < n && src[k] != kRunEscape) {
        dst[k] = src[k];
        ++k;
    }
    return k;
}

// Expands code from its last byte down to just below end and returns where its first byte went, or
// nullptr when the prefix links do not end within the stack. k from 1 to topCode is an assigned slot;
// the walk ends at a literal (k < 0) or, in damaged data, at a code not yet assigned, which stands for
// the single byte 0xFF as a first byte too. A chain that ends visits every slot at most once, so only a
// loop of links in damaged data fills the stack.
[[gnu::always_inline]] inline std::uint8_t* expandCode(int code, unsigned topCode, std::uint8_t* workArea,
                                                       unsigned& firstByte) {
    std::uint8_t* const end = workArea + kStackOffset + kStackSize;
    std::uint8_t* const full = end - (kStackSize - 1);
    std::uint8_t* p = end;
    std::ptrdiff_t k = code;
    while (static_cast<std::size_t>(k - 1) < topCode) {
        if (p == full) {
            return nullptr;
        }
        workArea[kUsageOffset + k] = 4;
        *--p = workArea[kSuffixOffset + k];
        k = loadPrefix(workArea + kPrefixOffset, k);
    }
    if (k > 0) {
        k = -0xFF - 1;
    }
    firstByte = static_cast<unsigned>(-k - 1);
    *--p = static_cast<std::uint8_t>(firstByte);
    return p;
}

// Defines the entry "string of prevCode + firstByte of code" after code has been expanded.
struct Dictionary {
    unsigned codeWidth, flagMode, widthLimit, topCode, scanPos, dictCount, historyPos;

    [[gnu::always_inline]] void define(std::uint8_t* workArea, int code, int prevCode, unsigned firstByte) {
        std::uint8_t* const history = workArea + kHistoryOffset;
        const unsigned dictionaryCode = code > 0 ? 1 : 0;
        dictCount = (dictCount + dictionaryCode - history[historyPos]) & 0xFFFF;
        history[historyPos] = static_cast<std::uint8_t>(dictionaryCode);
        historyPos = historyPos == kHistorySize - 1 ? 0 : historyPos + 1;

        const unsigned wantedMode = dictCount < kModeThreshold ? 1 : 0;
        if (wantedMode != flagMode) {
            flagMode = wantedMode;
            widthLimit = widthLimitFor(codeWidth, flagMode);
        }
        int slot;
        if (topCode < kMaxCode) {
            slot = static_cast<int>(++topCode);
            if (topCode >= widthLimit) {
                ++codeWidth;
                widthLimit = widthLimitFor(codeWidth, flagMode);
            }
        } else {
            slot = replacementSlot(workArea + kUsageOffset, scanPos);
        }
        storePrefix(workArea + kPrefixOffset, slot, prevCode);
        workArea[kSuffixOffset + static_cast<unsigned>(slot)] = static_cast<std::uint8_t>(firstByte);
        workArea[kUsageOffset + static_cast<unsigned>(slot)] = 2;
    }

    void load(const LzwState& s) {
        codeWidth = s.codeWidth;
        flagMode = s.flagMode;
        widthLimit = s.widthLimit;
        topCode = s.topCode;
        scanPos = s.scanPos;
        dictCount = s.dictCount;
        historyPos = s.historyPos;
    }
    void save(LzwState& s) const {
        s.codeWidth = static_cast<std::uint8_t>(codeWidth);
        s.flagMode = static_cast<std::uint8_t>(flagMode);
        s.widthLimit = static_cast<std::uint16_t>(widthLimit);
        s.topCode = static_cast<std::uint16_t>(topCode);
        s.scanPos = static_cast<std::uint16_t>(scanPos);
        s.dictCount = static_cast<std::uint16_t>(dictCount);
        s.historyPos = static_cast<std::uint16_t>(historyPos);
    }
};

// How the run of whole codes below stopped.
enum class FastStop {
    kFewInput, // fewer than 8 input bytes left: the byte-wise reader takes over
    kWriter,   // the string needs the run-length stage or does not fit: the writer takes over
    kRoomFull, // a string filled the room exactly
    kEnd,      // the end code, or a loop of links: the member is complete
};

// The common case, whole codes while 8 input bytes are at hand: read a code from a 64-bit window,
// expand it, define the entry and copy the string when it holds no 0x90 and fits the room with its
// 16-byte blocks. Works on local copies of the state so that the table stores do not force it back to
// memory. Starts and ends at the beginning of a code (resume kReadSelector), except that kWriter leaves
// the string on the stack and kEnd leaves the state as it is.
FastStop decodeWholeCodes(LzwState& s, std::uint8_t* workArea, const std::uint8_t*& inPos,
                          const std::uint8_t* inEnd, std::uint8_t*& outPos, std::uint8_t* const outEnd) {
    Dictionary d;
    d.load(s);
    unsigned bitPos = s.bitPos;
    int prevCode = s.prevCode;
    unsigned lastByte = s.lastByte;
    unsigned firstByte = s.firstByte;
    int code = s.code;
    unsigned selector = s.selector;
    const bool runPending = s.runPending != 0; // only the writer changes it
    std::size_t depth = 0;
    const std::uint8_t* ip = inPos;
    std::uint8_t* op = outPos;
    std::uint8_t* const stackEnd = workArea + kStackOffset + kStackSize;
    FastStop stop = FastStop::kFewInput;
    while (inEnd - ip >= 8) {
        // The selector and the widest code (14 bits) behind up to 7 used bits.
        const std::uint64_t x = load64(ip) >> bitPos;
        unsigned used;
        if (d.flagMode) {
            selector = static_cast<unsigned>(x & 1);
            const unsigned width = selector ? d.codeWidth : 8;
            const int v = static_cast<int>((x >> 1) & ((1u << width) - 1));
            code = selector ? v : -v - 1;
            used = 1 + width;
        } else {
            code = static_cast<int>(x & ((1u << d.codeWidth) - 1)) - 256;
            used = d.codeWidth;
        }
        const unsigned bits = bitPos + used;
        ip += bits >> 3;
        bitPos = bits & 7;
        if (code == 0) {
            stop = FastStop::kEnd;
            break;
        }
        const std::uint8_t* const str = expandCode(code, d.topCode, workArea, firstByte);
        if (!str) {
            stop = FastStop::kEnd;
            break;
        }
        depth = static_cast<std::size_t>(stackEnd - str);
        if (prevCode != 0) {
            d.define(workArea, code, prevCode, firstByte);
        }
        prevCode = code;
        const auto roomLeft = static_cast<std::size_t>(outEnd - op);
        if (runPending || ((depth + 15) & ~std::size_t{15}) > roomLeft) {
            stop = FastStop::kWriter;
            break;
        }
        const std::size_t n = copyPlainBytes(op, str, depth, roomLeft);
        op += n;
        if (n) {
            lastByte = str[n - 1];
        }
        if (n != depth) {
            depth -= n;
            stop = FastStop::kWriter;
            break;
        }
        depth = 0;
        if (op == outEnd) {
            stop = FastStop::kRoomFull;
            break;
        }
    }
    d.save(s);
    s.bitPos = static_cast<std::uint16_t>(bitPos);
    s.prevCode = static_cast<std::int16_t>(prevCode);
    s.lastByte = static_cast<std::uint16_t>(lastByte);
    s.firstByte = static_cast<std::uint16_t>(firstByte);
    s.code = static_cast<std::int16_t>(code);
    s.selector = static_cast<std::uint16_t>(selector);
    s.stackDepth = static_cast<std::uint16_t>(depth);
    inPos = ip;
    outPos = op;
    return stop;
}

} // namespace

void resetLzw(std::uint8_t* workArea) {
    LzwState s{};
    s.codeWidth = 1;
    s.widthLimit = 2;
    s.flagMode = 1;
    s.scanPos = 1;
    // A run before any plain byte repeats the byte 0 (the value is otherwise left open).
    s.lastByte = 0;
    s.resume = kReadSelector;
    std::memcpy(workArea, &s, sizeof s);
    std::memset(workArea + kHistoryOffset, 0, kHistorySize);
}

int decodeLzw(const std::uint8_t* input, std::size_t& inputCount, std::uint8_t* output,
              std::size_t& outputCount, std::uint8_t* workArea, int lastBlock) {
    LzwState s;
    std::memcpy(&s, workArea, sizeof s);
    std::uint8_t* const stackEnd = workArea + kStackOffset + kStackSize;
    const std::size_t inAvail = inputCount;
    const std::size_t room = outputCount;
    std::size_t in = 0;
    std::size_t out = 0;
    int result = kDecodeMore;

    for (;;) {
        switch (s.resume) {
        case kReadSelector: {
            const std::uint8_t* ip = input + in;
            std::uint8_t* op = output + out;
            const FastStop stop = decodeWholeCodes(s, workArea, ip, input + inAvail, op, output + room);
            in = static_cast<std::size_t>(ip - input);
            out = static_cast<std::size_t>(op - output);
            if (stop == FastStop::kEnd) {
                // End code (the rest of the input belongs to the member), or a loop of links.
                in = inAvail;
                result = kDecodeComplete;
                goto done;
            }
            if (stop == FastStop::kRoomFull) {
                goto done;
            }
            if (stop == FastStop::kWriter) {
                s.resume = kWriteString;
                break;
            }
        }
            // Fewer than 8 input bytes: read the code bit by bit, resumably.
            if (s.flagMode) {
                if (in == inAvail) {
                    goto needInput;
                }
                s.selector = (input[in] >> s.bitPos) & 1;
                if (++s.bitPos == 8) {
                    s.bitPos = 0;
                    ++in;
                }
            }
            s.bitsGot = 0;
            s.code = 0;
            s.resume = kReadBits;
            [[fallthrough]];
        case kReadBits: {
            const int width = s.flagMode && !s.selector ? 8 : s.codeWidth;
            int v = s.code;
            while (s.bitsGot < width) {
                if (in == inAvail) {
                    s.code = static_cast<std::int16_t>(v);
                    goto needInput;
                }
                const int take = std::min(8 - s.bitPos, width - s.bitsGot);
                v |= ((input[in] >> s.bitPos) & ((1 << take) - 1)) << s.bitsGot;
                s.bitsGot = static_cast<std::uint16_t>(s.bitsGot + take);
                s.bitPos = static_cast<std::uint16_t>(s.bitPos + take);
                if (s.bitPos == 8) {
                    s.bitPos = 0;
                    ++in;
                }
            }
            if (!s.flagMode) {
                v -= 256;
            } else if (!s.selector) {
                v = -v - 1;
            }
            s.code = static_cast<std::int16_t>(v);
            if (s.code == 0) {
                in = inAvail;
                result = kDecodeComplete;
                goto done;
            }
            unsigned firstByte = 0;
            const std::uint8_t* const str = expandCode(s.code, s.topCode, workArea, firstByte);
            if (!str) {
                in = inAvail;
                result = kDecodeComplete;
                goto done;
            }
            s.firstByte = static_cast<std::uint16_t>(firstByte);
            s.stackDepth = static_cast<std::uint16_t>(stackEnd - str);
            if (s.prevCode != 0) {
                Dictionary d;
                d.load(s);
                d.define(workArea, s.code, s.prevCode, firstByte);
                d.save(s);
            }
            s.prevCode = s.code;
            s.resume = kWriteString;
        }
            [[fallthrough]];
        case kWriteString:
            // The run-length stage over the stacked string, resumable after every output byte.
            for (;;) {
                if (s.runLeft) {
                    const std::size_t n = std::min<std::size_t>(s.runLeft, room - out);
                    std::memset(output + out, s.lastByte, n);
                    out += n;
                    s.runLeft = static_cast<std::uint16_t>(s.runLeft - n);
                    if (s.runLeft) {
                        goto done;
                    }
                }
                if (!s.stackDepth) {
                    break;
                }
                if (out == room) {
                    goto done;
                }
                const std::uint8_t* const next = stackEnd - s.stackDepth;
                if (s.runPending) {
                    s.runPending = 0;
                    if (*next == 0) {
                        output[out++] = kRunEscape;
                    } else {
                        s.runLeft = static_cast<std::uint16_t>(*next - 1);
                    }
                    --s.stackDepth;
                    continue;
                }
                // Plain bytes go straight out, as far as the room goes; a 0x90 starts a run.
                const std::size_t n = copyPlainBytes(
                    output + out, next, std::min<std::size_t>(s.stackDepth, room - out), room - out);
                if (n) {
                    out += n;
                    s.stackDepth = static_cast<std::uint16_t>(s.stackDepth - n);
                    s.lastByte = next[n - 1];
                } else {
                    // next[0] is 0x90: the copy stops only there or at the end of the room, and out < room.
                    s.runPending = 1;
                    --s.stackDepth;
                }
            }
            s.resume = kReadSelector;
            if (out == room) {
                goto done;
            }
            break;
        default:
            // Complete already, or a work area that was not reset for this method: end rather than guess.
            in = inAvail;
            result = kDecodeComplete;
            goto done;
        }
    }

needInput:
    in = inAvail;
    if (lastBlock) {
        result = kDecodeComplete;
    }
done:
    if (result == kDecodeComplete) {
        s.resume = kFinished;
    }
    std::memcpy(workArea, &s, sizeof s);
    inputCount = in;
    outputCount = out;
    return result;
}

} // namespace vex
