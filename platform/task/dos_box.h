#pragma once
// The DOS box: a plain console window that shows a batch task's output as it comes and passes the keys
// typed into it to the task's input, each key as it is typed (the task's terminal echoes what it
// reads, not the box). It shows what a DOS console showed (console_screen.h: 80 columns, code page 850,
// CR and BS applied); the lines that scrolled up stay readable, and the text can be selected and
// copied. It opens over the window that started the job and is modal while it is open, so the keyboard
// belongs to the task. Output is shown in chunks and only its recent lines are kept, so a task that
// writes megabytes does not slow the program down.
#include "platform/task/console_screen.h"
#include "platform/task/task_console.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace qb {

class DosBox : public QWidget, public TaskConsole {
    Q_OBJECT
public:
    // The lines the box keeps (those that scrolled up and the cursor's line).
    static constexpr int kMaxLines = 4000;

    explicit DosBox(const QString& title, QWidget* parent = nullptr);

    // The window a console opened now belongs over: the modal window in front (the one that started
    // the job), else parent, else the active window.
    static QWidget* ownerFor(QWidget* parent);

    // --- TaskConsole ---------------------------------------------------------------------------------
    void appendOutput(const QByteArray& bytes) override;
    void flush() override;
    void setTaskRunning(bool running) override;
    void forwardInput(std::function<void(const QByteArray&)> sink) override;
    void forwardInterrupt(std::function<void()> interrupt) override;
    void openConsole() override;
    void closeConsole() override { close(); }
    void showEnd(const QString& lastLine) override;
    void waitUntilClosed() override;
    QString shownText() override { return keptText(); }

    bool taskRunning() const { return running_; }

    // The text the box shows (after a flush), one line of the console per line.
    QString keptText();
    // The text selected in the box ("" when none).
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard.
    void copySelection();
    // Shows text that a console showed before (it is not fed through the screen again).
    void showShownText(const QString& text);
    qint64 receivedBytes() const { return received_; }
    // Sends text to the task as if it had been typed (a line end is the Enter key).
    void typeText(const QString& text);
    // Ctrl+C, "Cancelar" and the close button while the task runs: "^C" on the screen, as DOS showed
    // it, and the task's program is interrupted. Nothing once the task has ended.
    void interruptTask();
    bool interruptRequested() const { return interruptRequested_; }
    // The button under the text: "&Cancelar" while the task runs, "&Cerrar" after it.
    QPushButton* button() const { return button_; }

signals:
    void input(const QByteArray& bytes);
    // New output of the task is on the screen.
    void outputShown();
    // The task has ended and the box waits for the user to close it.
    void waitingForUser();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void scheduleFlush();
    void showContextMenu(const QPoint& pos);

    void showProgress();

    QString title_;
    QPlainTextEdit* view_ = nullptr;
    QPushButton* button_ = nullptr;
    ConsoleScreen screen_{kMaxLines};
    std::function<void()> interrupt_;
    bool interruptRequested_ = false;
    qint64 received_ = 0;
    bool running_ = false;
    QTimer flushTimer_;
};

// Makes the DOS box ("Quillbox - DOS") the console of show-mode-1 batch tasks; returns the console
// set before.
TaskConsoleFactory installDosBox();

// Shows the last task's console text (lastTaskOutput) in a DOS box that waits to be closed
// ("Quillbox - DOS - Última salida"), over parent; returns once it is closed.
void showLastTaskOutput(QWidget* parent);

} // namespace qb
