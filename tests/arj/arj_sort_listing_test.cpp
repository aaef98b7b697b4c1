// The sort order of ARJSORT and the member lines of the " l " listing, on headers made in memory.
#include "tools/arj/adapter/arj_listing.h"
#include "tools/arj/arj_sort.h"

#include <gtest/gtest.h>

namespace {

arj::Entry member(const std::string& name, std::uint32_t original, std::uint32_t compressed,
                  std::uint32_t crc, std::uint32_t unixTime, std::uint16_t mode = 0644) {
    arj::Entry e;
    e.header.hostOs = arj::kHostUnix;
    e.header.name = name;
    e.header.originalSize = original;
    e.header.compressedSize = compressed;
    e.header.crc = crc;
    e.header.dosDateTime = unixTime;
    e.header.accessMode = mode;
    e.header.method = 1;
    return e;
}

std::vector<std::string> namesInOrder(const std::vector<arj::Entry>& m,
                                      const std::vector<std::size_t>& order) {
    std::vector<std::string> out;
    for (std::size_t i : order)
        out.push_back(m[i].header.name);
    return out;
}

TEST(ArjSort, EveryKeyAndReverse) {
    // Noon-based times so the time-of-day key differs from the date key.
    const std::uint32_t day = 86400, noon = 1700000000 - 1700000000 % 86400 + 12 * 3600;
    const std::vector<arj::Entry> m = {
        member("b/Zeta.TXT", 300, 100, 0x30, noon + 2 * day + 60, 0600),
        member("a/alfa.doc", 100, 90, 0x10, noon + 3 * day - 3600, 0644),
        member("c/beta.bin", 200, 20, 0x20, noon + day + 7200, 0444),
        member("a/gamma", 100, 0, 0x05, noon, 0755),
    };
    struct Case {
        char letter;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {'a', {"c/beta.bin", "b/Zeta.TXT", "a/alfa.doc", "a/gamma"}},
        {'c', {"a/gamma", "a/alfa.doc", "c/beta.bin", "b/Zeta.TXT"}},
        {'d', {"a/gamma", "c/beta.bin", "b/Zeta.TXT", "a/alfa.doc"}},
        {'e', {"a/gamma", "c/beta.bin", "a/alfa.doc", "b/Zeta.TXT"}},
        {'f', {"a/alfa.doc", "c/beta.bin", "a/gamma", "b/Zeta.TXT"}},
        {'o', {"a/gamma", "c/beta.bin", "b/Zeta.TXT", "a/alfa.doc"}},
        {'p', {"a/alfa.doc", "a/gamma", "b/Zeta.TXT", "c/beta.bin"}},
        {'s', {"a/alfa.doc", "a/gamma", "c/beta.bin", "b/Zeta.TXT"}}, // equal sizes keep their order
        {'t', {"a/alfa.doc", "a/gamma", "b/Zeta.TXT", "c/beta.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        const auto key = arj::sortKeyFromLetter(c.letter);
        ASSERT_TRUE(key);
        EXPECT_EQ(namesInOrder(m, arj::sortOrder(m, *key, false)), c.expected);
    }
    // Reverse: descending, equal keys still in their first order; alone: the order turned round.
    EXPECT_EQ(namesInOrder(m, arj::sortOrder(m, arj::SortKey::Size, true)),
              (std::vector<std::string>{"b/Zeta.TXT", "c/beta.bin", "a/alfa.doc", "a/gamma"}));
    EXPECT_EQ(namesInOrder(m, arj::sortOrder(m, arj::SortKey::None, true)),
              (std::vector<std::string>{"a/gamma", "c/beta.bin", "a/alfa.doc", "b/Zeta.TXT"}));
    EXPECT_FALSE(arj::sortKeyFromLetter('x'));
}

TEST(ArjListing, HeaderAndTrailerCountsAndTheFieldsWhereQuillboxCutsThem) {
    arj::Archive a;
    a.main.header.hostOs = arj::kHostUnix;
    a.members = {member("DOCS/carta.txt", 1513, 807, 0xDEADBEEF, 1700000000),
                 member("DOCS/informe anual 2026.txt", 25, 25, 1, 1700000000),
                 member("DOCS/informe anual 2027.txt", 0, 0, 0, 1700000000)};
    const auto lines = arj::listingLines(a, "C:\\DOCS\\CARTAS.ARJ", "850");
    ASSERT_EQ(lines.size(), 8u + 3u + 2u);
    EXPECT_EQ(lines[3], "Processing archive: C:\\DOCS\\CARTAS.ARJ");
    // Names in 1-12, an alias where the name does not fit; sizes right-aligned; ratio; date and time.
    EXPECT_EQ(lines[8].substr(0, 41), "carta.txt          1513        807 0.533 ");
    EXPECT_EQ(standin::cut(lines[9], 1, 12), "INFORM~1.TXT");
    EXPECT_EQ(standin::cut(lines[10], 1, 12), "INFORM~2.TXT");
    EXPECT_EQ(standin::cut(lines[10], 36, 40), "0.000");
    // The real path stands behind the fields the list window shows.
    EXPECT_EQ(lines[9].substr(arj::listing::kPathAt - 1), "DOCS/informe anual 2026.txt");
    // "yy-mm-dd hh:mm:ss" in 42-58: the list window's 58 characters end with the seconds.
    EXPECT_EQ(lines[8][43], '-');
    EXPECT_EQ(lines[8][46], '-');
    EXPECT_EQ(lines[8][52], ':');
    EXPECT_EQ(lines[8][55], ':');
    EXPECT_EQ(lines[8][58], ' ');
    // Each member's CRC-32 in 60-67, eight hexadecimal digits in upper case.
    EXPECT_EQ(standin::cut(lines[8], 60, 67), "DEADBEEF");
    EXPECT_EQ(standin::cut(lines[9], 60, 67), "00000001");
    EXPECT_EQ(standin::cut(lines[10], 60, 67), "00000000");
    EXPECT_EQ(lines[11], "------------ ---------- ---------- -----");
    EXPECT_EQ(lines[12], "     3 files       1538        832 0.541");

    // An empty archive: header and trailer only, so the cut yields no names.
    arj::Archive empty;
    EXPECT_EQ(arj::listingLines(empty, "X.ARJ", "850").size(), 10u);
}

} // namespace
