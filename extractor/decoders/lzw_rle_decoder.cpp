// Method 10: dictionary codes of growing width, optionally preceded by a selector bit, expanded onto a
// string stack and passed through a run-length stage. The whole state lives in the caller's work area:
//
//   offset 0       34 bytes   LzwState (the fields below, resume point last)
//   offset 34      7,936      string stack
//   offset 7,970   15,872     prefix: signed 16-bit, indexed by code
//   offset 23,842  7,936      suffix
//   offset 31,778  7,936      usage counters
//   offset 39,714  500        history ring of "was a dictionary code" flags
//
// The work area is only touched through byte copies, so the caller need not align it.
#include "extractor/decoders/decoders.h"

#include <algorithm>
#include <cstring>

namespace vex {
namespace {

constexpr int kMaxCode = 7935;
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

// Where an interrupted call continues.
enum Resume : std::uint16_t {
    kReadSelector = 0, // at the start of a code
    kReadBits = 1,     // inside the bits of a code
    kWriteString = 2,  // passing the stacked string (or a run) to the output
    kFinished = 3,     // the member is complete; further calls produce nothing
};

std::uint16_t widthLimitFor(int codeWidth, int flagMode) {
    return static_cast<std::uint16_t>((1 << codeWidth) - (flagMode ? 0 : 256));
}

class LzwTables {
public:
    explicit LzwTables(std::uint8_t* workArea)
        : stack(workArea + kStackOffset), prefixBytes_(workArea + kPrefixOffset),
          suffix(workArea + kSuffixOffset), usage(workArea + kUsageOffset),
          history(workArea + kHistoryOffset) {}

    int prefix(int k) const {
        std::int16_t v;
        std::memcpy(&v, prefixBytes_ + 2 * k, 2);
        return v;
    }
    void setPrefix(int k, int v) {
        const auto s = static_cast<std::int16_t>(v);
        std::memcpy(prefixBytes_ + 2 * k, &s, 2);
    }

    std::uint8_t* stack;

private:
    std::uint8_t* prefixBytes_;

public:
    std::uint8_t* suffix;
    std::uint8_t* usage;
    std::uint8_t* history;
};

// Expands `code` onto the stack (last byte at the bottom, first byte on top) and sets firstByte. Returns
// false when the prefix chain does not end within the stack: only a loop of links in damaged data does
// that, since a chain that ends visits every slot at most once.
bool expandCode(LzwState& s, LzwTables& t) {
    int k = s.code;
    int depth = 0;
    std::uint8_t* const stack = t.stack;
    const unsigned top = s.topCode;
    // k from 1 to topCode is an assigned slot; the walk ends at a literal (k < 0) or, in damaged data, at
    // a code not yet assigned, which stands for the single byte 0xFF as a first byte too.
    while (static_cast<unsigned>(k - 1) < top) {
        if (depth == kStackSize - 1) {
            return false;
        }
        t.usage[k] = 4;
        stack[depth++] = t.suffix[k];
        k = t.prefix(k);
    }
    if (k > 0) {
        k = -0xFF - 1;
    }
    const auto first = static_cast<std::uint8_t>(-k - 1);
    stack[depth++] = first;
    s.firstByte = first;
    s.stackDepth = static_cast<std::uint16_t>(depth);
    return true;
}

// Slot for the next entry once the dictionary is full: the first slot, from scanPos + 1 round to scanPos,
// whose usage is below all seen before; every visited counter drops by one and the scan stops early at
// a counter that reaches 0.
int replacementSlot(LzwState& s, LzwTables& t) {
    std::uint8_t* const usage = t.usage;
    const int stop = s.scanPos;
    int best = 257;
    int slot = 1;
    int i = stop;
    do {
        i = i == kMaxCode ? 1 : i + 1;
        const int u = usage[i];
        const bool lower = u < best;
        best = lower ? u : best;
        slot = lower ? i : slot;
        usage[i] = static_cast<std::uint8_t>(u - 1);
        if (u == 1) {
            break;
        }
    } while (i != stop);
    s.scanPos = static_cast<std::uint16_t>(i);
    return slot;
}

// Defines the entry "string of prevCode + firstByte of code" after code has been expanded.
void defineEntry(LzwState& s, LzwTables& t) {
    const int dictionaryCode = s.code > 0 ? 1 : 0;
    s.dictCount = static_cast<std::uint16_t>(s.dictCount + dictionaryCode - t.history[s.historyPos]);
    t.history[s.historyPos] = static_cast<std::uint8_t>(dictionaryCode);
    s.historyPos = static_cast<std::uint16_t>(s.historyPos == kHistorySize - 1 ? 0 : s.historyPos + 1);

    const int wantedMode = s.dictCount < kModeThreshold ? 1 : 0;
    if (wantedMode != s.flagMode) {
        s.flagMode = static_cast<std::uint8_t>(wantedMode);
        s.widthLimit = widthLimitFor(s.codeWidth, s.flagMode);
    }

    int slot;
    if (s.topCode < kMaxCode) {
        slot = ++s.topCode;
        if (s.topCode >= s.widthLimit) {
            ++s.codeWidth;
            s.widthLimit = widthLimitFor(s.codeWidth, s.flagMode);
        }
    } else {
        slot = replacementSlot(s, t);
    }
    t.setPrefix(slot, s.prevCode);
    t.suffix[slot] = static_cast<std::uint8_t>(s.firstByte);
    t.usage[slot] = 2;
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
    LzwTables t(workArea);
    const std::size_t inAvail = inputCount;
    const std::size_t room = outputCount;
    std::size_t in = 0;
    std::size_t out = 0;
    int result = kDecodeMore;

    for (;;) {
        switch (s.resume) {
        case kReadSelector:
            if (inAvail - in >= 4) {
                // The selector and the widest code (14 bits) behind up to 7 used bits fit in 32 bits.
                std::uint32_t x = static_cast<std::uint32_t>(input[in]) |
                                  (std::uint32_t{input[in + 1]} << 8) | (std::uint32_t{input[in + 2]} << 16) |
                                  (std::uint32_t{input[in + 3]} << 24);
                x >>= s.bitPos;
                int used;
                int v;
                if (s.flagMode) {
                    s.selector = x & 1;
                    const int width = s.selector ? s.codeWidth : 8;
                    v = static_cast<int>((x >> 1) & ((1u << width) - 1));
                    v = s.selector ? v : -v - 1;
                    used = 1 + width;
                } else {
                    v = static_cast<int>(x & ((1u << s.codeWidth) - 1)) - 256;
                    used = s.codeWidth;
                }
                const int bits = s.bitPos + used;
                in += static_cast<std::size_t>(bits >> 3);
                s.bitPos = static_cast<std::uint16_t>(bits & 7);
                s.code = static_cast<std::int16_t>(v);
                goto haveCode;
            }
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
        }
        haveCode:
            if (s.code == 0) {
                // End code: the member is complete and the rest of the input belongs to it.
                in = inAvail;
                result = kDecodeComplete;
                goto done;
            }
            if (!expandCode(s, t)) {
                in = inAvail;
                result = kDecodeComplete;
                goto done;
            }
            // The new entry needs only firstByte and the codes, so it is made before the string is
            // written; the stack already holds this code's bytes.
            if (s.prevCode != 0) {
                defineEntry(s, t);
            }
            s.prevCode = s.code;
            s.resume = kWriteString;
            [[fallthrough]];
        case kWriteString:
            if (!s.runLeft && !s.runPending && room - out >= s.stackDepth) {
                // Plain bytes go straight out; the run-length stage below takes over at a 0x90.
                const std::uint8_t* const stack = t.stack;
                std::size_t depth = s.stackDepth;
                std::uint8_t* to = output + out;
                while (depth && stack[depth - 1] != kRunEscape) {
                    *to++ = stack[--depth];
                }
                if (to != output + out) {
                    s.lastByte = to[-1];
                }
                out = static_cast<std::size_t>(to - output);
                s.stackDepth = static_cast<std::uint16_t>(depth);
            }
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
                const std::uint8_t b = t.stack[--s.stackDepth];
                if (s.runPending) {
                    s.runPending = 0;
                    if (b == 0) {
                        output[out++] = kRunEscape;
                    } else {
                        s.runLeft = static_cast<std::uint16_t>(b - 1);
                    }
                } else if (b == kRunEscape) {
                    s.runPending = 1;
                } else {
                    output[out++] = b;
                    s.lastByte = b;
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
