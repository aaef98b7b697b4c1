#pragma once
// Only one main window runs on a DOS world (the work files are shared). A second start with
// --extract-here or --compress while that copy runs does not refuse the file manager's action: it hands
// the request to the running copy over a local socket in the prefix and ends. The running copy queues
// what it is handed and runs each request when no job is in progress and no window of its own is
// waiting for the user, in the order received.
#include "frontend/app/command_line.h"

#include <QLocalServer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>

namespace dos {
class World;
}

namespace qb {

class WinJob;

// The name of the running copy's socket for a prefix.
QString handoffServerName(const std::filesystem::path& prefix);

// Hands an --extract-here or --compress request (its files made absolute) to the copy running on the
// prefix; true once that copy has taken it. False when no copy listens or the mode is another one.
bool handToRunningCopy(const std::filesystem::path& prefix, const CommandLineRequest& request);

class HandoffQueue : public QObject {
    Q_OBJECT
public:
    using CanRun = std::function<bool()>;
    using Run = std::function<void(const CommandLineRequest&)>;

    HandoffQueue(const std::filesystem::path& prefix, CanRun canRunNow, Run run, QObject* parent = nullptr);
    // Starts listening; false when the socket cannot be made (the program then works as before).
    bool listen();
    int pending() const { return static_cast<int>(queue_.size()); }

signals:
    void received();

private:
    void takeConnection();
    void runWhenFree();

    std::filesystem::path prefix_;
    CanRun canRunNow_;
    Run run_;
    QLocalServer server_;
    std::deque<CommandLineRequest> queue_;
    // While requests wait, whether the program is free is looked at twice a second (a modal window or
    // a job of its own ends without telling the queue).
    QTimer retry_;
    bool running_ = false;
};

// The running copy's way of carrying out a request handed to it: Extraer aquí of each archive with the
// main window's state (so its one-job rule holds) and one message with the outcomes; Comprimir shows
// the files in the window and opens the compress window on them.
void runHandedRequest(WinJob& window, dos::World& world, const CommandLineRequest& request);

// True when the window is free for a handed request: no job runs, no modal window or menu is open.
bool windowIsFree(WinJob& window);

} // namespace qb
