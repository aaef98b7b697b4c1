/*
 * Checks the name rules between host files and DOS archives: which host names have a direct 8.3
 * form, how the others get a unique alias, and which stored paths and member names are accepted
 * from an archive. The functions work on strings alone; makeAlias learns which aliases are in use
 * through the caller's predicate.
 */
#include "tools/standin/names.h"
#include "tools/vex/dos_names.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(VexDosNames, ShortFormsAndAliases) {
    struct Case {
        const char* host;
        const char* dos; // "" when an alias is needed
    };
    const Case cases[] = {
        {"carta.txt", "CARTA.TXT"}, {"README", "README"}, {"12345678.abc", "12345678.ABC"},
        {"123456789.txt", ""},      {"a.text", ""},       {"two.dots.txt", ""},
        {"with blank.txt", ""},     {"canción.txt", ""},  {".profile", ""},
        {"plus+sign.c", ""},        {"trail.", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vextool::shortForm(c.host), c.dos) << c.host;
}

TEST(VexDosNames, AliasesAreShortAndUnique) {
    std::set<std::string> taken;
    auto isTaken = [&](const std::string& a) { return taken.count(a) > 0; };
    // Twelve names with the same start push the number into two digits. Each alias must enter
    // taken before the next call, since isTaken looks only there.
    for (int i = 0; i < 12; ++i) {
        const std::string a =
            standin::makeAlias("informe anual " + std::to_string(2000 + i) + ".texto", isTaken);
        EXPECT_TRUE(standin::isShortName(a)) << a;
        EXPECT_TRUE(taken.insert(a).second) << a;
    }
    EXPECT_TRUE(taken.count("INFORM~1.TEX"));
    EXPECT_TRUE(taken.count("INFOR~10.TEX")); // the tail grows, the name stays at eight characters
    // The two UTF-8 bytes of ó count as one character and become a single underscore.
    EXPECT_EQ(standin::makeAlias("canción de cuna.txt", isTaken), "CANCI_~1.TXT");
}

TEST(VexDosNames, StoredPathsAndNamesFromAnArchiveMustStayBelowTheTarget) {
    EXPECT_TRUE(vextool::isSafeStoredPath(""));
    EXPECT_TRUE(vextool::isSafeStoredPath("A\\B\\"));
    // A path that is not empty needs a name before each backslash and must end in one.
    for (const char* bad : {"..\\", "A\\..\\", "\\ETC\\", "C:\\", "A", "A\\\\", "A/B\\", "CON\\"})
        EXPECT_FALSE(vextool::isSafeStoredPath(bad)) << bad;
    EXPECT_TRUE(vextool::isSafeMemberName("carta.txt"));
    for (const char* bad : {"..", "A/B", "A\\B", "", "NUL", "lpt1.txt"})
        EXPECT_FALSE(vextool::isSafeMemberName(bad)) << bad;
}

} // namespace
