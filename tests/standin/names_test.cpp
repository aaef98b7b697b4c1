#include "tools/standin/names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(StandinNames, LongAndUnshowableNamesGetUniqueAliasesThatNeverTakeARealName) {
    const std::vector<std::string> members = {
        "Informe anual.docx", // too long
        "INFORM~1.DOC",       // a real name equal to the first alias
        "docs/Informe anual.docx",
        "carta.txt",
        "otra/CARTA.TXT", // same last component as carta.txt, other case
        "año.txt",        // fits, Windows-1252 has ñ
        "日本語.txt",     // no Windows-1252 form
        "mi carta.txt",   // a blank would split the name in a command line
        "DOCS/",          // a directory member
    };
    const standin::ShownNames names(members, 12);
    EXPECT_EQ(names.shown(0), "INFORM~2.DOC");
    EXPECT_EQ(names.shown(1), "INFORM~1.DOC");
    EXPECT_FALSE(names.aliased(1));
    EXPECT_EQ(names.shown(2), "INFORM~3.DOC");
    EXPECT_EQ(names.shown(3), "carta.txt");
    EXPECT_TRUE(names.aliased(4));
    EXPECT_EQ(names.shown(5), "año.txt");
    EXPECT_TRUE(names.aliased(6));
    EXPECT_EQ(names.shown(6), "___~1.TXT");
    EXPECT_EQ(names.shown(7), "MICART~1.TXT");
    EXPECT_EQ(names.shown(8), "DOCS");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string lower;
        for (char c : names.shown(i))
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        EXPECT_TRUE(seen.insert(lower).second) << "shown twice: " << names.shown(i);
        EXPECT_LE(standin::characterCount(names.shown(i)), 12u);
    }
}

TEST(StandinNames, AnAliasOrAWildcardNamesItsMembersBack) {
    const std::vector<std::string> members = {"Informe anual.docx", "docs/carta.txt", "CARTA2.TXT",
                                              "x/y/z.bin"};
    const standin::ShownNames names(members, 12);
    ASSERT_EQ(names.shown(0), "INFORM~1.DOC");
    struct Case {
        std::string argument;
        std::vector<bool> matches;
    };
    const std::vector<Case> cases = {
        {"inform~1.doc", {true, false, false, false}},
        {"Informe anual.docx", {true, false, false, false}},
        {"carta.txt", {false, true, false, false}},
        {"CARTA*.*", {false, true, true, false}},
        {"docs\\carta.txt", {false, true, false, false}},
        {"x/y/*.*", {false, false, false, true}},
        {"*.*", {true, true, true, true}},
        {"z", {false, false, false, false}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(names.matches(c.argument, i), c.matches[i]) << c.argument << " / " << members[i];
}

TEST(StandinNames, DosCodePagesDecodeAndEncode) {
    // "AÑO.TXT" as a DOS program stored it: Ñ is 0xA5 in code pages 850 and 437.
    EXPECT_EQ(standin::decodeName("A\xA5O.TXT", standin::kDosCodePage), "AÑO.TXT");
    EXPECT_EQ(standin::decodeName("A\xA5O.TXT", "437"), "AÑO.TXT");
    // The accented capitals differ: 0xB5 is Á in 850 and a box-drawing character in 437.
    EXPECT_EQ(standin::decodeName("\xB5LAMO", "850"), "ÁLAMO");
    EXPECT_EQ(standin::decodeName("\xB5LAMO", "437"), "╡LAMO");
    EXPECT_EQ(standin::decodeName("caf\xE9", "1252"), "café");
    EXPECT_EQ(standin::encodeName("AÑO.TXT", "850"), "A\xA5O.TXT");
    EXPECT_EQ(standin::encodeName("日本", "850"), std::nullopt);
    EXPECT_EQ(standin::decodeName("x", "no-such-page"), std::nullopt);
    EXPECT_TRUE(standin::knownCodePage("866"));
    EXPECT_FALSE(standin::knownCodePage("no-such-page"));
    EXPECT_TRUE(standin::isUtf8("año"));
    EXPECT_FALSE(standin::isUtf8("a\xA5o"));
}

TEST(StandinNames, ShortNames) {
    for (const char* yes : {"CARTA.TXT", "A", "12345678.123", "A~1.B", "$$$.TMP"})
        EXPECT_TRUE(standin::isShortName(yes)) << yes;
    for (const char* no : {"carta.txt", "123456789.TXT", "A.1234", "A.", ".A", "A B.TXT", "A.B.C", ""})
        EXPECT_FALSE(standin::isShortName(no)) << no;
}

} // namespace

namespace {

TEST(StandinNames, ControlCharactersAndBrokenBytesShowAsOneQuestionMarkEach) {
    const std::pair<std::string, std::string> cases[] = {
        {"carta.txt", "carta.txt"},
        {"año canción.txt", "año canción.txt"},
        {"rojo\x1b[31m.txt", "rojo?[31m.txt"},
        {"\x1b]0;titulo\x07x", "?]0;titulo?x"},
        {"linea\rotra\n\tfin\b", "linea?otra??fin?"},
        {"del\x7f", "del?"},
        {"c1\xc2\x9b"
         "2J",
         "c1?2J"},                          // U+009B, the one-byte form of ESC [
        {"nbsp\xc2\xa0x", "nbsp\xc2\xa0x"}, // U+00A0 is a character
        {"latin1 \xf1o", "latin1 ?o"},      // a Windows-1252 byte, not UTF-8
        {"cut \xe2\x82", "cut ??"},         // a sequence cut short
        {"overlong \xc0\xaf \xed\xa0\x80", "overlong ?? ???"},
        {"emoji \xf0\x9f\x98\x80", "emoji \xf0\x9f\x98\x80"},
    };
    for (const auto& [in, shown] : cases)
        EXPECT_EQ(standin::shownOnConsole(in), shown) << in;
}

} // namespace

namespace {

// AliasMaker gives exactly the aliases makeAlias gives against the same growing set, for names whose
// families overlap (the same first six letters, longer bases, numbers past 9 and 99) and with real names
// taken in between.
TEST(StandinNames, AliasMakerGivesTheAliasesOfMakeAliasInLinearTime) {
    const std::vector<std::string> names = {
        "package-00001", "package-00002",       "packag.txt", "Packaging notes.txt",
        "copyright",     "changelog.Debian.gz", "pack",       "informe anual.docx"};
    std::set<std::string> taken = {"PACKAG~3", "COPYRI~1"};
    standin::AliasMaker maker;
    const auto isTaken = [&](const std::string& a) { return taken.count(a) > 0; };
    for (int i = 0; i < 1500; ++i) {
        const std::string& n = names[static_cast<std::size_t>(i * 7 + i / 5) % names.size()];
        const std::string expected = standin::makeAlias(n, isTaken);
        ASSERT_EQ(maker.make(n, isTaken), expected) << n << " at " << i;
        taken.insert(expected);
        if (i % 97 == 0)
            taken.insert("PACKA~" + std::to_string(i / 5 + 20)); // a real name that looks like an alias
    }
    EXPECT_TRUE(taken.count("PACK~100"));
}

} // namespace
