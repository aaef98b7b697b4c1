// The console text a UTF-8 terminal gets: DOS cells converted, UTF-8 names kept, split sequences joined.
#include "extractor/dos/console_charset.h"

#include <gtest/gtest.h>

namespace {

std::string convert(const std::string& in) {
    std::string carry;
    std::string out = vex::toTerminalText(carry, in.data(), in.size());
    return out + vex::finishTerminalText(carry);
}

TEST(ConsoleCharset, DosCellsBecomeUtf8AndUtf8Stays) {
    const struct {
        std::string in;
        std::string want;
    } cases[] = {
        {"Expanding A.TXT \xB0\xB0\b\b\xDB\xDB", "Expanding A.TXT \u2591\u2591\b\b\u2588\u2588"},
        {"Expanding a\xC3\xB1o.txt \xB0", "Expanding a\u00F1o.txt \u2591"}, // UTF-8 ñ kept
        {"A\xA4O.TXT", "A\u00F1O.TXT"},                                     // a DOS name: ñ in code page 437
        {"\xDB\xDB\b", "\u2588\u2588\b"},       // a lead byte followed by a byte that cannot continue it
        {"\xE2\x96", "\u0393\u00FB"},           // a sequence cut off at the very end
        {"\xC0\x80", "\u2514\u00C7"},           // an overlong form is not UTF-8
        {"\xED\xA0\x80", "\u03C6\u00E1\u00C7"}, // nor is a surrogate
        {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.in), c.want) << c.in;
}

TEST(ConsoleCharset, SequenceSplitBetweenChunksIsKept) {
    std::string carry;
    const std::string first = "a\xC3";
    const std::string second = "\xB1o \xB0";
    std::string out = vex::toTerminalText(carry, first.data(), first.size());
    EXPECT_EQ(out, "a");
    out += vex::toTerminalText(carry, second.data(), second.size());
    EXPECT_TRUE(carry.empty());
    EXPECT_EQ(out, "a\u00F1o \u2591");
}

// Inside the DOS world names reach its console in code page 850.
TEST(ConsoleCharset, HostNamesBecomeCodePage850) {
    const struct {
        std::string in;
        std::string want;
    } cases[] = {
        {"C:\\OUT\\a\u00F1o.txt", "C:\\OUT\\a\xA4o.txt"},
        {"Informe del A\u00D1O \u00BF?", "Informe del A\xA5O \xA8?"},
        {"caf\u00E9 \u20AC", "caf\x82 ?"}, // no euro sign in code page 850
        {"A\xA4O.TXT", "A\xA4O.TXT"},      // a DOS name already
        {"\xF0\x9F\x98\x80.txt", "?.txt"}, // outside the code page
    };
    for (const auto& c : cases)
        EXPECT_EQ(vex::utf8ToCp850(c.in), c.want) << c.in;
}

} // namespace
