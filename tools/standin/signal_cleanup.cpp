#include "tools/standin/signal_cleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace standin {

namespace {

// The handler may only make async-signal-safe calls, so the tables are fixed: each slot holds a
// directory descriptor and a name; a slot is in use while its descriptor is not -1.
struct CleanupSlot {
    std::atomic<int> dirFd{-1};
    bool directory = false; // a work directory: everything in it, then the directory
    char name[256] = {};
};
constexpr std::size_t kSlots = 64;
std::array<CleanupSlot, kSlots> gSlots;

// Outside programs running: a slot is in use while it holds a pid above 0.
constexpr std::size_t kChildSlots = 16;
std::array<std::atomic<pid_t>, kChildSlots> gChildren{};

std::atomic<bool> gHandlersInstalled{false};

// How deep the handler follows directories inside a work directory. Each level holds a small buffer on
// the stack; what an outside program made below this depth is left (no archiver's run goes so deep in
// the time a signal takes to arrive, and ordinary ends remove any depth).
constexpr int kMaxDepth = 48;

// Removes a directory and everything in it with system calls only.
void removeTree(int parentFd, const char* name, int depth) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buf[2048];
        // Entries removed while the directory is read may make the reading skip others: read it again
        // from the start until a pass removes nothing.
        for (int pass = 0; pass < 8; ++pass) {
            bool removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                const long n = ::getdents64(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                for (long at = 0; at < n;) {
                    const auto* d = reinterpret_cast<const struct dirent64*>(buf + at);
                    at += d->d_reclen;
                    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
                        continue;
                    if (d->d_type != DT_DIR && ::unlinkat(fd, d->d_name, 0) == 0) {
                        removed = true;
                        continue;
                    }
                    if (depth < kMaxDepth && (d->d_type == DT_DIR || errno == EISDIR)) {
                        removeTree(fd, d->d_name, depth + 1);
                        removed = true;
                    }
                }
            }
            if (!removed)
                break;
        }
        ::close(fd);
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

extern "C" void endChildrenRemovePendingAndDie(int sig) {
    const int savedErrno = errno;
    // First the programs, so that none of them writes into a directory being removed.
    for (auto& c : gChildren) {
        const pid_t pid = c.load();
        if (pid <= 0)
            continue;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (CleanupSlot& s : gSlots) {
        const int fd = s.dirFd.load();
        if (fd < 0)
            continue;
        if (s.directory)
            removeTree(fd, s.name, 0);
        else
            ::unlinkat(fd, s.name, 0);
    }
    errno = savedErrno;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

void installCleanupHandlers() {
    if (gHandlersInstalled.exchange(true))
        return;
    struct sigaction sa {};
    sa.sa_handler = endChildrenRemovePendingAndDie;
    sigemptyset(&sa.sa_mask);
    // While the handler works, the other ending signals wait: one clean-up, not two interleaved.
    for (int sig : kEndingSignals)
        sigaddset(&sa.sa_mask, sig);
    for (int sig : kEndingSignals) {
        struct sigaction old {};
        // A signal the parent told us to ignore stays ignored (nohup).
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

bool isCleanupHandler(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == endChildrenRemovePendingAndDie;
}

int registerPending(int dirFd, const std::string& name, bool directory) {
    installCleanupHandlers();
    if (name.size() >= sizeof(CleanupSlot::name))
        return -1;
    for (std::size_t i = 0; i < kSlots; ++i) {
        CleanupSlot& s = gSlots[i];
        if (s.dirFd.load() != -1)
            continue;
        int expected = -1;
        // Taken with -2 while the name is filled in, so the handler never reads half a name.
        if (!s.dirFd.compare_exchange_strong(expected, -2))
            continue;
        std::memcpy(s.name, name.c_str(), name.size() + 1);
        s.directory = directory;
        s.dirFd.store(dirFd);
        return static_cast<int>(i);
    }
    return -1;
}

void unregisterPending(int slot) {
    if (slot >= 0)
        gSlots[static_cast<std::size_t>(slot)].dirFd.store(-1);
}

int registerChild(pid_t pid) {
    installCleanupHandlers();
    for (std::size_t i = 0; i < kChildSlots; ++i) {
        pid_t expected = 0;
        if (gChildren[i].compare_exchange_strong(expected, pid))
            return static_cast<int>(i);
    }
    return -1;
}

void unregisterChild(int slot) {
    if (slot >= 0)
        gChildren[static_cast<std::size_t>(slot)].store(0);
}

SignalsHeld::SignalsHeld() {
    installCleanupHandlers();
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals)
        sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

} // namespace standin
