#pragma once
// Every message box of Quillbox goes through showMessage. The main window installs a handler that shows
// a real box; tests install a recorder and read what the program asked to show.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qb {

enum class MsgIcon { None, Stop, Exclamation, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;

// The program's title, used by boxes that name no title of their own.
inline const QString kProgramTitle = QStringLiteral("Quillbox Beta");
// The title of the program's validation, failure and notice boxes.
inline const QString kMessageTitle = QStringLiteral("Quillbox");

// A message text made of lines, each followed by CR LF.
QString linesCrlf(const QStringList& lines);

MsgResult showMessage(const QString& title, const QString& text, MsgIcon icon,
                      MsgButtons buttons = MsgButtons::Ok);

// Installs the handler; returns the previous one. With no handler installed a box answers Ok
// (or Yes for yes/no boxes) without showing anything.
MessageHandler setMessageHandler(MessageHandler handler);

// Records every box while it lives and answers each with the next queued answer (Ok / Yes when
// the queue is empty). For tests and for scripted runs.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<MessageRequest>& shown() const { return shown_; }
    void queueAnswer(MsgResult r) { answers_.push_back(r); }
    void clear() { shown_.clear(); }

private:
    std::vector<MessageRequest> shown_;
    std::vector<MsgResult> answers_;
    MessageHandler previous_;
};

} // namespace qb
