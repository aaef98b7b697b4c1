/*
 * Checks who answers showMessage: the handler installed at that moment or, without one, the box's
 * first button. A MessageRecorder takes the handler's place while it lives, keeps the requests and
 * gives the place back when it is destroyed. The handler outlives a test, so each test puts back
 * the one it found.
 */
#include "frontend/core/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, RecorderAnswersFromItsQueueAndRestoresThePreviousHandler) {
    int outerCalls = 0;
    qb::MessageHandler before = qb::setMessageHandler([&](const qb::MessageRequest&) {
        ++outerCalls;
        return qb::MsgResult::Cancel;
    });
    {
        qb::MessageRecorder rec;
        rec.queueAnswer(qb::MsgResult::No);
        EXPECT_EQ(qb::showMessage("T", "uno", qb::MsgIcon::Question, qb::MsgButtons::YesNo),
                  qb::MsgResult::No);
        // The single queued answer is used up, so the recorder falls back to the first button, Yes
        // for YesNo.
        EXPECT_EQ(qb::showMessage("T", "dos", qb::MsgIcon::Question, qb::MsgButtons::YesNo),
                  qb::MsgResult::Yes);
        EXPECT_EQ(qb::showMessage("T", "tres", qb::MsgIcon::Stop), qb::MsgResult::Ok);
        ASSERT_EQ(rec.shown().size(), 3u);
        EXPECT_EQ(rec.shown()[1].text, QStringLiteral("dos"));
        EXPECT_EQ(rec.shown()[2].icon, qb::MsgIcon::Stop);
    }
    EXPECT_EQ(outerCalls, 0);
    // The recorder's scope has ended, so this call reaches the outer handler, whose Cancel could
    // not come from a default.
    EXPECT_EQ(qb::showMessage("T", "x", qb::MsgIcon::None), qb::MsgResult::Cancel);
    EXPECT_EQ(outerCalls, 1);
    qb::setMessageHandler(std::move(before));
}

TEST(Messages, WithoutHandlerABoxTakesItsFirstButton) {
    qb::MessageHandler before = qb::setMessageHandler(nullptr);
    EXPECT_EQ(qb::showMessage("T", "x", qb::MsgIcon::None, qb::MsgButtons::OkCancel), qb::MsgResult::Ok);
    EXPECT_EQ(qb::showMessage("T", "x", qb::MsgIcon::None, qb::MsgButtons::YesNoCancel), qb::MsgResult::Yes);
    qb::setMessageHandler(std::move(before));
}

} // namespace
