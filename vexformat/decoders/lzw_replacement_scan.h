#pragma once
// The replacement scan of the method 10 decoder, once its dictionary is full: which slot the next entry
// takes. Two forms that give the same slot, stop position and counters: one counter at a time (the
// definition, and the form used without SSE2) and 16 counters at a time. The decoder uses
// replacementSlot; the test compares the two.
#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) && !defined(VEX_LZW_NO_SIMD)
#include <emmintrin.h>
#define VEX_LZW_SSE2 1
#endif

namespace vex::lzw {

inline constexpr int kMaxCode = 7935; // slots 1 to 7,935

// usage holds the counters of slots 0 to 7,935. Starting at scanPos + 1 (after 7,935 comes 1) the slots
// are visited one by one; the first slot whose counter is smaller than every value seen before in this
// scan is kept (the first comparison is against 257); each visited counter drops by one (8-bit,
// wrapping); the scan stops when a counter reaches 0 or when it arrives back at scanPos. scanPos becomes
// the slot where it stopped.
inline int replacementSlotOneByOne(std::uint8_t* usage, unsigned& scanPos) {
    const int stop = static_cast<int>(scanPos);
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
    scanPos = static_cast<unsigned>(i);
    return slot;
}

#ifdef VEX_LZW_SSE2
// loadu(kLeadingLanes + 16 - n): the first n byte lanes all ones, the others zero (n from 0 to 16).
alignas(16) inline constexpr std::uint8_t kLeadingLanes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i leadingLanes(unsigned n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 16 - n));
}
#endif

// The same scan, 16 counters at a time with SSE2. It reads and stores back 16 bytes from a visited slot
// on, so the 15 bytes after the counter of slot 7,935 must be readable and writable too (they are stored
// back unchanged).
[[gnu::always_inline]] inline int replacementSlot(std::uint8_t* usage, unsigned& scanPos) {
#ifdef VEX_LZW_SSE2
    // The visited counters of a block end at the first counter of 1 (it reaches 0) or at stop. A 0 is
    // the smallest value there is and a 1 the next, so the first counter of at most 1 decides a block
    // that has one; only a block of counters of 2 or more needs its smallest value.
    const unsigned stop = scanPos;
    const __m128i one = _mm_set1_epi8(1);
    unsigned best = 257;
    unsigned slot = 1;
    unsigned i = stop == kMaxCode ? 1 : stop + 1; // next slot to visit
    unsigned left = kMaxCode;                     // slots still to visit, stop included
    for (;;) {
        const unsigned n = std::min({16u, unsigned{kMaxCode} + 1 - i, left});
        const unsigned inRange = (1u << n) - 1;
        auto* const at = reinterpret_cast<__m128i*>(usage + i);
        const __m128i v = _mm_loadu_si128(at);
        const auto ones = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, one))) & inRange;
        const auto low =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, one), v))) & inRange;
        unsigned visited = n;
        if (ones) {
            const auto j = static_cast<unsigned>(std::countr_zero(ones));
            const auto f = static_cast<unsigned>(std::countr_zero(low)); // a 0 before j, or j itself
            visited = j + 1;
            const unsigned value = f < j ? 0 : 1;
            if (value < best) {
                best = value;
                slot = i + f;
            }
        } else if (low) {
            if (best > 0) {
                best = 0;
                slot = i + static_cast<unsigned>(std::countr_zero(low));
            }
        } else if (best > 2) {
            // Lanes past n read as 255, which never beats a lane before them.
            const __m128i x = _mm_or_si128(v, _mm_andnot_si128(leadingLanes(n), _mm_set1_epi8(-1)));
            __m128i m = _mm_min_epu8(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
            m = _mm_min_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
            m = _mm_min_epu8(m, _mm_or_si128(_mm_srli_epi32(m, 16), _mm_slli_epi32(m, 16)));
            m = _mm_min_epu8(m, _mm_or_si128(_mm_srli_epi16(m, 8), _mm_slli_epi16(m, 8)));
            const auto smallest = static_cast<unsigned>(_mm_cvtsi128_si32(m)) & 0xFF;
            if (smallest < best) {
                best = smallest;
                const auto where = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, m)));
                slot = i + static_cast<unsigned>(std::countr_zero(where));
            }
        }
        // The visited counters drop by one (adding all ones); the others are stored back unchanged.
        _mm_storeu_si128(at, _mm_add_epi8(v, leadingLanes(visited)));
        i += visited;
        left -= visited;
        if (ones || left == 0) {
            scanPos = i - 1;
            return static_cast<int>(slot);
        }
        if (i > kMaxCode) {
            i = 1;
        }
    }
#else
    return replacementSlotOneByOne(usage, scanPos);
#endif
}

} // namespace vex::lzw
