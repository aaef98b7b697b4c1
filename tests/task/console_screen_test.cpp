/*
 * Feeds bytes as a DOS program would write them to a ConsoleScreen and compares the resulting text
 * with the expected lines. The cases go from cursor movement, wrapping and glyphs to independence
 * from how the output is cut into chunks, then to what takeChanges reports between calls and how
 * progressShown reads the cursor's line. The code page 850 table is checked in both directions
 * against the host's iconv. Screens are built afresh for each case, so no cursor position or kept
 * line carries over.
 */
#include "platform/task/console_screen.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

#include <string>
#include <vector>

namespace {

using qb::ConsoleScreen;

// n must not be negative: the cast would turn it into a huge length.
std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

QString screenOf(const std::string& bytes) {
    ConsoleScreen screen;
    screen.feed(bytes);
    return screen.text();
}

// Each case: bytes a program wrote, and the screen as lines joined by '\n' (the last one is the
// cursor's line).
TEST(ConsoleScreen, AppliesLineEndsWrapCarriageReturnBackspaceAndTabs) {
    struct Case {
        const char* what;
        std::string bytes;
        QString screen;
    };
    // The wrap happens as soon as column 80 is filled, not at the next character: after 80 letters
    // the cursor is already at column 0 of a new line. So CR LF there leaves an empty line, and BS
    // has nowhere to go back to. Literals such as "a\x07" "b" are split because a hex escape
    // swallows every hex digit behind it, and the NUL case gives its length because a plain
    // literal would end at the NUL.
    const std::vector<Case> cases = {
        {"CR LF ends a line", "uno\r\ndos\r\n", QStringLiteral("uno\ndos\n")},
        {"LF alone starts the next line at column 0", "uno\ndos", QStringLiteral("uno\ndos")},
        {"CR overwrites the line from its start, the rest stays", "Leyendo 10%\rLeyendo 100%\rOK",
         QStringLiteral("OKyendo 100%")},
        {"BS moves back without erasing", "abc\b\bX", QStringLiteral("aXc")},
        {"BS blank BS erases", "abc\b \b", QStringLiteral("ab ")},
        {"BS stops at column 0", "\b\bab", QStringLiteral("ab")},
        {"a spinner turns in place", "Trabajando |\b/\b-\b\\\b*", QStringLiteral("Trabajando *")},
        {"81 characters wrap after column 80", repeat('a', 81), QString(80, u'a') + u'\n' + u'a'},
        {"exactly 80 then CR LF leaves an empty line", repeat('b', 80) + "\r\nx",
         QString(80, u'b') + QStringLiteral("\n\nx")},
        {"CR after a wrap returns to the start of the new line", repeat('c', 85) + "\rZ",
         QString(80, u'c') + QStringLiteral("\nZcccc")},
        {"BS does not go back over a wrap", repeat('d', 80) + "\bq",
         QString(80, u'd') + QStringLiteral("\nq")},
        {"tabs stop every 8 columns", "a\tb\tc", QStringLiteral("a       b       c")},
        {"a tab at column 76 wraps", repeat('e', 76) + "\tf",
         QString(76, u'e') + QString(4, u' ') + u'\n' + u'f'},
        {"bell and Ctrl-Z are not shown",
         "a\x07"
         "b\x1a",
         QStringLiteral("ab")},
        {"NUL is a blank", std::string("a\0b", 3), QStringLiteral("a b")},
        {"other control bytes show their glyphs", "\x01\x03\x10\x1b[1m\x7f", QStringLiteral("☺♥►←[1m⌂")},
        {"the progress bar's shade cells", "\xb0\xb0\xb1\xb2\xdb\xdb", QStringLiteral("░░▒▓██")},
        {"Spanish letters of code page 850",
         "A\xa5O se\xa4or \xb5"
         "S \xe0RBOL",
         QStringLiteral("AÑO señor ÁS ÓRBOL")},
        {"UTF-8 bytes are code page 850 bytes too", "se\xc3\xb1or", QStringLiteral("se├▒or")},
        {"box drawing", "\xc9\xcd\xbb\r\n\xc8\xcd\xbc", QStringLiteral("╔═╗\n╚═╝")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(screenOf(c.bytes), c.screen);
    }
}

TEST(ConsoleScreen, AnyChunkingGivesTheSameScreen) {
    // The line is 79 wide before the two full blocks, so the first fills column 80 and the second
    // falls on the next line. The 170 letters at the end wrap into 80, 80 and 10.
    const std::string bytes = repeat('x', 79) + "\xdb\xdb\r\nA\xa5O\b\b\bCR\tfin\r\n" + repeat('y', 170);
    const QString whole = screenOf(bytes);
    // Cuts fall at 1, 8, 15 and so on; the one at 85, for instance, comes between the bytes of
    // "AÑ" and the "O".
    for (size_t cut = 1; cut < bytes.size(); cut += 7) {
        ConsoleScreen screen;
        screen.feed(std::string_view(bytes).substr(0, cut));
        screen.feed(std::string_view(bytes).substr(cut));
        EXPECT_EQ(screen.text(), whole) << "cut at " << cut;
    }
}

// The table of glyphs agrees with the host's own code page 850 for every byte from 0x80 up.
TEST(ConsoleScreen, HighHalfIsTheHostsCodePage850) {
    // Naming the byte order keeps iconv from writing a byte order mark, which would take the two
    // bytes meant for the character.
    iconv_t cd = iconv_open("UTF-16LE", "CP850");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in = static_cast<char>(b);
        char16_t out = 0;
        // iconv advances the pointers and lowers the counts, so all four are set anew for each
        // byte.
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(&out);
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
        EXPECT_EQ(qb::cp850Glyph(static_cast<unsigned char>(b)), out) << "byte " << b;
        // And a typed character goes back to the same byte.
        EXPECT_EQ(qb::toCp850(QString(QChar(out))), QByteArray(1, in)) << "byte " << b;
    }
    iconv_close(cd);
    // "ñ" is byte 0xA4, a character the code page lacks becomes "?", and CR passes through
    // unchanged.
    EXPECT_EQ(qb::toCp850(QStringLiteral("ñ€\r")), QByteArray("\xa4?\r"));
}

TEST(ConsoleScreen, KeepsTheRecentLinesAndReportsChangesOnce) {
    // The 3 limits the ended lines that are kept; the cursor's line comes on top of them.
    ConsoleScreen screen(3);
    screen.feed("1\r\n2\r\n");
    auto first = screen.takeChanges();
    EXPECT_TRUE(first.any);
    EXPECT_EQ(first.newLines, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(first.current, QString());
    // Taking the changes clears them, so a second call with nothing fed in between reports none.
    EXPECT_FALSE(screen.takeChanges().any);

    screen.feed("3\r\n4\r\n5\r\n6");
    screen.feed("\r7"); // only the cursor line changed after the last line end
    auto second = screen.takeChanges();
    EXPECT_EQ(second.newLines, QStringList({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(second.current, QStringLiteral("7"));
    // Five lines have ended, so "1" and "2" are dropped, and "7" has overwritten the "6".
    EXPECT_EQ(screen.text(), QStringLiteral("3\n4\n5\n7"));

    screen.feed("\b8");
    auto third = screen.takeChanges();
    EXPECT_TRUE(third.any);
    EXPECT_TRUE(third.newLines.isEmpty());
    EXPECT_EQ(third.current, QStringLiteral("8"));
}

TEST(ConsoleScreen, ProgressIsReadFromABarOfShadeCellsOrAPercentage) {
    struct Case {
        std::string bytes; // the cursor's line, as the program wrote it
        std::optional<int> percent;
    };
    // In the first case ten shade cells are drawn, ten backspaces return to the first, and four
    // full cells cover it: 4 of 10 is 40. A bar needs at least five cells, and a percentage above
    // 100 is not taken.
    const std::vector<Case> cases = {
        {"CARTA.TXT \xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\b\b\b\b\b\b\b\b\b\b\xdb\xdb\xdb\xdb", 40},
        {"CARTA.TXT \xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb", 100},
        {"\xb0\xb0\xb0\xb0\xb0", 0},
        {"\xdb\xdb\xdb\xdb", std::nullopt}, // four cells are no bar
        {"Comprimiendo CARTA.TXT  45%", 45},
        {"Leyendo 10%\rLeyendo 100%", 100},
        {"Ratio 1234% x", std::nullopt}, // more than three digits
        {"Ratio 250%", std::nullopt},
        {"sin progreso", std::nullopt},
        {"Listo 100%\r\n", std::nullopt}, // the line has ended: the cursor's line is empty
    };
    for (const Case& c : cases) {
        ConsoleScreen screen;
        screen.feed(c.bytes);
        EXPECT_EQ(qb::progressShown(screen.currentLine()), c.percent) << c.bytes;
    }
}

TEST(ConsoleScreen, UnicodeTextIsWrittenAsGlyphs) {
    ConsoleScreen screen;
    screen.feed("salida");
    // The text begins with a line feed because "salida" left the cursor in mid-line.
    screen.feedText(QStringLiteral("\n*** Fin del trabajo (el programa se interrumpió). ***"));
    EXPECT_EQ(screen.text(), QStringLiteral("salida\n*** Fin del trabajo (el programa se interrumpió). ***"));
}

} // namespace
