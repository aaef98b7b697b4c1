#pragma once
// The DOS box: a plain console window that shows a batch task's output as it comes and passes the keys
// typed into it to the task's input, each key as it is typed (the task's terminal echoes what it
// reads, not the box). It opens over the window that started the job and is modal while it is open, so
// the keyboard belongs to the task. Output is shown in chunks and only its recent part is kept, so a
// task that writes megabytes does not slow the program down.
#include "platform/task/task_console.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;

namespace qb {

class DosBox : public QWidget, public TaskConsole {
    Q_OBJECT
public:
    // Upper bounds of what the box keeps: characters in all, lines, and characters per line (longer lines
    // are broken).
    static constexpr int kMaxKeptChars = 256 * 1024;
    static constexpr int kMaxLines = 4000;
    static constexpr int kMaxLineChars = 2000;

    explicit DosBox(const QString& title, QWidget* parent = nullptr);

    // The window a console opened now belongs over: the modal window in front (the one that started
    // the job), else parent, else the active window.
    static QWidget* ownerFor(QWidget* parent);

    // --- TaskConsole ---------------------------------------------------------------------------------
    void appendOutput(const QByteArray& bytes) override;
    void flush() override;
    void setTaskRunning(bool running) override { running_ = running; }
    void forwardInput(std::function<void(const QByteArray&)> sink) override;
    void openConsole() override;
    void closeConsole() override { close(); }
    void showEnd(const QString& lastLine) override;
    void waitUntilClosed() override;

    bool taskRunning() const { return running_; }

    // The text the box shows (after a flush).
    QString keptText();
    qint64 receivedBytes() const { return received_; }
    // Sends text to the task as if it had been typed (a line end is the Enter key).
    void typeText(const QString& text);

signals:
    void input(const QByteArray& bytes);
    // The task has ended and the box waits for the user to close it.
    void waitingForUser();
    void closed();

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

// Makes the DOS box ("Quillbox - DOS") the console of show-mode-1 batch tasks; returns the console
// set before.
TaskConsoleFactory installDosBox();

} // namespace qb
