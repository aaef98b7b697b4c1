/*
 * Runs another program with given input, arguments and environment, and reports how it ended.
 * runOutsideProgram finds the executable, prepares all the child needs, forks, and then reads two
 * pipes in the parent: first the one that carries an exec failure, then the program's output, line
 * by line. Only after that does it wait for the end and collect the status. The child enters the
 * clean-up table right after fork and leaves it before it is reaped, both with signals held.
 */
#include "tools/standin/outside_program.h"

#include "tools/standin/signal_cleanup.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace standin {

namespace fs = std::filesystem;

namespace {

// Directories can pass the X_OK test too, hence the check for a regular file.
bool executableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Owns one descriptor and closes it on every way out of the scope; a negative value means it holds
// none.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Standard input of the program: the bytes in an unlinked file, or /dev/null.
int inputFd(const std::optional<std::string>& input, std::string& why) {
    if (!input)
        return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    FILE* f = std::tmpfile();
    if (f == nullptr) {
        why = std::string("no file for the program's input: ") + std::strerror(errno);
        return -1;
    }
    // fclose closes the stream's own descriptor, so a copy is taken first; the copy keeps the
    // unlinked file alive.
    const int fd = ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0);
    std::fclose(f);
    std::size_t done = 0;
    while (fd >= 0 && done < input->size()) {
        const ssize_t n = ::write(fd, input->data() + done, input->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = "no room for the program's input";
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    // The child shares this file offset: without the rewind it would start at the end and read
    // nothing.
    if (fd >= 0)
        ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// An unfinished line waits in pending for the next read: "ab\ncd" followed by "e\n" gives "ab" and
// "cde". Text after the last newline is passed on at the end.
void readLines(int fd, const std::function<void(const std::string&)>& onLine) {
    std::string pending;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = pending.find('\n', start);
            if (nl == std::string::npos)
                break;
            std::string line = pending.substr(start, nl - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            onLine(line);
            start = nl + 1;
        }
        pending.erase(0, start);
    }
    if (!pending.empty())
        onLine(pending);
}

} // namespace

std::optional<fs::path> findProgram(const fs::path& program) {
    if (program.empty())
        return std::nullopt;
    if (program.string().find('/') != std::string::npos)
        return executableFile(program) ? std::optional<fs::path>(program) : std::nullopt;
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    // The test is <= so that an empty last entry counts: for "/bin:" the second round has at 5,
    // equal to the size, and an empty dir, which stands for the current directory.
    while (at <= dirs.size()) {
        const std::size_t colon = dirs.find(':', at);
        const std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (executableFile(candidate))
            return candidate;
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    return std::nullopt;
}

OutsideExit runOutsideProgram(const OutsideRun& run, const std::function<void(const std::string&)>& onLine,
                              std::string& why) {
    OutsideExit result;
    const auto program = findProgram(run.program);
    if (!program) {
        why = "cannot start " + run.program.string() + ": no such program";
        return result;
    }
    // Everything the child needs is made here: between fork and exec only async-signal-safe calls.
    std::vector<std::string> argStore{program->string()};
    argStore.insert(argStore.end(), run.args.begin(), run.args.end());
    // argv and envp point into the strings of argStore and envStore, so neither store may change
    // once its pointers are taken.
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        bool keep = true;
        // The "=" must follow the name directly: unsetting "TMP" drops "TMP=/x" but keeps
        // "TMPDIR=/x".
        for (const std::string& name : run.unset)
            keep = keep && !(entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                             entry[name.size()] == '=');
        if (keep)
            envStore.emplace_back(entry);
    }
    // These are only appended: to replace an inherited variable, name it in run.unset as well, or
    // the child gets both entries.
    envStore.insert(envStore.end(), run.set.begin(), run.set.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string cwd = run.cwd.string();

    Fd in(inputFd(run.input, why));
    if (in.get() < 0) {
        if (why.empty())
            why = std::string("cannot open /dev/null: ") + std::strerror(errno);
        return result;
    }
    int outPipe[2] = {-1, -1};
    if (run.output == OutsideRun::Output::Lines && ::pipe2(outPipe, O_CLOEXEC) != 0) {
        why = "cannot start " + program->string() + ": " + std::strerror(errno);
        return result;
    }
    Fd outRead(outPipe[0]);
    Fd outWrite(outPipe[1]);
    Fd nul(run.output == OutsideRun::Output::Discard ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1);
    // exec's failure comes back through this pipe (closed on a successful exec).
    int execPipe[2];
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        why = "cannot start " + program->string() + ": " + std::strerror(errno);
        return result;
    }
    Fd execRead(execPipe[0]);
    Fd execWrite(execPipe[1]);
    const int outFd = run.output == OutsideRun::Output::Lines     ? outWrite.get()
                      : run.output == OutsideRun::Output::Discard ? nul.get()
                                                                  : -1;
    // PR_SET_PDEATHSIG covers only a parent that dies after the call; comparing getppid with this
    // number catches one that died before it.
    const pid_t parent = ::getpid();
    // Text still buffered here would otherwise appear after the output of a program that shares
    // our console.
    std::fflush(stdout);
    std::fflush(stderr);

    pid_t pid = -1;
    int slot = -1;
    {
        // The child is in the clean-up table before a signal can end us.
        const SignalsHeld held;
        pid = ::fork();
        if (pid == 0) {
            // The stand-in's handler is not the program's; the mask goes back to what it was.
            for (int sig : {SIGINT, SIGTERM, SIGHUP})
                if (isCleanupHandler(sig))
                    ::signal(sig, SIG_DFL);
            ::pthread_sigmask(SIG_SETMASK, &held.previous(), nullptr);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127); // the stand-in is gone already
            int err = 0;
            // dup2 clears close-on-exec on the copies, so 0, 1 and 2 survive exec while the
            // originals close. With outFd -1 the program keeps our output and error streams.
            if (::dup2(in.get(), 0) < 0 || (outFd >= 0 && (::dup2(outFd, 1) < 0 || ::dup2(outFd, 2) < 0)) ||
                (!cwd.empty() && ::chdir(cwd.c_str()) != 0))
                err = errno;
            if (err == 0) {
                ::execve(argv[0], argv.data(), envp.data());
                err = errno;
            }
            [[maybe_unused]] const ssize_t w = ::write(execWrite.get(), &err, sizeof err);
            ::_exit(127);
        }
        if (pid > 0)
            slot = registerChild(pid);
    }
    if (pid < 0) {
        why = "cannot start " + program->string() + ": " + std::strerror(errno);
        return result;
    }
    // The parent's write ends must be closed before the reads below, which otherwise would never
    // see the end of either pipe.
    execWrite.reset();
    outWrite.reset();
    in.reset();
    int childErr = 0;
    ssize_t got;
    while ((got = ::read(execRead.get(), &childErr, sizeof childErr)) < 0 && errno == EINTR) {
    }
    // The output is drained before the wait: a program blocked on a full pipe would never exit.
    if (run.output == OutsideRun::Output::Lines)
        readLines(outRead.get(), onLine);
    // The child stays a zombie until it is out of the clean-up table, so the handler never kills a
    // process that took its number.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    {
        const SignalsHeld held;
        unregisterChild(slot);
        int status = 0;
        // This does not block for long with signals held, since waitid has already seen the exit.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A whole errno in the pipe means the program never ran; this tells a failed start from a
        // program that itself exits with 127.
        if (got == static_cast<ssize_t>(sizeof childErr)) {
            why = "cannot start " + program->string() + ": " + std::strerror(childErr);
            return result;
        }
        result.started = true;
        if (WIFSIGNALED(status)) {
            result.signalled = true;
            // Here code is the signal number, 9 for SIGKILL, and why is filled although started is
            // true.
            result.code = WTERMSIG(status);
            why = program->filename().string() + " was ended by signal " + std::to_string(result.code);
        } else {
            result.code = WEXITSTATUS(status);
        }
    }
    return result;
}

} // namespace standin
