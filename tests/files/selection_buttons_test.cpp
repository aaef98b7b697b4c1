// Which buttons of the multiple-selection window a refill or a removal switches.
#include "frontend/mainwindow/files/selection_buttons.h"

#include <gtest/gtest.h>

namespace {

// The expected states as a string over the buttons 0..6: '1' enabled, '0' disabled, '-' untouched.
std::string states(const qb::SelectionButtons& b) {
    std::string s;
    for (const auto& v : b)
        s += v ? (*v ? '1' : '0') : '-';
    return s;
}

TEST(SelectionButtons, AfterRefillAndAfterRemoval) {
    struct Case {
        int files;
        int collected;
        const char* refill;
        const char* removal;
    };
    const Case cases[] = {
        {0, 0, "0--0000", "0--0000"},
        {0, 2, "1--0-0-", "---0000"},
        {3, 0, "1--1010", "0--1010"},
        {3, 2, "1--1-1-", "---1-1-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(states(qb::buttonsAfterRefill(c.files, c.collected)), c.refill)
            << c.files << ' ' << c.collected;
        EXPECT_EQ(states(qb::buttonsAfterRemoval(c.files, c.collected)), c.removal)
            << c.files << ' ' << c.collected;
    }
}

} // namespace
