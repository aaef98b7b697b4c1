#include "vexformat/archive/crc16.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vex {

namespace {

// Eight derived tables (slice k holds the register after feeding byte i followed by k zero bytes) let
// the loop fold eight input bytes per step with eight independent lookups instead of a chain of eight
// dependent ones. The result is the same register as the byte-wise rule.
constexpr std::array<std::array<std::uint16_t, 256>, 8> makeSlices() {
    std::array<std::array<std::uint16_t, 256>, 8> slices{};
    slices[0] = kCrc16Table;
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint16_t prev = slices[k - 1][i];
            slices[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ kCrc16Table[prev & 0xFFU]);
        }
    return slices;
}

constexpr auto kSlices = makeSlices();

std::uint16_t crc16Sliced(const std::uint8_t* data, std::size_t count, std::uint16_t crc) {
    unsigned reg = crc;
    while (count >= 8) {
        const unsigned b0 = data[0] ^ (reg & 0xFFU);
        const unsigned b1 = data[1] ^ (reg >> 8);
        reg = kSlices[7][b0] ^ kSlices[6][b1] ^ kSlices[5][data[2]] ^ kSlices[4][data[3]] ^
              kSlices[3][data[4]] ^ kSlices[2][data[5]] ^ kSlices[1][data[6]] ^ kSlices[0][data[7]];
        data += 8;
        count -= 8;
    }
    while (count-- > 0)
        reg = (reg >> 8) ^ kCrc16Table[(reg ^ *data++) & 0xFFU];
    return static_cast<std::uint16_t>(reg);
}

#if defined(__x86_64__)

// Carry-less multiplication folds 64 bytes per step where the processor has it. The CRC-16 with the
// reflected polynomial 0xA001 is the 32-bit reflected CRC whose polynomial is x^16 times the 16-bit one,
// so the folding of the well-known 32-bit method applies with constants x^n mod that polynomial. The
// folded 16 bytes are finished by the table, which gives exactly the register of the byte-wise rule.

// x^n mod P for a degree-32 polynomial P = x^32 + low (normal bit order).
constexpr std::uint64_t xPowMod(unsigned n, std::uint32_t low) {
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if ((r >> 32) & 1U)
            r ^= (std::uint64_t{1} << 32) | low;
    }
    return r;
}

constexpr std::uint64_t reflect32(std::uint64_t v) {
    std::uint64_t r = 0;
    for (int i = 0; i < 32; ++i)
        if ((v >> i) & 1U)
            r |= std::uint64_t{1} << (31 - i);
    return r;
}

// Constant that carries a 64-bit half of the register n bits forward.
constexpr std::uint64_t foldConstant(unsigned n, std::uint32_t low) {
    return reflect32(xPowMod(n, low)) << 1;
}

// The formula reproduces the published constants of the 32-bit CRC (polynomial 0x04C11DB7).
static_assert(foldConstant(4 * 128 + 32, 0x04C11DB7U) == 0x154442BD4ULL);
static_assert(foldConstant(4 * 128 - 32, 0x04C11DB7U) == 0x1C6E41596ULL);
static_assert(foldConstant(128 + 32, 0x04C11DB7U) == 0x1751997D0ULL);
static_assert(foldConstant(128 - 32, 0x04C11DB7U) == 0x0CCAA009EULL);

constexpr std::uint32_t kPoly32Low = 0x80050000U; // x^16 * (x^16 + x^15 + x^2 + 1), without x^32
constexpr std::uint64_t kFold512Lo = foldConstant(4 * 128 + 32, kPoly32Low);
constexpr std::uint64_t kFold512Hi = foldConstant(4 * 128 - 32, kPoly32Low);
constexpr std::uint64_t kFold128Lo = foldConstant(128 + 32, kPoly32Low);
constexpr std::uint64_t kFold128Hi = foldConstant(128 - 32, kPoly32Low);

[[gnu::target("pclmul,sse2")]] inline __m128i fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

[[gnu::target("pclmul,sse2")]] inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// count >= 64.
[[gnu::target("pclmul,sse2")]] std::uint16_t crc16Folded(const std::uint8_t* data, std::size_t count,
                                                         std::uint16_t crc) {
    const __m128i k512 =
        _mm_set_epi64x(static_cast<long long>(kFold512Hi), static_cast<long long>(kFold512Lo));
    const __m128i k128 =
        _mm_set_epi64x(static_cast<long long>(kFold128Hi), static_cast<long long>(kFold128Lo));
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(crc));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    count -= 64;
    while (count >= 64) {
        x1 = _mm_xor_si128(fold(x1, k512), load(data));
        x2 = _mm_xor_si128(fold(x2, k512), load(data + 16));
        x3 = _mm_xor_si128(fold(x3, k512), load(data + 32));
        x4 = _mm_xor_si128(fold(x4, k512), load(data + 48));
        data += 64;
        count -= 64;
    }
    __m128i x = _mm_xor_si128(fold(x1, k128), x2);
    x = _mm_xor_si128(fold(x, k128), x3);
    x = _mm_xor_si128(fold(x, k128), x4);
    while (count >= 16) {
        x = _mm_xor_si128(fold(x, k128), load(data));
        data += 16;
        count -= 16;
    }
    alignas(16) std::uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x);
    return crc16Sliced(data, count, crc16Sliced(rest, sizeof rest, 0));
}

bool haveClmul() {
    static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return have;
}

#endif

} // namespace

std::uint16_t crc16Update(const std::uint8_t* data, std::size_t count, std::uint16_t crc) {
#if defined(__x86_64__)
    if (count >= 256 && haveClmul())
        return crc16Folded(data, count, crc);
#endif
    return crc16Sliced(data, count, crc);
}

} // namespace vex
