#pragma once
// The handler that shows qb::showMessage requests as real message boxes (installed by the program at
// start; tests use a MessageRecorder instead).
#include "frontend/core/messages.h"

class QWidget;

namespace qb {

// Shows one request as a modal QMessageBox over parent and returns the button chosen. An empty
// title shows the program's title; CR LF line ends become line breaks.
MsgResult showMessageBox(const MessageRequest& request, QWidget* parent = nullptr);

// Installs showMessageBox as the handler of showMessage (parent: the active window at the time of
// each request). Returns the previous handler.
MessageHandler installMessageBoxHandler();

} // namespace qb
