// Method 11: a code tree sent at the start of the member, then literals, an end symbol and matches into
// the last 8,192 bytes (which start as spaces). The state lives in the caller's work area:
//
//   offset 0        WindowState
//   offset 64       window: the last 8,192 bytes produced before this call (a ring)
//   offset 8,256    tree: up to 629 entries of 16 bits
//   offset 9,514    symbol table: 4,096 entries of 16 bits, the symbol that the next 12 bits begin with
//                   and its code length, built once the tree is read
//
// The tree is walked one bit per step wherever the input is short or a code is longer than 12 bits; the
// table gives the same symbols in one step when 12 bits are at hand. Both refuse the same damage (links
// out of range, too long a walk, symbols above 509), so any split of the input gives the same bytes.
#include "vexformat/decoders/decoders.h"
#include "vexformat/decoders/window_distance_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vex {
namespace {

constexpr int kMaxEntries = 629;
constexpr int kMaxSymbol = 509;
constexpr int kEndSymbol = 256;
constexpr int kWindowSize = 8192;
constexpr int kWindowMask = kWindowSize - 1;
constexpr int kStartPosition = 60;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

struct WindowState {
    std::uint64_t bitBuf;    // pending input bits, next bit in bit 0
    std::uint8_t stage;      // where an interrupted call continues
    std::uint8_t bitCount;   // valid bits in bitBuf
    std::uint8_t entryWidth; // W
    std::uint8_t unused;
    std::uint16_t entryCount;  // N
    std::uint16_t entriesRead; // tree entries read so far
    std::uint16_t position;    // 60 + bytes produced so far, saturating
    std::uint16_t windowHead;  // ring slot of the next byte to append (the oldest byte)
    std::uint16_t treePos;     // pair reached within the current symbol
    std::uint16_t walkBits;    // bits read within the current symbol
    std::uint16_t matchLength; // pending match
    std::uint16_t distUpper;   // upper part of the pending distance
};

constexpr std::size_t kStateSize = 64;
static_assert(sizeof(WindowState) <= kStateSize);
constexpr std::size_t kWindowOffset = kStateSize;
constexpr std::size_t kTreeOffset = kWindowOffset + kWindowSize;
constexpr std::size_t kTableOffset = kTreeOffset + 2 * kMaxEntries;
static_assert(kTableOffset + 2 * kTableSize <= kWorkAreaSize);

enum Stage : std::uint8_t {
    kCountLow,      // reading N
    kWidth,         // reading W
    kTreeEntries,   // reading the N tree entries
    kSymbol,        // at or inside a symbol
    kMatchDistance, // a match length is known; its upper distance part follows
    kDistanceLow,   // the lower distance part follows
    kFinished,      // the member is complete
};

// Table entry: symbol in bits 0-9, code length in bits 10-13; kSlowWalk means "walk the tree".
constexpr std::uint16_t kSlowWalk = 0xFFFF;

struct UpperTables {
    std::array<std::uint8_t, 64> length{};
    std::array<std::uint8_t, 256> symbol{}; // by the next 8 bits, first bit in bit 0
};

constexpr UpperTables makeUpperTables() {
    UpperTables t;
    for (int s = 0; s < 64; ++s) {
        int len = 0;
        int bits = 0;
        for (const char* p = kWindowUpperCodes[s]; *p; ++p, ++len) {
            bits |= (*p == '1' ? 1 : 0) << len;
        }
        t.length[s] = static_cast<std::uint8_t>(len);
        for (int rest = 0; rest < (1 << (8 - len)); ++rest) {
            t.symbol[bits | (rest << len)] = static_cast<std::uint8_t>(s);
        }
    }
    return t;
}
constexpr UpperTables kUpper = makeUpperTables();

// Number of lower distance bits at position p (60 + bytes produced so far).
int lowBitCount(unsigned p) {
    if (p >= 8192) {
        return 7;
    }
    if (p < 64) {
        return 0;
    }
    return std::bit_width(p) - 1 - 5;
}

class WindowArea {
public:
    explicit WindowArea(std::uint8_t* workArea)
        : window(workArea + kWindowOffset), tree_(workArea + kTreeOffset), table_(workArea + kTableOffset) {}

    int tree(int i) const { return load(tree_, i); }
    void setTree(int i, int v) { store(tree_, i, v); }
    int table(int i) const { return load(table_, i); }
    void setTable(int i, int v) { store(table_, i, v); }

    std::uint8_t* window;

private:
    static int load(const std::uint8_t* p, int i) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
    static void store(std::uint8_t* p, int i, int v) {
        const auto s = static_cast<std::uint16_t>(v);
        std::memcpy(p + 2 * i, &s, 2);
    }
    std::uint8_t* tree_;
    std::uint8_t* table_;
};

// Fills the symbol table from the tree: every leaf reached within 12 bits (and within the walk limit of
// N bits) covers all table slots that begin with its code.
void buildSymbolTable(WindowArea& a, int n) {
    for (int i = 0; i < kTableSize; ++i) {
        a.setTable(i, kSlowWalk);
    }
    struct Node {
        int pair;
        int depth; // bits read to arrive here
        int code;
    };
    std::array<Node, 2 * kTableBits + 2> stack{};
    int top = 0;
    stack[top++] = {n - 2, 0, 0};
    while (top > 0) {
        const Node node = stack[--top];
        for (int bit = 0; bit < 2; ++bit) {
            const int depth = node.depth + 1;
            const int code = node.code | (bit << node.depth);
            const int v = a.tree(node.pair + bit);
            if (depth > n) {
                continue;
            }
            if (v < n) {
                if (v + 1 < n && depth < kTableBits) {
                    stack[top++] = {v, depth, code};
                }
                continue;
            }
            const int symbol = v - n;
            if (symbol > kMaxSymbol) {
                continue;
            }
            for (int rest = 0; rest < (1 << (kTableBits - depth)); ++rest) {
                a.setTable(code | (rest << depth), symbol | (depth << 10));
            }
        }
    }
}

} // namespace

void resetWindow(std::uint8_t* workArea) {
    WindowState s{};
    s.stage = kCountLow;
    s.position = kStartPosition;
    std::memcpy(workArea, &s, sizeof s);
}

int decodeWindow(const std::uint8_t* input, std::size_t& inputCount, std::uint8_t* output,
                 std::size_t& outputCount, std::uint8_t* workArea, int lastBlock) {
    WindowState s;
    std::memcpy(&s, workArea, sizeof s);
    WindowArea a(workArea);
    const std::size_t inAvail = inputCount;
    const std::size_t room = outputCount;
    std::size_t in = 0;
    std::size_t out = 0;
    std::uint64_t bitBuf = s.bitBuf;
    unsigned bitCount = s.bitCount;
    int result = kDecodeMore;

    // Pulls input bytes until n bits (n <= 16) are at hand; false when the input piece is used up.
    auto need = [&](unsigned n) {
        while (bitCount < n) {
            if (in == inAvail) {
                return false;
            }
            bitBuf |= static_cast<std::uint64_t>(input[in++]) << bitCount;
            bitCount += 8;
        }
        return true;
    };
    // Tops the bit buffer up to at least 56 bits when 8 input bytes are at hand.
    auto refill = [&] {
        if (inAvail - in >= 8 && bitCount < 56) {
            std::uint64_t v;
            std::memcpy(&v, input + in, 8);
            if constexpr (std::endian::native == std::endian::big) {
                v = __builtin_bswap64(v);
            }
            const unsigned bytes = (63 - bitCount) >> 3;
            bitBuf |= v << bitCount;
            bitCount += bytes * 8;
            bitBuf &= (std::uint64_t{1} << bitCount) - 1;
            in += bytes;
        }
    };
    auto drop = [&](unsigned n) {
        bitBuf >>= n;
        bitCount -= n;
    };
    auto finish = [&] {
        s.stage = kFinished;
        in = inAvail;
        result = kDecodeComplete;
    };

    for (;;) {
        switch (s.stage) {
        case kCountLow:
            if (!need(16)) {
                goto needInput;
            }
            s.entryCount = static_cast<std::uint16_t>(bitBuf & 0xFFFF);
            drop(16);
            if (s.entryCount > kMaxEntries || s.entryCount < 2) {
                finish();
                goto done;
            }
            s.stage = kWidth;
            [[fallthrough]];
        case kWidth:
            if (!need(8)) {
                goto needInput;
            }
            s.entryWidth = static_cast<std::uint8_t>(bitBuf & 0xFF);
            drop(8);
            if (s.entryWidth < 1 || s.entryWidth > 16) {
                finish();
                goto done;
            }
            s.entriesRead = 0;
            s.stage = kTreeEntries;
            [[fallthrough]];
        case kTreeEntries:
            while (s.entriesRead < s.entryCount) {
                if (!need(s.entryWidth)) {
                    goto needInput;
                }
                a.setTree(s.entriesRead++, static_cast<int>(bitBuf & ((1u << s.entryWidth) - 1)));
                drop(s.entryWidth);
            }
            std::memset(a.window, ' ', kWindowSize);
            s.windowHead = 0;
            buildSymbolTable(a, s.entryCount);
            s.treePos = static_cast<std::uint16_t>(s.entryCount - 2);
            s.walkBits = 0;
            s.stage = kSymbol;
            [[fallthrough]];
        case kSymbol:
        symbol : {
            if (out == room) {
                goto done;
            }
            refill();
            int sym;
            const int n = s.entryCount;
            const int e = s.walkBits == 0 && bitCount >= kTableBits
                              ? a.table(static_cast<int>(bitBuf & (kTableSize - 1)))
                              : kSlowWalk;
            if (e != kSlowWalk) {
                sym = e & 0x3FF;
                drop(static_cast<unsigned>(e >> 10));
            } else {
                for (;;) {
                    if (!need(1)) {
                        goto needInput;
                    }
                    const int v = a.tree(s.treePos + static_cast<int>(bitBuf & 1));
                    drop(1);
                    if (++s.walkBits > n) {
                        finish(); // a loop of links
                        goto done;
                    }
                    if (v >= n) {
                        sym = v - n;
                        break;
                    }
                    if (v + 1 >= n) {
                        finish(); // a link to a pair outside the tree
                        goto done;
                    }
                    s.treePos = static_cast<std::uint16_t>(v);
                }
                s.treePos = static_cast<std::uint16_t>(n - 2);
                s.walkBits = 0;
            }
            if (sym < kEndSymbol) {
                output[out++] = static_cast<std::uint8_t>(sym);
                goto symbol;
            }
            if (sym == kEndSymbol || sym > kMaxSymbol) {
                finish();
                goto done;
            }
            s.matchLength = static_cast<std::uint16_t>(sym - 254);
            s.stage = kMatchDistance;
        }
            [[fallthrough]];
        case kMatchDistance:
            // A match is taken up only when it fits the room left in this call.
            if (room - out <= s.matchLength) {
                goto done;
            }
            need(8);
            if (bitCount == 0) {
                goto needInput;
            }
            {
                const int upper = kUpper.symbol[bitBuf & 0xFF];
                if (kUpper.length[upper] > bitCount) {
                    goto needInput;
                }
                drop(kUpper.length[upper]);
                s.distUpper = static_cast<std::uint16_t>(upper);
            }
            s.stage = kDistanceLow;
            [[fallthrough]];
        case kDistanceLow: {
            // A call may resume here with less room than the one that read the upper part: the match
            // still has to fit the room of this call.
            if (room - out <= s.matchLength) {
                goto done;
            }
            const unsigned p = std::min<std::size_t>(s.position + out, 65535);
            const int nb = lowBitCount(p);
            if (!need(static_cast<unsigned>(nb))) {
                goto needInput;
            }
            const int low = static_cast<int>(bitBuf & ((1u << nb) - 1));
            drop(static_cast<unsigned>(nb));
            const std::ptrdiff_t distance = (static_cast<std::ptrdiff_t>(s.distUpper) << nb) + low + 1;
            const int length = s.matchLength;
            std::ptrdiff_t from = static_cast<std::ptrdiff_t>(out) - distance;
            std::uint8_t* to = output + out;
            out += static_cast<std::size_t>(length);
            if (from >= 0) {
                const std::uint8_t* src = output + from;
                if (distance >= length) {
                    std::memcpy(to, src, static_cast<std::size_t>(length));
                } else {
                    for (int i = 0; i < length; ++i) {
                        to[i] = src[i];
                    }
                }
            } else {
                // The match starts before this call's output: in the window.
                for (int i = 0; i < length; ++i, ++from) {
                    to[i] = from < 0 ? a.window[(s.windowHead + from) & kWindowMask] : output[from];
                }
            }
            s.stage = kSymbol;
            goto symbol;
        }
        default:
            finish();
            goto done;
        }
    }

needInput:
    in = inAvail;
    if (lastBlock) {
        finish();
    }
done:
    if (out > 0 && s.stage != kFinished) {
        // The window keeps the last 8,192 bytes produced.
        const std::size_t keep = std::min<std::size_t>(out, kWindowSize);
        const std::uint8_t* src = output + out - keep;
        const std::size_t first = std::min<std::size_t>(keep, kWindowSize - s.windowHead);
        std::memcpy(a.window + s.windowHead, src, first);
        std::memcpy(a.window, src + first, keep - first);
        s.windowHead = static_cast<std::uint16_t>((s.windowHead + keep) & kWindowMask);
        s.position = static_cast<std::uint16_t>(std::min<std::size_t>(s.position + out, 65535));
    }
    s.bitBuf = bitBuf;
    s.bitCount = static_cast<std::uint8_t>(bitCount);
    std::memcpy(workArea, &s, sizeof s);
    inputCount = in;
    outputCount = out;
    return result;
}

} // namespace vex
