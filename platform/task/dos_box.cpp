#include "platform/task/dos_box.h"

#include "platform/dos/cp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qb {

DosBox::DosBox(const QString& title, QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setUndoRedoEnabled(false);
    view_->setMaximumBlockCount(kMaxLines);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: #c0c0c0; }"));
    view_->installEventFilter(this);
    // The keyboard focus of the box is always its text, whose filter passes the keys on.
    setFocusProxy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(640, 400);
    // Output is gathered and shown a few times a second instead of once per chunk.
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(40);
    connect(&flushTimer_, &QTimer::timeout, this, &DosBox::flush);
}

// UTF-8 when the bytes are valid UTF-8 (our own programs), otherwise Windows-1252 (DOS text).
QString DosBox::decode(const QByteArray& bytes) {
    QByteArray chunk = partial_ + bytes;
    partial_.clear();
    // Hold back a UTF-8 sequence that the chunk end cut in two.
    int lead = static_cast<int>(chunk.size()) - 1;
    for (int back = 0; lead >= 0 && back < 3; --lead, ++back) {
        const auto c = static_cast<unsigned char>(chunk[lead]);
        if ((c & 0xC0) != 0x80) {
            const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (need > static_cast<int>(chunk.size()) - lead) {
                partial_ = chunk.mid(lead);
                chunk.truncate(lead);
            }
            break;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(chunk);
    if (utf8.hasError()) {
        chunk += partial_;
        partial_.clear();
        text = QString::fromStdString(dos::cp1252ToUtf8(std::string_view(chunk.constData(), chunk.size())));
    }
    return text;
}

void DosBox::queueText(const QString& text) {
    pending_.reserve(pending_.size() + text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QChar(0x1A))
            continue;
        if (c == QLatin1Char('\n')) {
            column_ = 0;
        } else if (++column_ > kMaxLineChars) {
            pending_ += QLatin1Char('\n');
            column_ = 1;
        }
        pending_ += c;
    }
    // Only the recent part can ever be shown; drop the rest before it reaches the view.
    if (pending_.size() > kMaxKeptChars)
        pending_.remove(0, pending_.size() - kMaxKeptChars);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void DosBox::appendOutput(const QByteArray& bytes) {
    received_ += bytes.size();
    queueText(decode(bytes));
}

void DosBox::flush() {
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    QTextDocument* doc = view_->document();
    if (pending_.size() >= kMaxKeptChars) {
        view_->setPlainText(pending_);
    } else {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(pending_);
        // Keep the whole document within the character bound too.
        const int excess = doc->characterCount() - kMaxKeptChars;
        if (excess > 0) {
            QTextCursor head(doc);
            head.setPosition(excess, QTextCursor::KeepAnchor);
            head.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            head.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            head.removeSelectedText();
        }
    }
    pending_.clear();
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

QString DosBox::keptText() {
    flush();
    return view_->toPlainText();
}

QWidget* DosBox::ownerFor(QWidget* parent) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent ? parent : QApplication::activeWindow();
}

void DosBox::openConsole() {
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    view_->setFocus(Qt::ActiveWindowFocusReason);
}

void DosBox::showEnd(const QString& lastLine) {
    flush();
    queueText((column_ > 0 ? QStringLiteral("\n") : QString()) + lastLine + QLatin1Char('\n'));
    flush();
    emit waitingForUser();
}

void DosBox::waitUntilClosed() {
    if (!isVisible())
        return;
    QEventLoop loop;
    connect(this, &DosBox::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void DosBox::typeText(const QString& text) {
    QString sent = text;
    // Enter is a carriage return at a terminal, as at a DOS console.
    sent.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    emit input(QByteArray::fromStdString(dos::utf8ToCp1252Lossy(sent.toStdString())));
}

bool DosBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!running_) {
            // After the task Enter and Esc close the box; other keys only scroll and select.
            if (enter || key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            return false;
        }
        if (enter) {
            typeText(QStringLiteral("\r"));
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            emit input(QByteArray(1, '\x7f'));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit input(QByteArray(1, '\x1b'));
            return true;
        }
        // Printable keys and control keys (Ctrl-Z ends a typed text) go to the task as typed.
        if (!key->text().isEmpty() && (key->text().at(0).isPrint() || key->text().at(0).unicode() < 0x20)) {
            typeText(key->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DosBox::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
    } else {
        event->accept();
        emit closed();
    }
}

void DosBox::forwardInput(std::function<void(const QByteArray&)> sink) {
    connect(this, &DosBox::input, this, [sink = std::move(sink)](const QByteArray& bytes) { sink(bytes); });
}

TaskConsoleFactory installDosBox() {
    return setTaskConsoleFactory([](QWidget* parent) -> std::unique_ptr<TaskConsole> {
        return std::make_unique<DosBox>(QStringLiteral("Quillbox - DOS"), DosBox::ownerFor(parent));
    });
}

} // namespace qb
