#pragma once
// Starting a DOS task and waiting for it while the Qt event loop keeps running.
#include "platform/task/task_console.h"

#include <QString>

#include <functional>

class QWidget;

namespace dos {
class World;
}

namespace qb {

struct TaskOptions {
    QWidget* parent = nullptr; // parent of the console (the DOS box)
    // Called once the console of a show-mode-1 batch task is open (tests drive it from here).
    std::function<void(TaskConsole&)> onDosBoxOpened;
    // Called when the task has ended, with all its output in the console, just before it closes (or,
    // when it stays open, once its closing line is shown and it waits for the user).
    std::function<void(TaskConsole&)> onDosBoxClosing;
    // The console stays open after the task even when it succeeded (the user asked to see its output).
    bool keepConsoleOpen = false;
};

// The closing lines of a console that stays open: how the task ended (interrupted: the user pressed
// Ctrl+C or "Cancelar").
QString taskEndLine(bool crashed, int errorlevel, bool interrupted = false);

// Starts a DOS command line and returns when the task has ended; the event loop runs meanwhile (the
// wait uses no processor). A ".bat" file is run by the batch interpreter C:\COMMAND.COM with "/C"; any
// other program is named by its DOS path (a bare name is looked up in the current directory) and
// started with its arguments split at blanks. The task runs in the host directory of the world's DOS
// current directory. Show mode 1 opens the installed console (the DOS box) for a batch task: live
// output, and the task's standard input is a terminal the typed keys go to, so a program reads one key
// without an Enter (and echoes it itself) and a line is edited and echoed as at a DOS prompt. The
// console closes when the task ends with errorlevel 0; after a failure (or with keepConsoleOpen) it
// shows taskEndLine and stays open until the user closes it. The task runs in a process group of its
// own: Ctrl+C in the console sends SIGINT to the whole group (the interpreter, the program and any
// program it started), and each ends with its own clean-up. Other show modes and other programs run
// without the console.
// Returns false when the task could not be started.
bool runAndWait(const dos::World& world, const QString& commandLine, int showMode,
                const TaskOptions& options = {});

} // namespace qb
