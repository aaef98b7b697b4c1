/*
 * Sends message boxes through one replaceable handler shared by the whole program, and gives a
 * default answer when none is installed. MessageRecorder installs itself as the handler and
 * restores the previous one when destroyed, so nested recorders must end in reverse order of their
 * creation.
 */
#include "frontend/core/messages.h"

#include <utility>

namespace qb {

namespace {

MessageHandler& currentHandler() {
    static MessageHandler handler;
    return handler;
}

// The answer of a box that nobody sees: its first button.
MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    return MsgResult::Ok;
}

} // namespace

MsgResult showMessage(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons) {
    // The handler is called through a reference to the shared one, so it must not replace itself
    // while it runs.
    const MessageHandler& handler = currentHandler();
    if (!handler)
        return defaultAnswer(buttons);
    return handler(MessageRequest{title, text, icon, buttons});
}

MessageHandler setMessageHandler(MessageHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

MessageRecorder::MessageRecorder() {
    // The lambda keeps this, so the recorder must outlive its time as handler.
    previous_ = setMessageHandler([this](const MessageRequest& request) {
        shown_.push_back(request);
        if (answers_.empty())
            return defaultAnswer(request.buttons);
        // The answer is copied out before erase destroys it in the queue.
        MsgResult answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    setMessageHandler(std::move(previous_));
}

QString linesCrlf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace qb
