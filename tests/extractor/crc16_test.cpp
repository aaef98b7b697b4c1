#include "vexformat/archive/crc16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

std::uint16_t crcOf(const char* text) {
    return vex::crc16Update(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text), 0);
}

// The byte-at-a-time rule, the reference the fast path must match.
std::uint16_t crcBytewise(const std::vector<std::uint8_t>& data, std::uint16_t crc) {
    for (std::uint8_t b : data)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ vex::kCrc16Table[(crc ^ b) & 0xFF]);
    return crc;
}

TEST(Crc16, TableEntries) {
    EXPECT_EQ(vex::kCrc16Table[0], 0x0000);
    EXPECT_EQ(vex::kCrc16Table[1], 0xC0C1);
    EXPECT_EQ(vex::kCrc16Table[128], 0xA001);
    EXPECT_EQ(vex::kCrc16Table[255], 0x4040);
}

TEST(Crc16, CheckValues) {
    EXPECT_EQ(crcOf("123456789"), 0xBB3D);
    EXPECT_EQ(crcOf("abc"), 0x9738);
    EXPECT_EQ(crcOf(""), 0x0000);
}

TEST(Crc16, PiecewiseAndBulkAgreeWithBytewiseRule) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> data(5000);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    const std::uint16_t expected = crcBytewise(data, 0);
    EXPECT_EQ(vex::crc16Update(data.data(), data.size(), 0), expected);
    // Pieces of every length from 1 to 17 cross the eight-byte steps at all offsets.
    for (std::size_t piece = 1; piece <= 17; ++piece) {
        std::uint16_t crc = 0;
        for (std::size_t at = 0; at < data.size(); at += piece)
            crc = vex::crc16Update(data.data() + at, std::min(piece, data.size() - at), crc);
        EXPECT_EQ(crc, expected) << "piece " << piece;
    }
    // Long runs at every alignment, of lengths around the 64- and 16-byte steps of the bulk path, from
    // any starting register.
    for (int round = 0; round < 300; ++round) {
        const std::size_t at = rng() % 64;
        const std::size_t length =
            round < 100 ? 250 + static_cast<std::size_t>(round) : rng() % (data.size() - at);
        const auto start = static_cast<std::uint16_t>(rng());
        const std::vector<std::uint8_t> part(data.begin() + static_cast<std::ptrdiff_t>(at),
                                             data.begin() + static_cast<std::ptrdiff_t>(at + length));
        ASSERT_EQ(vex::crc16Update(data.data() + at, length, start), crcBytewise(part, start))
            << "offset " << at << " length " << length;
    }
}

} // namespace
