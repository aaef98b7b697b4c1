/*
 * Turns a MessageRequest into a modal QMessageBox and turns the pressed button back into a
 * MsgResult. One table, chosen by the request's button set, drives the second half: which buttons
 * appear, their captions, the default and the result each stands for. The handler passed to
 * setMessageHandler looks up the active window when a request arrives, not when it is installed.
 */
#include "frontend/ui/widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace qb {

MsgResult showMessageBox(const MessageRequest& request, QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle(request.title.isEmpty() ? kProgramTitle : request.title);
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // With Qt's automatic format a text that looks like HTML would be rendered as such; plain text
    // shows characters such as "<" as they are.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (request.icon) {
    case MsgIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    // Spanish captions, as every other text of the program.
    struct B {
        QMessageBox::StandardButton button;
        const char* caption;
        MsgResult result;
    };
    // The order of the rows carries meaning: the first is the default button, the last gives the
    // answer when the box is closed without a button. For RetryCancel, Enter therefore means Retry
    // and closing means Cancel.
    QList<B> buttons;
    switch (request.buttons) {
    case MsgButtons::Ok:
        buttons = {{QMessageBox::Ok, "Aceptar", MsgResult::Ok}};
        break;
    case MsgButtons::OkCancel:
        buttons = {{QMessageBox::Ok, "Aceptar", MsgResult::Ok},
                   {QMessageBox::Cancel, "Cancelar", MsgResult::Cancel}};
        break;
    case MsgButtons::YesNo:
        buttons = {{QMessageBox::Yes, "&Sí", MsgResult::Yes}, {QMessageBox::No, "&No", MsgResult::No}};
        break;
    case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, "&Sí", MsgResult::Yes},
                   {QMessageBox::No, "&No", MsgResult::No},
                   {QMessageBox::Cancel, "Cancelar", MsgResult::Cancel}};
        break;
    case MsgButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, "&Reintentar", MsgResult::Retry},
                   {QMessageBox::Cancel, "Cancelar", MsgResult::Cancel}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const B& b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // Captions can be set only now: button() returns null for a standard button that the box does
    // not hold yet.
    for (const B& b : buttons)
        box.button(b.button)->setText(QString::fromUtf8(b.caption));
    box.setDefaultButton(buttons.first().button);
    const int chosen = box.exec();
    for (const B& b : buttons)
        if (chosen == b.button)
            return b.result;
    // Closed without a button (Escape, window close): the cancelling answer of the box.
    return buttons.size() > 1 ? buttons.last().result : buttons.first().result;
}

MessageHandler installMessageBoxHandler() {
    return setMessageHandler(
        [](const MessageRequest& r) { return showMessageBox(r, QApplication::activeWindow()); });
}

} // namespace qb
