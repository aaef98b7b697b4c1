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
    // Called when the task has ended, with all its output in the console, just before it closes.
    std::function<void(TaskConsole&)> onDosBoxClosing;
};

// Starts a DOS command line and returns when the task has ended; the event loop runs meanwhile (the
// wait uses no processor). A ".bat" file is run by the batch interpreter C:\COMMAND.COM with "/C"; any
// other program is named by its DOS path (a bare name is looked up in the current directory) and
// started with its arguments split at blanks. The task runs in the host directory of the world's DOS
// current directory. Show mode 1 opens the installed console (the DOS box) for a batch task (live
// output, typed keys go to the task's input; it closes when the task ends); other show modes and other
// programs run without it.
// Returns false when the task could not be started.
bool runAndWait(const dos::World& world, const QString& commandLine, int showMode,
                const TaskOptions& options = {});

} // namespace qb
