/*
 * Checks which archive entry headers count as valid, and the bytes a header turns into when
 * serialized and parsed back. Both tests build their headers with one helper: the first runs a
 * table of edge cases, the second compares the output offset by offset.
 */
#include "vexformat/archive/archive_format.h"

#include <gtest/gtest.h>

namespace {

vex::EntryHeader header(std::uint8_t method, std::uint32_t packedSize, std::uint32_t size,
                        std::uint8_t marker = 0x1A) {
    vex::EntryHeader h;
    h.marker = marker;
    h.method = method;
    h.packedSize = packedSize;
    h.size = size;
    return h;
}

TEST(EntryHeaderValidity, Rule) {
    struct Case {
        const char* what;
        vex::EntryHeader h;
        bool valid;
    };
    // Method 0 passes with both sizes 0xFFFFFFFF, yet for method 2 a packed size with the top bit
    // set fails. The size limit is inclusive: 0x01CAFFFF is 30081023.
    const Case cases[] = {
        {"end marker", header(0, 0xFFFFFFFF, 0xFFFFFFFF), true},
        {"stored", header(2, 100, 100), true},
        {"method 1 cannot be extracted but is valid", header(1, 5, 5), true},
        {"method 11", header(11, 0x7FFFFFFF, 30081023), true},
        {"method 12", header(12, 5, 5), false},
        {"method 0xFF of a reset buffer", header(0xFF, 5, 5), false},
        {"wrong marker", header(2, 5, 5, 0x1B), false},
        {"negative packed size", header(2, 0x80000000, 5), false},
        {"size one above the limit", header(2, 5, 30081024), false},
        {"size just at the limit", header(2, 5, 0x01CAFFFF), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vex::isValidHeader(c.h), c.valid) << c.what;
}

TEST(EntryHeaderLayout, FieldsAtTheirOffsetsLittleEndian) {
    vex::EntryHeader h = header(10, 0x04030201, 0x0D0C0B0A);
    ASSERT_TRUE(vex::setEntryName(h, "README.TXT"));
    h.date = 0x0605;
    h.time = 0x0807;
    h.crc = 0x0A09;
    const auto bytes = vex::serializeEntryHeader(h);
    EXPECT_EQ(bytes[0], 0x1A);
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2)), "README.TXT");
    // From byte 15 come packed size, date, time, CRC and size, low byte first: date 0x0605 gives
    // 5, 6 at bytes 19 and 20.
    const std::uint8_t tail[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x0A, 0x0B, 0x0C, 0x0D};
    for (std::size_t i = 0; i < sizeof tail; ++i)
        EXPECT_EQ(bytes[15 + i], tail[i]) << "byte " << 15 + i;
    const vex::EntryHeader back = vex::parseEntryHeader(bytes);
    EXPECT_EQ(vex::entryName(back), "README.TXT");
    EXPECT_EQ(back.packedSize, h.packedSize);
    EXPECT_EQ(back.size, h.size);
    // Thirteen characters would fill bytes 2 to 14, leaving no room for the terminating NUL.
    EXPECT_FALSE(vex::setEntryName(h, "THIRTEEN.CHAR"));
}

} // namespace
