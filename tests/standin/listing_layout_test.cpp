#include "tools/standin/listing_layout.h"

#include <gtest/gtest.h>

namespace {

using standin::Align;
using standin::Column;

TEST(StandinListing, FieldsLandInTheirColumnsCountedInCharacters) {
    const Column name{2, 12};
    const Column size{15, 9, Align::Right};
    const Column ratio{25, 4, Align::Right};
    const std::string line = standin::ListingLine()
                                 .put(name, "año.txt")
                                 .put(size, "12345")
                                 .put(ratio, standin::percent(1, 3))
                                 .at(31, "end")
                                 .text();
    EXPECT_EQ(line, " año.txt          12345  33%  end");
    // Quillbox's cut of the name columns gives the name padded to the column width.
    EXPECT_EQ(standin::cut(line, 2, 13), "año.txt     ");
    EXPECT_EQ(standin::cut(line, 15, 23), "    12345");
    // A field longer than its column is cut to it and leaves the next field alone.
    EXPECT_EQ(standin::ListingLine().put(name, "abcdefghijklmnop").put(size, "1").text(),
              " abcdefghijkl         1");
    // A shorter line yields what is there.
    EXPECT_EQ(standin::cut("abc", 2, 13), "bc");
    EXPECT_EQ(standin::cut("abc", 5, 13), "");
}

TEST(StandinListing, FieldTexts) {
    std::tm tm{};
    tm.tm_year = 94;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 3;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    EXPECT_EQ(standin::dateDdMmYy(t), "07-03-94");
    EXPECT_EQ(standin::dateDdMmYy(t, '/'), "07/03/94");
    EXPECT_EQ(standin::timeHhMm(t), "09:05");
    EXPECT_EQ(standin::timeHhMmSs(t), "09:05:03");
    EXPECT_EQ(standin::percent(0, 0), "0%");
    EXPECT_EQ(standin::percent(50, 200), "25%");
    EXPECT_EQ(standin::percent(300, 200, false), "150");
    EXPECT_EQ(standin::percent(~0ULL / 2, ~0ULL / 2), "100%");
}

} // namespace
