// Windows-1252 conversion and the CR LF text files.
#include "platform/dos/cp1252.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

// Covers the bytes that Windows-1252 leaves undefined as well: they must map to something
// reversible, or the way back would lose them.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // The string starts with a zero byte, so both conversions have to go by length and not stop at
    // a terminator.
    const std::string utf8 = dos::cp1252ToUtf8(all);
    auto back = dos::utf8ToCp1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1252, MapsTheSpecialRangeAndRefusesWhatItCannotHold) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // The first three rows and the last lie in 0x80 to 0x9F, where Windows-1252 departs from
    // Latin-1; 0xF3 and 0xF1 equal their code points.
    const Case cases[] = {
        {"\x80", "\u20AC"},                               // euro sign
        {"\x8A\x9A", "\u0160\u0161"},                     // S with caron
        {"\x9F", "\u0178"},                               // Y with diaeresis
        {"\xF3\xF1", "óñ"},           {"\x81", "\u0081"}, // undefined byte keeps its number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos::cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(dos::utf8ToCp1252(c.utf8), c.bytes);
    }
    EXPECT_FALSE(dos::utf8ToCp1252("a\u0101b").has_value()); // a with macron: not in the code page
    EXPECT_FALSE(dos::utf8ToCp1252("\xC3").has_value());     // cut UTF-8
    EXPECT_FALSE(dos::utf8ToCp1252("\xC0\xAF").has_value()); // overlong form
    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, 80b would be read as one escape.
    EXPECT_EQ(dos::utf8ToCp1252Lossy("a\u0101\u20ACb"), "a?\x80"
                                                        "b");
}

TEST(TextLines, SplitsEveryLineEndAndWritesCrLf) {
    qbtest::TempHome home;
    const auto file = home.root() / "t.txt";
    // The two CR LF pairs after "cuatro" give one empty line, and the last line counts although
    // nothing ends it.
    qbtest::writeFile(file, "uno\r\ndos\ntres\rcuatro\r\n\r\nseis\xF3");
    auto lines = dos::readTextLines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (std::vector<std::string>{"uno", "dos", "tres", "cuatro", "", "seisó"}));

    // Writing is lossy where reading is not: a with macron becomes a question mark instead of
    // failing the call.
    ASSERT_TRUE(dos::writeTextLines(file, {"Configuración", "", "a\u0101"}));
    EXPECT_EQ(qbtest::readFile(file), "Configuraci\xF3n\r\n\r\na?\r\n");

    EXPECT_FALSE(dos::readTextLines(home.root() / "missing.txt").has_value());
    EXPECT_FALSE(dos::readTextLines(home.root()).has_value()); // a directory is no text file
    EXPECT_FALSE(dos::writeTextLines(home.root() / "no" / "such" / "dir.txt", {"x"}));
}

TEST(TextLines, EmptyFileHasNoLines) {
    qbtest::TempHome home;
    const auto file = home.root() / "empty.txt";
    qbtest::writeFile(file, "");
    auto lines = dos::readTextLines(file);
    // An empty file is a success with zero lines, unlike a missing file, which gives no value.
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->empty());
}

} // namespace
