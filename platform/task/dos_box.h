#pragma once
// The DOS box: a plain console window that shows a batch task's output as it comes and passes the keys
// typed into it to the task's input. Output is shown in chunks and only its recent part is kept, so a
// task that writes megabytes does not slow the program down.
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;

namespace qb {

class DosBox : public QWidget {
    Q_OBJECT
public:
    // Upper bounds of what the box keeps: characters in all, lines, and characters per line (longer lines
    // are broken).
    static constexpr int kMaxKeptChars = 256 * 1024;
    static constexpr int kMaxLines = 4000;
    static constexpr int kMaxLineChars = 2000;

    explicit DosBox(const QString& title, QWidget* parent = nullptr);

    // Output of the task (Windows-1252 or UTF-8 bytes, CR LF or LF line ends).
    void appendOutput(const QByteArray& bytes);
    // Shows what is still pending at once.
    void flush();
    // The text the box shows (after a flush).
    QString keptText();
    qint64 receivedBytes() const { return received_; }
    // Sends text to the task as if it had been typed.
    void typeText(const QString& text);
    // While the task runs the box cannot be closed by the user.
    void setTaskRunning(bool running) { running_ = running; }

signals:
    void input(const QByteArray& bytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString decode(const QByteArray& bytes);
    void queueText(const QString& text);

    QPlainTextEdit* view_ = nullptr;
    QString pending_;
    QByteArray partial_; // the start of a UTF-8 sequence cut at a chunk end
    int column_ = 0;     // characters since the last line break (queued text included)
    qint64 received_ = 0;
    bool running_ = false;
    QTimer flushTimer_;
};

} // namespace qb
