// No Debian library writes -lh5- (liblhasa only decodes), so the encoder is our own: zlib-style hash
// chains with one-byte lazy matching find the matches, and every block carries its own Huffman tables
// in the layout the decoders read.
#include "tools/lha/lh5_encoder.h"

#include "tools/lha/huffman_lengths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace lha {

namespace {

constexpr unsigned kNumC = 256 + kLh5MaxMatch - kLh5MinMatch + 1; // 510 literal and length symbols
constexpr unsigned kNumP = 14;                                    // position classes 0..13 (window 2^13)
constexpr unsigned kNumT = 19;                                    // symbols of the table that codes c lengths
constexpr unsigned kCBits = 9;
constexpr unsigned kTBits = 5;
constexpr unsigned kPBits = 4;
constexpr unsigned kHashBits = 15;
constexpr std::size_t kWindowMask = kLh5WindowSize - 1;

// Most significant bit first, as the decoders read.
class MsbBitWriter {
public:
    explicit MsbBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(unsigned count, std::uint32_t value) {
        if (count == 0)
            return;
        acc_ = (acc_ << count) | (value & ((std::uint64_t{1} << count) - 1));
        fill_ += count;
        while (fill_ >= 8) {
            fill_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(acc_ >> fill_));
        }
    }
    void flush() {
        if (fill_ > 0)
            out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - fill_)));
        fill_ = 0;
        acc_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    unsigned fill_ = 0;
};

struct Token {
    std::uint16_t code; // 0..255 literal, 256.. match length - 3 + 256
    std::uint16_t pos;  // distance - 1, for matches
};

unsigned positionClass(unsigned pos) {
    return pos == 0 ? 0 : static_cast<unsigned>(std::bit_width(pos));
}

class BlockWriter {
public:
    explicit BlockWriter(std::vector<std::uint8_t>& out) : bits_(out) {}

    void send(std::span<const Token> tokens) {
        std::array<std::uint32_t, kNumC> cFreq{};
        std::array<std::uint32_t, kNumP> pFreq{};
        for (const Token& t : tokens) {
            ++cFreq[t.code];
            if (t.code >= 256)
                ++pFreq[positionClass(t.pos)];
        }
        const std::vector<std::uint8_t> cLen = huffmanLengths(cFreq);
        const std::vector<std::uint16_t> cCode = canonicalCodes(cLen);
        const int cSingle = singleSymbol(cFreq);

        bits_.put(16, static_cast<std::uint32_t>(tokens.size()));
        if (cSingle < 0) {
            std::array<std::uint32_t, kNumT> tFreq{};
            walkCLengths(cLen, [&](unsigned sym, unsigned, std::uint32_t) { ++tFreq[sym]; });
            const std::vector<std::uint8_t> tLen = huffmanLengths(tFreq);
            const std::vector<std::uint16_t> tCode = canonicalCodes(tLen);
            const int tSingle = singleSymbol(tFreq);
            if (tSingle < 0) {
                writePtLengths(tLen, kTBits, 3);
            } else {
                bits_.put(kTBits, 0);
                bits_.put(kTBits, static_cast<std::uint32_t>(tSingle));
            }
            writeCLengths(cLen, tLen, tCode, tSingle >= 0);
        } else {
            bits_.put(kTBits, 0);
            bits_.put(kTBits, 0);
            bits_.put(kCBits, 0);
            bits_.put(kCBits, static_cast<std::uint32_t>(cSingle));
        }

        const std::vector<std::uint8_t> pLen = huffmanLengths(pFreq);
        const std::vector<std::uint16_t> pCode = canonicalCodes(pLen);
        const int pSingle = singleSymbol(pFreq);
        if (pSingle < 0) {
            writePtLengths(pLen, kPBits, -1);
        } else {
            bits_.put(kPBits, 0);
            bits_.put(kPBits, static_cast<std::uint32_t>(std::max(pSingle, 0)));
        }

        const bool cCoded = cSingle < 0;
        const bool pCoded = pSingle < 0;
        for (const Token& t : tokens) {
            if (cCoded)
                bits_.put(cLen[t.code], cCode[t.code]);
            if (t.code >= 256) {
                const unsigned pc = positionClass(t.pos);
                if (pCoded)
                    bits_.put(pLen[pc], pCode[pc]);
                if (pc > 1)
                    bits_.put(pc - 1, t.pos);
            }
        }
    }

    void finish() { bits_.flush(); }

private:
    // The only used symbol, -1 when two or more are used; no used symbol counts as symbol 0.
    template <std::size_t N> static int singleSymbol(const std::array<std::uint32_t, N>& freq) {
        int found = -2;
        for (std::size_t s = 0; s < N; ++s) {
            if (freq[s] == 0)
                continue;
            if (found != -2)
                return -1;
            found = static_cast<int>(s);
        }
        return found == -2 ? 0 : found;
    }

    // The c lengths as the symbols of the t table: 0 = one unused symbol, 1 = 3..18 unused (4 more
    // bits), 2 = 20.. unused (9 more bits), 3.. = a length of (symbol - 2). A run of 19 is sent as a
    // single 0 and a 1 with 15.
    template <typename Emit> static void walkCLengths(const std::vector<std::uint8_t>& cLen, Emit emit) {
        std::size_t n = cLen.size();
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        std::size_t i = 0;
        while (i < n) {
            const unsigned k = cLen[i++];
            if (k != 0) {
                emit(k + 2, 0, 0);
                continue;
            }
            unsigned run = 1;
            while (i < n && cLen[i] == 0) {
                ++i;
                ++run;
            }
            if (run <= 2) {
                for (unsigned r = 0; r < run; ++r)
                    emit(0, 0, 0);
            } else if (run <= 18) {
                emit(1, 4, run - 3);
            } else if (run == 19) {
                emit(0, 0, 0);
                emit(1, 4, 15);
            } else {
                emit(2, kCBits, run - 20);
            }
        }
    }

    void writeCLengths(const std::vector<std::uint8_t>& cLen, const std::vector<std::uint8_t>& tLen,
                       const std::vector<std::uint16_t>& tCode, bool tSingle) {
        std::size_t n = cLen.size();
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        bits_.put(kCBits, static_cast<std::uint32_t>(n));
        walkCLengths(cLen, [&](unsigned sym, unsigned extraBits, std::uint32_t extra) {
            if (!tSingle)
                bits_.put(tLen[sym], tCode[sym]);
            bits_.put(extraBits, extra);
        });
    }

    // Lengths of the t or p table: 3 bits each, lengths of 7 and more as 111 followed by (length - 7)
    // ones and a zero; after the entry `special` a 2-bit count of zero lengths that follow it.
    void writePtLengths(const std::vector<std::uint8_t>& len, unsigned countBits, int special) {
        std::size_t n = len.size();
        while (n > 0 && len[n - 1] == 0)
            --n;
        bits_.put(countBits, static_cast<std::uint32_t>(n));
        std::size_t i = 0;
        while (i < n) {
            const unsigned k = len[i++];
            if (k <= 6)
                bits_.put(3, k);
            else
                bits_.put(k - 3, (1U << (k - 3)) - 2);
            if (static_cast<int>(i) == special) {
                while (i < 6 && i < n && len[i] == 0)
                    ++i;
                // i < n here, or the zeros reached the end; either way the count says how many were skipped.
                bits_.put(2, static_cast<std::uint32_t>((i - 3) & 3));
            }
        }
    }

    MsbBitWriter bits_;
};

class MatchFinder {
public:
    explicit MatchFinder(std::span<const std::uint8_t> in)
        : in_(in), head_(std::size_t{1} << kHashBits, kNone), prev_(kLh5WindowSize, kNone) {}

    void insert(std::size_t pos) {
        if (pos + kLh5MinMatch > in_.size())
            return;
        const std::uint32_t h = hash(pos);
        prev_[pos & kWindowMask] = head_[h];
        head_[h] = static_cast<std::uint32_t>(pos);
    }

    // The longest earlier match for pos that beats `best` (chain already holding pos itself at its head).
    unsigned longest(std::size_t pos, unsigned best, unsigned chain, unsigned nice,
                     std::uint32_t& dist) const {
        const std::size_t avail = std::min(in_.size() - pos, kLh5MaxMatch);
        if (avail < kLh5MinMatch)
            return 0;
        const unsigned limitLen = static_cast<unsigned>(avail);
        if (best >= limitLen)
            return 0;
        nice = std::min(nice, limitLen);
        chain = std::max(chain, 1U);
        const std::uint8_t* cur = in_.data() + pos;
        std::uint32_t cand = prev_[pos & kWindowMask];
        if (cand >= pos) // no earlier entry (kNone is larger than any position)
            return 0;
        const std::size_t lowest = pos > kLh5WindowSize ? pos - kLh5WindowSize : 0;
        unsigned found = best;
        // The two bytes that end a longer match, then the two that start it, before a full comparison
        // (found < limitLen, so found + 1 bytes are there to read).
        std::uint16_t end = load16(cur + found - 1);
        const std::uint16_t start = load16(cur);
        while (cand >= lowest) {
            const std::uint8_t* m = in_.data() + cand;
            if (load16(m + found - 1) == end && load16(m) == start) {
                const unsigned len = matchLength(m, cur, limitLen);
                if (len > found) {
                    found = len;
                    dist = static_cast<std::uint32_t>(pos - cand);
                    if (len >= nice)
                        break;
                    end = load16(cur + found - 1);
                }
            }
            if (--chain == 0)
                break;
            const std::uint32_t next = prev_[cand & kWindowMask];
            if (next >= cand) // the slot was reused by a later position: the chain ends here
                break;
            cand = next;
        }
        return found > best ? found : 0;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFU;

    std::uint32_t hash(std::size_t pos) const {
        const std::uint32_t v =
            (std::uint32_t{in_[pos]} << 16) | (std::uint32_t{in_[pos + 1]} << 8) | in_[pos + 2];
        return (v * 2654435761U) >> (32 - kHashBits);
    }

    static std::uint16_t load16(const std::uint8_t* p) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    static unsigned matchLength(const std::uint8_t* a, const std::uint8_t* b, unsigned limit) {
        unsigned len = 0;
        while (len + 8 <= limit) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a + len, 8);
            std::memcpy(&y, b + len, 8);
            if (x != y)
                return len + static_cast<unsigned>(std::countr_zero(x ^ y) / 8);
            len += 8;
        }
        while (len < limit && a[len] == b[len])
            ++len;
        return len;
    }

    std::span<const std::uint8_t> in_;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> prev_;
};

} // namespace

std::vector<std::uint8_t> encodeLh5(std::span<const std::uint8_t> input, const Lh5Settings& settings) {
    if (settings.blockTokens == 0 || settings.blockTokens > 0xFFFF)
        throw std::invalid_argument("block size out of range");
    std::vector<std::uint8_t> out;
    out.reserve(input.size() / 2 + 64);
    BlockWriter writer(out);
    MatchFinder finder(input);
    std::vector<Token> tokens;
    tokens.reserve(settings.blockTokens);
    auto emit = [&](Token t) {
        tokens.push_back(t);
        if (tokens.size() == settings.blockTokens) {
            writer.send(tokens);
            tokens.clear();
        }
    };

    // One-byte lazy evaluation: a match found at pos is kept only when pos + 1 has no longer one.
    const std::size_t size = input.size();
    std::size_t pos = 0;
    unsigned prevLen = 0;
    std::uint32_t prevDist = 0;
    bool havePrev = false;
    while (pos < size) {
        finder.insert(pos);
        unsigned len = 0;
        std::uint32_t dist = 0;
        if (!havePrev || prevLen < settings.lazyLimit) {
            const unsigned chain =
                havePrev && prevLen >= settings.goodLength ? settings.maxChain / 4 : settings.maxChain;
            len =
                finder.longest(pos, havePrev ? std::max(prevLen, 2U) : 2U, chain, settings.niceLength, dist);
        }
        if (havePrev) {
            if (len > prevLen) {
                // The match at pos is better: the byte before it goes out as a literal.
                emit({input[pos - 1], 0});
                prevLen = len;
                prevDist = dist;
                ++pos;
                continue;
            }
            // Take the match that started at pos - 1; its bytes after pos are inserted into the chains.
            emit({static_cast<std::uint16_t>(prevLen - kLh5MinMatch + 256),
                  static_cast<std::uint16_t>(prevDist - 1)});
            const std::size_t end = pos - 1 + prevLen;
            for (++pos; pos < end; ++pos)
                finder.insert(pos);
            havePrev = false;
            continue;
        }
        if (len >= kLh5MinMatch) {
            havePrev = true;
            prevLen = len;
            prevDist = dist;
            ++pos;
            if (pos >= size) {
                emit({static_cast<std::uint16_t>(prevLen - kLh5MinMatch + 256),
                      static_cast<std::uint16_t>(prevDist - 1)});
                havePrev = false;
            }
            continue;
        }
        emit({input[pos], 0});
        ++pos;
    }
    if (havePrev)
        emit({static_cast<std::uint16_t>(prevLen - kLh5MinMatch + 256),
              static_cast<std::uint16_t>(prevDist - 1)});
    if (!tokens.empty())
        writer.send(tokens);
    writer.finish();
    return out;
}

} // namespace lha
