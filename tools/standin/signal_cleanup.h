#pragma once
// What a stand-in leaves behind when SIGINT, SIGTERM or SIGHUP ends it: nothing. Pending files, work
// directories and running outside programs are entered in a fixed table; the signal handler first ends
// every outside program still running (and waits for it, so nothing writes into a work directory any
// more), then removes every pending file and work directory, and then ends the stand-in by the same signal.
#include <csignal>
#include <string>
#include <sys/types.h>

namespace standin {

// A slot for a pending file (directory = false) or a work directory with everything in it (true), named
// by a directory descriptor and a name in it. -1 when the table is full: the entry then goes without
// signal clean-up, which the owner's destructor still does on every ordinary path.
int registerPending(int dirFd, const std::string& name, bool directory = false);
void unregisterPending(int slot);

// A slot for an outside program started by this process; -1 when the table is full.
int registerChild(pid_t pid);
void unregisterChild(int slot);

// Installs the handlers once (a signal the parent told us to ignore stays ignored).
void installCleanupHandlers();

// True when sig's handler is the clean-up handler (a child resets it before it runs another program).
bool isCleanupHandler(int sig);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives (they are delivered when it ends), so a file, a
// directory or a program is never made without its clean-up entry.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    // The mask in force before (a child restores it before it runs another program).
    const sigset_t& previous() const { return old_; }

private:
    sigset_t old_;
};

} // namespace standin
