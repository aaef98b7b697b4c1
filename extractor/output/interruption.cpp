#include "extractor/output/interruption.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vex {

namespace {

// Read by the signal handler: the name is complete before the directory is set, and the directory is
// cleared before the name changes again.
char gTemporaryName[256];
volatile std::sig_atomic_t gTemporaryDir = -1;

extern "C" void removeTemporaryAndEnd(int signal) {
    const int dir = gTemporaryDir;
    if (dir >= 0)
        ::unlinkat(dir, gTemporaryName, 0);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void installInterruptionHandlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        ::sigaction(signal, &action, nullptr);
    }
}

void setPendingTemporary(DirHandle dir, const std::string& name) {
    gTemporaryDir = -1;
    if (name.size() >= sizeof gTemporaryName)
        return;
    std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTemporaryDir = dir;
}

void clearPendingTemporary() {
    gTemporaryDir = -1;
}

} // namespace vex
