// The contents listing in the layout the desktop program cuts: header and trailer lines, name columns,
// and the columns the list window splices.
#include "tools/rar/rar_listing.h"

#include "rar_builders.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Checks the text listing made from an opened archive by cutting its lines at fixed columns, as a
// reader that knows nothing but positions would. The archive goes through openArchive, its
// listedFiles go to contentsListing, and the tests compare the cut columns with the expected
// names, sizes, dates and marks. The last test checks the size formatting alone. Archives come
// from stored fixtures or are built in a temporary directory.
const fs::path kFixtures = QB_RAR_FIXTURES;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(RarListing, MemberLinesStandWhereTheCutsReadThem) {
    std::string why;
    auto a = rartool::openArchive(kFixtures / "normal.rar", "850", why);
    ASSERT_TRUE(a) << why;
    const auto files = rartool::listedFiles(*a);
    const auto lines = rartool::contentsListing("C:\\DOCS\\NORMAL.RAR", *a, files);
    // The desktop program takes items 8 to (count - 4): eight header lines and three trailer lines.
    ASSERT_EQ(lines.size(), 8u + 5u + 3u);
    std::vector<std::string> names;
    // With 16 lines, i runs from 8 to 12, one line for each of the five members.
    for (std::size_t i = 8; i + 3 < lines.size(); ++i)
        names.push_back(trimmed(standin::cut(lines[i], 2, 13)));
    EXPECT_EQ(names,
              (std::vector<std::string>{"LEEME.TXT", "TABLA.DAT", "CEROS.BIN", "VACIO.TXT", "NOTA.TXT"}));
    // The list window's splice: original 16-22, packed 25-31, ratio 34-37, date and time 40-53.
    const std::string& tabla = lines[9];
    EXPECT_EQ(standin::cut(tabla, 16, 22), "  20000");
    EXPECT_EQ(standin::cut(tabla, 25, 31), "  20000");
    EXPECT_EQ(standin::cut(tabla, 34, 37), "100%");
    EXPECT_EQ(standin::cut(tabla, 40, 53),
              standin::dateDdMmYy(a->members[1].modified) + " " + standin::timeHhMm(a->members[1].modified));
    EXPECT_EQ(standin::cut(tabla, 1, 1), " ");
    EXPECT_EQ(standin::cut(lines[10], 16, 22), "  30000");
    // The column is padded with blanks on the left, which stoi skips.
    EXPECT_LT(std::stoi(standin::cut(lines[10], 25, 31)), 100) << "zeros pack small";
}

TEST(RarListing, LongNamesShowAsAliasesAndEncryptedMembersAreMarked) {
    qbtest::TempHome home;
    const fs::path p = home.root() / "largos.rar";
    qbtest::writeFile(p, rartest::Rar5Builder()
                             .file("Informe anual 1994.txt", "1")
                             .file("dir/Informe anual 1995.txt", "2")
                             .file("año.txt", "3")
                             .bytes());
    std::string why;
    auto a = rartool::openArchive(p, "850", why);
    ASSERT_TRUE(a) << why;
    const auto lines = rartool::contentsListing("X", *a, rartool::listedFiles(*a));
    EXPECT_EQ(trimmed(standin::cut(lines[8], 2, 13)), "INFORM~1.TXT");
    // The second long name lies in dir/ and still gets ~2, so aliases are numbered across the
    // whole listing and not per directory.
    EXPECT_EQ(trimmed(standin::cut(lines[9], 2, 13)), "INFORM~2.TXT");
    EXPECT_EQ(trimmed(standin::cut(lines[10], 2, 13)), "año.txt");

    auto enc = rartool::openArchive(kFixtures / "clave.rar", "850", why);
    ASSERT_TRUE(enc) << why;
    const auto encLines = rartool::contentsListing("X", *enc, rartool::listedFiles(*enc));
    // The same column is blank for the unencrypted member checked above.
    EXPECT_EQ(standin::cut(encLines[8], 1, 1), "*");
}

TEST(RarListing, SizesKeepTheirSevenColumns) {
    struct Case {
        std::uint64_t bytes;
        std::string shown;
    };
    // Seven digits still fit as bytes. From eight on the size is divided by 1024 and cut, not
    // rounded: 10000000 / 1024 = 9765.6 shows as 9765k. 1000000k would need eight columns, so it
    // becomes 976M.
    for (const Case& c : std::vector<Case>{{0, "0"},
                                           {9999999, "9999999"},
                                           {10000000, "9765k"},
                                           {1024ULL * 999999, "999999k"},
                                           {1024ULL * 1000000, "976M"}}) {
        EXPECT_EQ(rartool::sizeField(c.bytes), c.shown) << c.bytes;
    }
}

} // namespace
