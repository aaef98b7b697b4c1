#pragma once
// The window a batch task started with show mode 1 shows its output in. The task start drives it
// through this interface, so the start and wait (and the job runner above them) link no widgets; the
// program installs the DOS box (dos_box.h) as the console. Without an installed console such a task
// runs hidden, as the other show modes do.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qb {

class TaskConsole {
public:
    virtual ~TaskConsole() = default;

    // Output of the task (Windows-1252 or UTF-8 bytes, CR LF or LF line ends).
    virtual void appendOutput(const QByteArray& bytes) = 0;
    // Shows what is still pending at once.
    virtual void flush() = 0;
    // While the task runs the console cannot be closed by the user.
    virtual void setTaskRunning(bool running) = 0;
    // From now on what is typed into the console goes to sink (the task's input).
    virtual void forwardInput(std::function<void(const QByteArray&)> sink) = 0;
    // From now on the user's Ctrl+C (or "Cancelar") calls interrupt, which interrupts the task's program
    // as Ctrl+Break did on DOS.
    virtual void forwardInterrupt(std::function<void()> interrupt) = 0;
    virtual void openConsole() = 0;
    virtual void closeConsole() = 0;
    // After the task: the closing line (how the task ended), shown below the output.
    virtual void showEnd(const QString& lastLine) = 0;
    // What the console shows (the task's output as the screen shows it, and its closing line).
    virtual QString shownText() = 0;
    // Returns once the console has been closed (at once when it is closed already), so its output can
    // be read before the program goes on.
    virtual void waitUntilClosed() = 0;
};

// Makes the console of a show-mode-1 batch task over parent (nullptr: over the window that is active).
using TaskConsoleFactory = std::function<std::unique_ptr<TaskConsole>(QWidget* parent)>;

// Sets the console every later show-mode-1 batch task opens; returns the one set before (empty: none).
TaskConsoleFactory setTaskConsoleFactory(TaskConsoleFactory factory);
// The console in use (empty: none).
const TaskConsoleFactory& taskConsoleFactory();

// What the console of the last show-mode-1 batch task showed when the task ended (empty before the
// first one). It lives only in memory, so the user can read it again after the console has closed.
const QString& lastTaskOutput();

} // namespace qb
