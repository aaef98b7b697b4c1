// REARJ.CFG: the shipped file and the lines REARJ refuses.
#include "temp_home.h"
#include "tools/arj/rearj/rearj_config.h"

#include <gtest/gtest.h>

namespace {

TEST(RearjConfig, TheShippedFileKeepsTheSourceAndPacksWithMaximumCompression) {
    const std::string text = qbtest::readFile(REARJ_SHIPPED_CFG);
    ASSERT_FALSE(text.empty());
    std::string why;
    const auto cfg = rearj::parseConfig(text, why);
    ASSERT_TRUE(cfg) << why;
    EXPECT_FALSE(cfg->deleteSource);
    EXPECT_FALSE(cfg->overwriteTarget);
    EXPECT_EQ(cfg->arjSwitches, std::vector<std::string>{"-jm"});
    EXPECT_EQ(cfg->codePage, "850");

    // One text covers a trailing comment, blanks around '=', an upper-case YES and CRLF line ends;
    // the switches must come back split at the blank.
    const auto changed = rearj::parseConfig(
        "delete_source=yes ; comment\r\noverwrite_target = YES\r\narj_switches=-jm -jt\r\n", why);
    ASSERT_TRUE(changed) << why;
    EXPECT_TRUE(changed->deleteSource);
    EXPECT_TRUE(changed->overwriteTarget);
    EXPECT_EQ(changed->arjSwitches, (std::vector<std::string>{"-jm", "-jt"}));
}

TEST(RearjConfig, LinesItDoesNotUnderstandStopItWithTheLineNumber) {
    // In order: a value that is neither yes nor no, an unknown key, a line without '=', and a
    // refused switch after the accepted -jm.
    for (const char* text : {"delete_source=maybe", "colour=blue", "just words", "arj_switches=-jm -d"}) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(rearj::parseConfig(std::string("; first\n") + text, why));
        EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    }
}

} // namespace
