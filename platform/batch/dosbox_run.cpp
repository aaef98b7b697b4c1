#include "platform/batch/dosbox_run.h"

#include "platform/batch/dosbox_names.h"
#include "platform/batch/dosbox_output.h"
#include "platform/batch/fd_write.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace batch {

namespace fs = std::filesystem;

namespace {

std::string readHead(const fs::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string data(count, '\0');
    in.read(data.data(), static_cast<std::streamsize>(count));
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

std::uint16_t word16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The last non-empty line of a text.
std::string lastLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    const auto cut = text.find_last_of("\r\n");
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

// DOSBox expands %NAME% in batch files; a literal "%" is written twice.
std::string batchLiteral(std::string_view s) {
    std::string r;
    for (const char c : s) {
        r += c;
        if (c == '%')
            r += '%';
    }
    return r;
}

bool writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The private directory of one run, removed with everything in it when the run is over.
class PrivateDir {
public:
    PrivateDir() {
        std::string tmpl = (fs::temp_directory_path() / "qbdosbox-XXXXXX").string();
        if (::mkdtemp(tmpl.data()))
            path_ = tmpl;
    }
    ~PrivateDir() {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// While the emulator runs, a stop signal for the interpreter (the job stopped with Ctrl+C, a terminal
// closed, a kill) is taken through a signalfd instead of ending the process at once: the emulator is
// stopped and the private directory removed first, and then the signal ends the interpreter as it
// would have. Signals the interpreter ignores stay ignored.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                sigaddset(&set_, sig);
        }
        ::sigprocmask(SIG_BLOCK, &set_, &old_);
        fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~StopSignals() {
        if (fd_ >= 0)
            ::close(fd_);
        ::sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int fd() const { return fd_; }
    // The mask a child must start with (the one before the run).
    const sigset_t& previousMask() const { return old_; }
    // The signal that arrived, or 0.
    int take() {
        signalfd_siginfo info{};
        if (fd_ >= 0 && ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            return static_cast<int>(info.ssi_signo);
        return 0;
    }

private:
    sigset_t set_{}, old_{};
    int fd_ = -1;
};

long long nowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool hasDisplay() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && (std::strcmp(qpa, "offscreen") == 0 || std::strcmp(qpa, "minimal") == 0))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool stdinIsNullDevice() {
    struct stat in {
    }, null{};
    if (::fstat(0, &in) != 0)
        return true;
    if (::stat("/dev/null", &null) != 0)
        return false;
    return S_ISCHR(in.st_mode) && in.st_rdev == null.st_rdev;
}

std::optional<fs::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        const auto colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        if (!dir.empty()) {
            const fs::path candidate = fs::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace

ProgramKind programKind(const fs::path& hostPath) {
    const std::string head = readHead(hostPath, 32);
    if (head.size() >= 2 && (head.compare(0, 2, "MZ") == 0 || head.compare(0, 2, "ZM") == 0)) {
        // The header tells how many bytes the loader reads: 512-byte pages, the last one partly
        // used. A header that claims more than the file holds, or a header larger than the image,
        // is a damaged file that DOSBox would load as garbage.
        if (head.size() < 28)
            return ProgramKind::BadDos;
        const std::uint16_t lastPage = word16(head, 2), pages = word16(head, 4),
                            headerParas = word16(head, 8);
        if (pages == 0 || lastPage >= 512)
            return ProgramKind::BadDos;
        const std::uint64_t imageEnd = std::uint64_t{pages} * 512 - (lastPage ? 512 - lastPage : 0);
        std::error_code ec;
        const auto size = fs::file_size(hostPath, ec);
        if (ec || imageEnd > size || std::uint64_t{headerParas} * 16 > imageEnd)
            return ProgramKind::BadDos;
        return ProgramKind::Dos;
    }
    std::string ext = hostPath.extension().string();
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".com" || head.empty())
        return ProgramKind::Host;
    if (head.compare(0, 4,
                     "\x7f"
                     "ELF") == 0 ||
        head.compare(0, 2, "#!") == 0)
        return ProgramKind::Host;
    return ProgramKind::Dos;
}

std::string emulatorBatch(const EmulatorJob& job) {
    std::string b;
    auto line = [&b](const std::string& text) { b += text + "\r\n"; };
    line("@echo off");
    for (const auto& d : job.drives)
        line("mount " + std::string(1, d.letter) + " \"" + batchLiteral(d.hostRoot.string()) + "\" > NUL");
    for (const auto& d : job.drives) {
        if (d.currentDir.empty() || d.currentDir == "\\")
            continue;
        line(std::string(1, d.letter) + ":");
        line("cd " + batchLiteral(d.currentDir));
        // A directory DOSBox does not know under that name must not leave the program in another one.
        line("if not exist " + std::string(1, d.letter) + ":" + batchLiteral(d.currentDir) + " goto nodir");
    }
    const std::string priv = std::string(1, job.privateLetter) + ":\\";
    if (!job.path.empty())
        line("set PATH=" + batchLiteral(job.path));
    line(std::string(1, job.currentDrive) + ":");
    line(priv + std::string(kPresetFile));
    std::string run = batchLiteral(job.program) + batchLiteral(job.tail);
    if (job.inputFromFile)
        run += " < " + priv + std::string(kInputFile);
    if (job.outputToFile)
        run += " > " + priv + std::string(kOutputFile);
    line(run);
    // "if errorlevel N" is true for N and below, so the first true test from the top names the level.
    // The redirection of a line takes effect even when its condition is false, so each level writes
    // the file on a line of its own after a jump.
    for (int n = 255; n >= 0; --n)
        line("if errorlevel " + std::to_string(n) + " goto L" + std::to_string(n));
    for (int n = 255; n >= 0; --n) {
        line(":L" + std::to_string(n));
        line("echo " + std::to_string(n) + " > " + priv + std::string(kLevelFile));
        line("goto done");
    }
    line(":done");
    line("exit");
    line(":nodir");
    line("echo nodir > " + priv + std::string(kNoDirFile));
    line("exit");
    return b;
}

std::string emulatorConfig(const fs::path& privateDir, char privateLetter) {
    return "[sdl]\n"
           "fullscreen=false\n"
           "output=surface\n"
           "autolock=false\n"
           "waitonerror=false\n"
           "[dosbox]\n"
           "machine=svga_s3\n"
           "memsize=16\n"
           "[cpu]\n"
           "core=auto\n"
           "cycles=max\n"
           "[mixer]\n"
           "nosound=true\n"
           "[midi]\n"
           "mpu401=none\n"
           "mididevice=none\n"
           "[sblaster]\n"
           "sbtype=none\n"
           "[gus]\n"
           "gus=false\n"
           "[speaker]\n"
           "pcspeaker=false\n"
           "tandy=off\n"
           "disney=false\n"
           "[joystick]\n"
           "joysticktype=none\n"
           "[serial]\n"
           "serial1=disabled\n"
           "serial2=disabled\n"
           "serial3=disabled\n"
           "serial4=disabled\n"
           "[dos]\n"
           "xms=true\n"
           "ems=true\n"
           "umb=true\n"
           "keyboardlayout=none\n"
           "[ipx]\n"
           "ipx=false\n"
           "[autoexec]\n"
           "mount " +
           std::string(1, privateLetter) + " \"" + privateDir.string() + "\"\n" +
           std::string(1, privateLetter) + ":\\" + std::string(kRunBatch) + "\n";
}

std::optional<int> levelFromText(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 255)
        return std::nullopt;
    return v;
}

char privateLetterFor(const std::vector<char>& mapped) {
    for (char c = 'Y'; c >= 'D'; --c)
        if (std::find(mapped.begin(), mapped.end(), c) == mapped.end())
            return c;
    return 0;
}

EmulatorSettings emulatorSettingsFromEnvironment() {
    EmulatorSettings s;
    if (const char* p = std::getenv("QUILLBOX_DOSBOX"); p && *p) {
        if (::access(p, X_OK) == 0)
            s.dosbox = p;
    } else if (auto found = onPath("dosbox")) {
        s.dosbox = *found;
    }
    bool showMode1;
    if (const char* m = std::getenv("QUILLBOX_SHOW_MODE"); m && *m)
        showMode1 = std::strcmp(m, "1") == 0;
    else
        showMode1 = !stdinIsNullDevice();
    s.visible = showMode1 && hasDisplay();
    if (const char* t = std::getenv("QUILLBOX_DOS_TIMEOUT"); t && *t) {
        char* end = nullptr;
        const long v = std::strtol(t, &end, 10);
        if (*end == '\0' && v >= 0 && v <= 24 * 3600)
            s.timeoutSeconds = static_cast<int>(v);
    }
    return s;
}

namespace {
EmulatorResult runJob(EmulatorJob& job, const std::string& shown, int inFd, int outFd,
                      const EmulatorSettings& settings, int& stopSignal);
} // namespace

EmulatorResult runInEmulator(const dos::World& world, const std::string& program, std::string_view tail,
                             std::string_view dosPath, int inFd, int outFd,
                             const EmulatorSettings& settings) {
    EmulatorResult result;
    const std::string shown = dos::upper(program); // as DOS spells it in its messages
    if (settings.dosbox.empty()) {
        result.message = "Bad command or file name - " + shown +
                         " is a DOS program, and running it needs DOSBox (Debian package dosbox)";
        return result;
    }
    const auto programPath = dosboxPath(world, program);
    if (!programPath) {
        result.message = "Bad command or file name";
        return result;
    }

    EmulatorJob job;
    job.program = *programPath;
    job.tail = dosboxTail(world, tail);
    job.path = "Z:\\";
    for (std::size_t start = 0; start < dosPath.size();) {
        auto end = dosPath.find(';', start);
        if (end == std::string_view::npos)
            end = dosPath.size();
        if (end > start)
            if (const auto p = dosboxPath(world, dosPath.substr(start, end - start)))
                job.path += ";" + *p;
        start = end + 1;
    }
    job.currentDrive = world.currentDrive();
    for (const char letter : world.drives().letters()) {
        // Z: is DOSBox's own drive (its shell and tools) and cannot be replaced.
        if (letter == 'Z' || world.drives().state(letter) != dos::DriveState::Ready)
            continue;
        const fs::path root = fs::absolute(*world.drives().root(letter));
        // A quote or a line end in the host path would end the mount command early and leave the rest
        // of the name to be read as commands of the emulator's batch file: such a drive stays out.
        if (root.string().find_first_of("\"\r\n") != std::string::npos)
            continue;
        const std::string dir = world.currentDir(letter);
        std::string emulatorDir = "\\";
        if (dir != "\\")
            if (const auto p = dosboxPath(world, std::string(1, letter) + ":" + dir))
                emulatorDir = p->substr(2);
        job.drives.push_back({letter, root, emulatorDir});
    }
    const bool currentMounted =
        std::any_of(job.drives.begin(), job.drives.end(),
                    [&](const EmulatorDrive& d) { return d.letter == job.currentDrive; });
    const bool programMounted =
        std::any_of(job.drives.begin(), job.drives.end(),
                    [&](const EmulatorDrive& d) { return d.letter == job.program[0]; });
    if (!currentMounted || !programMounted) {
        result.message = "DOS programs cannot run on drive " +
                         std::string(1, currentMounted ? job.program[0] : job.currentDrive) +
                         ": (DOSBox keeps Z: for itself)";
        return result;
    }
    job.privateLetter = privateLetterFor(world.drives().letters());
    if (job.privateLetter == 0) {
        result.message = "DOSBox needs a free drive letter between D: and Y:";
        return result;
    }

    int stopSignal = 0;
    result = runJob(job, shown, inFd, outFd, settings, stopSignal);
    if (stopSignal) {
        // The emulator is stopped and the private directory gone: now the signal ends the interpreter.
        ::signal(stopSignal, SIG_DFL);
        ::raise(stopSignal);
    }
    return result;
}

namespace {

// The run itself, inside the private directory that is removed when it returns.
EmulatorResult runJob(EmulatorJob& job, const std::string& shown, int inFd, int outFd,
                      const EmulatorSettings& settings, int& stopSignal) {
    EmulatorResult result;
    // Held from before the private directory exists, so a stop signal never leaves it behind.
    StopSignals stops;
    PrivateDir dir;
    if (dir.path().empty() || dir.path().string().find_first_of("\"\r\n") != std::string::npos) {
        result.message = "DOSBox could not be prepared: no temporary directory";
        return result;
    }
    job.inputFromFile = inFd != 0;
    job.outputToFile = !(settings.visible && outFd == 1);
    const fs::path in = dir.path() / std::string(kInputFile), out = dir.path() / std::string(kOutputFile),
                   level = dir.path() / std::string(kLevelFile), conf = dir.path() / "dosbox.conf",
                   log = dir.path() / "dosbox.log";
    bool prepared = true;
    if (job.inputFromFile) {
        const int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        prepared = fd >= 0;
        char buf[65536];
        ssize_t n;
        while (prepared && ((n = ::read(inFd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0)
                writeAll(fd, std::string_view(buf, static_cast<std::size_t>(n)));
        if (fd >= 0)
            ::close(fd);
    }
    prepared =
        prepared && writeFile(dir.path() / std::string(kRunBatch), emulatorBatch(job)) &&
        writeFile(dir.path() / std::string(kPresetFile),
                  std::string_view(reinterpret_cast<const char*>(kPresetProgram), sizeof kPresetProgram)) &&
        writeFile(conf, emulatorConfig(dir.path(), job.privateLetter));
    if (job.outputToFile)
        prepared = prepared && writeFile(out, {});
    if (!prepared) {
        result.message = "DOSBox could not be prepared: the temporary directory cannot be written";
        return result;
    }

    // The output file is watched so that the program's output reaches the console while it runs.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        ::inotify_add_watch(watch, dir.path().c_str(), IN_MODIFY | IN_CLOSE_WRITE);

    const std::string dosboxArg0 = settings.dosbox.string();
    const std::string confArg = conf.string();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The emulator does not outlive the interpreter, even one killed outright.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::sigprocmask(SIG_SETMASK, &stops.previousMask(), nullptr);
        const int nullIn = ::open("/dev/null", O_RDONLY);
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (nullIn >= 0)
            ::dup2(nullIn, 0);
        if (logFd >= 0) {
            ::dup2(logFd, 1);
            ::dup2(logFd, 2);
        }
        if (!settings.visible) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        const char* argv[] = {dosboxArg0.c_str(), "-conf", confArg.c_str(), nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (pid < 0) {
        if (watch >= 0)
            ::close(watch);
        result.message = "DOSBox could not be started";
        return result;
    }

    OutputFollower follower(out, outFd);
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const long long deadline =
        settings.visible || settings.timeoutSeconds == 0 ? 0 : nowMs() + settings.timeoutSeconds * 1000LL;
    bool timedOut = false;
    // Without pidfd (kernels before 5.3) the wait below is a plain one: no live output, no time limit.
    if (pidFd >= 0) {
        for (;;) {
            std::array<pollfd, 3> fds{{{pidFd, POLLIN, 0}, {stops.fd(), POLLIN, 0}, {watch, POLLIN, 0}}};
            int wait = -1;
            if (deadline) {
                const long long left = deadline - nowMs();
                if (left <= 0) {
                    timedOut = true;
                    break;
                }
                wait = static_cast<int>(std::min<long long>(left, 1 << 30));
            }
            const int n = ::poll(fds.data(), fds.size(), wait);
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0 && (fds[1].revents & POLLIN)) {
                stopSignal = stops.take();
                if (stopSignal)
                    break;
            }
            if (n > 0 && (fds[2].revents & POLLIN)) {
                char events[4096];
                while (::read(watch, events, sizeof events) > 0) {
                }
                if (job.outputToFile)
                    follower.pump(false);
            }
            if (n > 0 && (fds[0].revents & POLLIN))
                break;
        }
        if (timedOut || stopSignal) {
            // Asked to quit, DOSBox closes the program's files, so what it printed before it hung
            // (often the question it waits on) reaches the console; one that does not quit within
            // a few seconds is killed.
            ::kill(pid, SIGTERM);
            pollfd ended{pidFd, POLLIN, 0};
            while (::poll(&ended, 1, 3000) < 0 && errno == EINTR) {
            }
            if (!(ended.revents & POLLIN))
                ::kill(pid, SIGKILL);
        }
        ::close(pidFd);
    }
    if (watch >= 0)
        ::close(watch);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (job.outputToFile)
        follower.pump(true);
    if (stopSignal)
        return result;

    if (timedOut) {
        result.message = shown + " was stopped: it had not ended after " +
                         std::to_string(settings.timeoutSeconds) +
                         " seconds (a DOS program run without a window cannot be answered; it may be "
                         "waiting for a key)";
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.message = "DOSBox stopped unexpectedly (signal " + std::to_string(WTERMSIG(status)) +
                         ") while running " + shown;
        return result;
    }
    if (fs::exists(dir.path() / std::string(kNoDirFile))) {
        result.message = shown + " was not run: DOSBox does not show the job's current directory under the "
                                 "name expected for it";
        return result;
    }
    const auto levelValue = levelFromText(readHead(level, 16));
    if (!levelValue) {
        result.message = "DOSBox ended before " + shown + " finished";
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            result.message += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        // DOSBox's own last word (a configuration or display error) says why.
        if (const std::string last = lastLine(readHead(log, 1 << 20)); !last.empty())
            result.message += ": " + last;
        return result;
    }
    result.errorlevel = *levelValue;
    return result;
}

} // namespace

} // namespace batch
