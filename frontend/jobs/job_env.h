#pragma once
// What a job needs from the program around it, passed explicitly so that the job cycle runs the same
// with the main window, with a dialog or in a test without any window.
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <functional>

namespace dos {
class World;
}

namespace qb {

// Puts a text into panel 0 of the main window's status bar (MainWindowApi::showStatus).
using StatusSink = std::function<void(const QString& text)>;
// Starts a DOS command line with a show mode and returns when the task has ended; false when the task
// could not be started. The default is qb::runAndWait on the job's world.
using TaskRunner = std::function<bool(const QString& commandLine, int showMode)>;

struct JobEnv {
    QuillboxState& state;
    dos::World& world;
    StatusSink showStatus;   // may be empty: status texts are then dropped
    TaskRunner runTask = {}; // empty: qb::runAndWait(world, commandLine, showMode)
    // The DOS box stays open after the task even when it succeeded (the user asked to see the output).
    bool keepConsoleOpen = false;
};

// Every batch file is started with show mode 1 (normal window: the DOS box shows its output).
inline constexpr int kJobShowMode = 1;

} // namespace qb
