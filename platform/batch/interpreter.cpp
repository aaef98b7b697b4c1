/*
 * Interprets DOS batch files and typed command lines against a dos::World. Lines from runBatch or
 * interactive reach runCommandText, which handles rem, if and call first, then splits the text
 * into pipe segments and opens their redirections. runSegment carries out a built-in command, a
 * drive change or a program, and runProgram chooses between a batch file, DOSBox and a host
 * process. These steps share errorlevel_, exited_, calling_, echoOn_ and frame_, the pointer to
 * the batch file being run. Text is held as UTF-8 inside and becomes cp1252 when the interpreter
 * prints its own messages.
 */
#include "platform/batch/interpreter.h"

#include "platform/batch/dosbox_run.h"
#include "platform/batch/fd_write.h"
#include "platform/dos/cp1252.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace batch {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Reads from the current offset to the end of the file. A read error ends the loop too, so the
// caller gets whatever arrived before it.
std::string readAllFd(int fd) {
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

// An anonymous temporary file (pipes and printer output are collected in one, as DOS did).
int anonymousTempFile() {
    std::string tmpl = (fs::temp_directory_path() / "qbcmd-XXXXXX").string();
    // mkstemp writes the final name over the X characters, hence the mutable string. Once
    // unlinked, the file lives only through its descriptor, and closing that frees the space.
    const int fd = ::mkstemp(tmpl.data());
    if (fd >= 0)
        ::unlink(tmpl.c_str());
    return fd;
}

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Turns a wait status into an errorlevel: the exit code as it stands, or 128 plus the signal
// number, so a program ended by SIGINT (2) gives 130. A wait that fails gives 255.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 255;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return (128 + WTERMSIG(status)) & 0xFF;
    return 255;
}

} // namespace

std::vector<std::string> programEnvironment() {
    // Every program started from here gets its arguments as DOS paths (relative to the DOS current
    // directory, through the drive map); QUILLBOX_IN_DOS=1 tells a program of ours so. QUILLBOX_HOME and
    // the rest are inherited.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // An inherited copy is left out so that the variable occurs once, with the value added
        // below.
        if (!entry.starts_with("QUILLBOX_IN_DOS="))
            env.emplace_back(entry);
    }
    env.emplace_back("QUILLBOX_IN_DOS=1");
    return env;
}

// Where the output of a command goes: an open file, the console, or the printer (collected first).
struct Interpreter::Output {
    int fd = 1;
    // finishOutput closes only an owned descriptor; the console's descriptor 1 has to stay open
    // for later commands.
    bool owned = false;
    // Set for PRN: fd is then a temporary file, which finishOutput passes to printToPrinter before
    // closing it.
    bool printer = false;
};

Interpreter::Interpreter(dos::World& world, std::string dosPath)
    : world_(world), dosPath_(std::move(dosPath)) {}

std::string Interpreter::prompt() const {
    std::string p(1, world_.currentDrive());
    p += ':';
    p += world_.currentDir(world_.currentDrive());
    p += '>';
    return p;
}

// Converts to cp1252 on the way out. File contents do not pass through here: cmdType sends their
// bytes unchanged with writeAll.
void Interpreter::say(int fd, std::string_view utf8Text) {
    writeAll(fd, dos::utf8ToCp1252Lossy(utf8Text));
}

void Interpreter::fail(int fd, std::string_view message) {
    (void)fd;
    // Error messages go to the console, not into a redirection of the command's output.
    say(2, std::string(message) + "\r\n");
    // A later "if errorlevel 1" sees the failure. Built-in commands that succeed leave the level
    // as it was, so an earlier failure stays visible until a program sets a new one.
    errorlevel_ = 1;
}

// Runs a batch file and then whichever file it chained to, in a loop instead of by recursion, so a
// long chain does not deepen the stack. Returns the errorlevel left by the last command that set
// one.
int Interpreter::runBatch(const ProgramFile& file, const std::vector<std::string>& args) {
    (void)args; // the job files use no replaceable parameters
    std::optional<ProgramFile> current = file;
    while (current && !exited_) {
        std::ifstream in(current->hostPath, std::ios::binary);
        if (!in) {
            fail(2, "Batch file missing");
            break;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Frame frame;
        for (auto& line : batchLines(bytes))
            frame.lines.push_back(dos::cp1252ToUtf8(line));
        // The frame is a local of this pass, so the outer pointer is put back before it goes out
        // of scope. That also lets a calling batch file go on at its own next line.
        Frame* outer = frame_;
        frame_ = &frame;
        while (!frame.stop && !exited_ && frame.next < frame.lines.size())
            executeBatchLine(frame.lines[frame.next++]);
        frame_ = outer;
        current = frame.chainTo;
    }
    return errorlevel_;
}

// Runs one line of a batch file. Blank lines and labels return before the echo, so they do not
// show; a leading @ hides just this line and leaves echoOn_ alone.
void Interpreter::executeBatchLine(std::string_view line) {
    line = trim(line);
    bool quiet = false;
    while (!line.empty() && line.front() == '@') {
        quiet = true;
        line.remove_prefix(1);
        line = trim(line);
    }
    if (line.empty() || labelOf(line))
        return;
    if (echoOn_ && !quiet)
        say(1, "\r\n" + prompt() + std::string(line) + "\r\n");
    runCommandText(line);
}

// Runs a line that was typed or handed in directly. It is not echoed, so a leading @ has nothing
// to hide and is dropped.
void Interpreter::executeLine(std::string_view line) {
    line = trim(line);
    while (!line.empty() && line.front() == '@')
        line = trim(line.substr(1));
    if (line.empty() || labelOf(line))
        return;
    runCommandText(line);
}

int Interpreter::interactive() {
    const bool tty = ::isatty(0);
    std::string line;
    while (!exited_) {
        if (tty)
            say(1, "\r\n" + prompt());
        line.clear();
        char c;
        bool any = false;
        ssize_t n;
        // Input is taken one byte at a time so that a program started by this line finds the
        // following input still unread; a larger read would take it away from the program.
        while ((n = ::read(0, &c, 1)) == 1) {
            any = true;
            if (c == '\n')
                break;
            if (c != '\r')
                line += c;
        }
        // A last line without a newline still runs, since any is true then; the next pass reads
        // nothing and ends the loop.
        if (!any && n <= 0)
            break;
        executeLine(dos::cp1252ToUtf8(line));
    }
    return errorlevel_;
}

// Decides the condition of an if command and stores the text after it in *command. A malformed
// condition returns false even after "not", and *command is then left untouched.
bool Interpreter::evaluateIf(std::string_view text, std::string* command) {
    text = trim(text);
    // Takes the next word off the front of text, leaving text at the blank after it, or empty when
    // the word was the last.
    auto word = [&]() {
        text = trim(text);
        const auto end = text.find_first_of(" \t");
        std::string w(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
        return w;
    };
    bool negate = false;
    std::string first = word();
    if (equalsNoCase(first, "not")) {
        negate = true;
        first = word();
    }
    bool result = false;
    std::string all; // the condition text of a string comparison; `text` may point into it
    if (equalsNoCase(first, "errorlevel")) {
        const std::string n = word();
        char* end = nullptr;
        const long level = std::strtol(n.c_str(), &end, 10);
        if (n.empty() || *end != '\0')
            return false;
        // The test holds for the given level and above: with errorlevel_ at 2, "errorlevel 1" is
        // true and "errorlevel 3" is false. Batch files therefore test the highest level first.
        result = errorlevel_ >= level;
    } else if (equalsNoCase(first, "exist")) {
        const std::string path = word();
        const auto found = world_.find(path);
        result = found && !found->empty();
        // When the pattern search yields nothing, a path that resolves as it stands counts as
        // existing too.
        if (!result)
            result = world_.toHostExisting(path).ok();
    } else {
        // string1==string2
        all = first + std::string(text);
        // The first word was joined to the rest again so that blanks around the == are accepted:
        // "a == b dir" gives left "a", right "b" and the command "dir". The comparison is
        // case-sensitive, unlike the keywords.
        const auto eq = all.find("==");
        if (eq == std::string::npos) {
            fail(2, "Syntax error");
            return false;
        }
        const std::string left(trim(std::string_view(all).substr(0, eq)));
        std::string_view after = trim(std::string_view(all).substr(eq + 2));
        const auto end = after.find_first_of(" \t");
        const std::string right(after.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : after.substr(end);
        result = left == right;
    }
    *command = std::string(trim(text));
    // The inequality applies "not": with negate set, a true result becomes false and a false one
    // true.
    return result != negate;
}

// Takes rem, if and call off the front before the line is split, because pipes and redirections
// after them belong to the nested command. In "if exist a.txt type a.txt > b.txt" a false
// condition must not create b.txt.
void Interpreter::runCommandText(std::string_view text) {
    std::string rest;
    const std::string internal = internalCommand(text, &rest);
    if (internal == "rem")
        return;
    if (internal == "if") {
        std::string command;
        if (evaluateIf(rest, &command) && !command.empty())
            runCommandText(command);
        return;
    }
    if (internal == "call") {
        // While calling_ is set, a batch file named by the nested command runs and returns here
        // instead of replacing the current one. The old value comes back afterwards, so the next
        // plain batch name chains again.
        const bool was = calling_;
        calling_ = true;
        runCommandText(rest);
        calling_ = was;
        return;
    }
    const auto segments = parseCommandLine(text);
    if (!segments) {
        fail(2, "Syntax error");
        return;
    }
    // Holds the output of the previous segment, in a temporary file, for the next one. Segments
    // run one after another, not side by side, so each finds its input complete. The descriptor
    // passes to inFd, which is closed after the segment.
    int pipeIn = -1;
    for (std::size_t i = 0; i < segments->size() && !exited_; ++i) {
        const Segment& seg = (*segments)[i];
        const bool last = i + 1 == segments->size();
        Io io;
        int inFd = pipeIn;
        pipeIn = -1;
        bool inputOk = true;
        Output out;
        bool outputOk = true;
        // Redirections apply from left to right and the last of each direction wins. An earlier
        // output file is still created or truncated, and an input redirection replaces what came
        // from the pipe.
        for (const auto& r : seg.redirections) {
            if (r.kind == Redirection::In) {
                if (inFd >= 0)
                    ::close(inFd);
                inFd = -1;
                // CON is duplicated so that the close after the segment ends the copy and leaves
                // the interpreter's own standard input open.
                if (deviceOf(r.target) == Device::Nul)
                    inFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                else if (deviceOf(r.target) == Device::Con)
                    inFd = ::dup(0);
                else if (auto host = world_.toHostExisting(r.target))
                    inFd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
                if (inFd < 0) {
                    inputOk = false;
                    fail(2, "File not found");
                    break;
                }
            } else {
                finishOutput(out);
                out = Output{};
                if (!openOutput(r, out)) {
                    outputOk = false;
                    fail(2, "File creation error");
                    break;
                }
            }
        }
        int pipeOut = -1;
        // A file opened by a redirection keeps the output; a temporary file for the pipe is made
        // only when the segment has no owned output yet.
        if (!last && outputOk && !out.owned) {
            pipeOut = anonymousTempFile();
            if (pipeOut >= 0)
                out = Output{pipeOut, true, false};
        }
        if (inputOk && outputOk) {
            io.in = inFd >= 0 ? inFd : 0;
            io.out = out.fd;
            runSegment(seg.command, io);
        }
        if (inFd >= 0)
            ::close(inFd);
        // The pipe's file is rewound instead of closed, since writing left the offset at its end,
        // and becomes the next segment's input. Other outputs are finished here, which for PRN is
        // the moment of printing.
        if (pipeOut >= 0 && out.fd == pipeOut) {
            ::lseek(pipeOut, 0, SEEK_SET);
            pipeIn = pipeOut;
        } else {
            finishOutput(out);
        }
        if (!inputOk || !outputOk)
            break;
    }
    // An exit, or an input file that was not found, can end the loop while a pipe file still waits
    // for its reader.
    if (pipeIn >= 0)
        ::close(pipeIn);
}

// Opens the target of one > or >> into out and returns whether the segment may run. Device names
// are checked before the drive map, so a redirection to NUL or PRN creates no file of that name in
// the DOS directory.
bool Interpreter::openOutput(const Redirection& r, Output& out) {
    const int append = r.kind == Redirection::Append ? O_APPEND : O_TRUNC;
    switch (deviceOf(r.target)) {
    case Device::Nul:
        out.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        out.owned = out.fd >= 0;
        return out.owned;
    case Device::Con:
        out.fd = 1;
        out.owned = false;
        return true;
    case Device::Prn:
        out.fd = anonymousTempFile();
        out.owned = out.fd >= 0;
        out.printer = out.owned;
        return out.owned;
    case Device::None:
        break;
    }
    const auto host = world_.toHost(r.target);
    if (!host)
        return false;
    // Close-on-exec keeps this descriptor itself out of started programs. They receive it as
    // standard output through a dup2 in spawn, and the duplicate does not carry the flag.
    out.fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | append, 0666);
    out.owned = out.fd >= 0;
    return out.owned;
}

void Interpreter::finishOutput(Output& out) {
    if (!out.owned)
        return;
    if (out.printer)
        printToPrinter(out.fd);
    ::close(out.fd);
    // The reset leaves out unowned, so a second call does nothing instead of closing a descriptor
    // number that may be in use again.
    out = Output{};
}

// Printer output goes to the host's printer command (lp, or $QUILLBOX_LP; an empty value means none);
// when there is none or it fails, it is appended to the spool file C:\QUILLBOX\LPT1.PRN.
void Interpreter::printToPrinter(int fd) {
    ::lseek(fd, 0, SEEK_SET);
    std::vector<std::string> printer = {"lp"};
    if (const char* lp = std::getenv("QUILLBOX_LP"))
        printer = splitArgs(lp);
    if (!printer.empty()) {
        std::vector<char*> argv;
        for (auto& a : printer)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, 0);
        // What the printer command prints on its standard output, such as lp's line with the job
        // number, is discarded so that it does not mix with the job's output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // Only exit status 0 counts as printed. Otherwise the file is rewound before it is
        // spooled, because the printer command shares its offset and may have read part of it.
        if (rc == 0 && waitFor(pid) == 0)
            return;
        ::lseek(fd, 0, SEEK_SET);
    }
    const std::string data = readAllFd(fd);
    const auto spool = world_.toHost("C:\\QUILLBOX\\LPT1.PRN");
    if (!spool)
        return;
    const int sfd = ::open(spool->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (sfd < 0)
        return;
    writeAll(sfd, data);
    ::close(sfd);
}

// Carries out one segment whose redirections are already open in io. Built-in names are tried
// before drive changes and program files, so a program that shares a built-in's name is not
// reached by that bare name.
void Interpreter::runSegment(const std::string& command, Io io) {
    std::string rest;
    const std::string internal = internalCommand(command, &rest);
    if (internal == "echo")
        return cmdEcho(rest, io);
    if (internal == "goto")
        return cmdGoto(rest);
    if (internal == "rem")
        return;
    if (internal == "exit") {
        // The loops in runBatch, interactive and runCommandText all test exited_, so exit leaves
        // the calling batch files as well as the current one.
        exited_ = true;
        return;
    }
    if (internal == "cd" || internal == "chdir")
        return cmdCd(rest, io);
    if (internal == "cls")
        return;
    if (internal == "pause")
        return cmdPause(io);
    if (internal == "type")
        return cmdType(rest, io);
    if (internal == "del" || internal == "erase")
        return cmdDel(rest, io);
    if (internal == "md" || internal == "mkdir")
        return cmdMkdir(rest, io);
    if (internal == "rd" || internal == "rmdir")
        return cmdRmdir(rest, io);
    if (internal == "ver")
        return say(io.out, "\r\n" + std::string(kVersionLine) + "\r\n");
    if (internal == "dir")
        return cmdDir(rest, io);
    if (internal == "set")
        return cmdSet(rest, io);
    if (internal == "copy")
        return cmdCopy(rest, io);
    if (internal == "ren")
        return cmdRen(rest, io);
    if (internal == "if" || internal == "call") // after a pipe or a redirection
        return runCommandText(command);

    const std::string_view t = trim(command);
    if (t.empty())
        return;
    // Exactly one letter and a colon, as in "D:", changes the drive; anything longer is looked up
    // as a program. The cast is needed because isalpha is undefined for negative char values.
    if (t.size() == 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]))) {
        if (world_.setCurrentDrive(t[0]) != dos::Err::None)
            fail(io.out, "Invalid drive specification");
        return;
    }
    runProgram(command, io);
}

// Looks the name up through the DOS search path and starts the file according to its kind. A DOS
// program gets the command tail unsplit, as it would from DOS, while a host program gets it as
// separate arguments.
void Interpreter::runProgram(const std::string& command, Io io) {
    std::string tail;
    const std::string name = commandName(command, &tail);
    const auto file = findProgram(world_, name, dosPath_);
    if (!file) {
        fail(io.out, "Bad command or file name");
        return;
    }
    std::vector<std::string> args = splitArgs(tail);
    if (file->isBatch) {
        // Here the file is only recorded. runBatch starts it once the current frame has stopped,
        // so the remaining lines of the current file do not run.
        if (frame_ && !calling_) {
            // A batch file named in a batch file takes its place, as in DOS.
            frame_->chainTo = *file;
            frame_->chainArgs = args;
            frame_->stop = true;
            return;
        }
        const bool was = calling_;
        // Cleared while the called file runs, so that a batch file which that one names without
        // call takes its place instead of nesting.
        calling_ = false;
        runBatch(*file, args);
        calling_ = was;
        return;
    }
    switch (programKind(file->hostPath)) {
    case ProgramKind::Dos: {
        const EmulatorSettings settings = emulatorSettingsFromEnvironment();
        // The console would stay silent while the program talks in the emulator's window.
        if (settings.visible && !settings.dosbox.empty())
            say(2, dos::upper(file->dosPath) + " runs in the DOSBox window\r\n");
        const EmulatorResult r =
            runInEmulator(world_, file->dosPath, tail, dosPath_, io.in, io.out, settings);
        if (!r.message.empty())
            say(2, r.message + "\r\n");
        errorlevel_ = r.errorlevel;
        return;
    }
    case ProgramKind::BadDos:
        fail(io.out, dos::upper(file->dosPath) + " is not a valid DOS program");
        return;
    case ProgramKind::Host:
        break;
    }
    const int level = spawn(*file, args, io);
    // Exit statuses lie between 0 and 255, so a negative level can only mean that the program did
    // not start.
    if (level < 0) {
        fail(io.out, "Bad command or file name");
        return;
    }
    errorlevel_ = level;
}

// Starts the host file with its arguments in the host directory of the DOS current directory and
// waits for it. Returns the exit status, or -1 when the file could not be started.
int Interpreter::spawn(const ProgramFile& file, const std::vector<std::string>& args, Io io) {
    // The program inherits the host's working directory, so this must match the DOS current
    // directory before the start, or relative names in its arguments would point elsewhere.
    if (world_.syncHostCwd() != dos::Err::None)
        return -1;
    std::string arg0 = file.hostPath.string();
    // argv needs writable, null-terminated strings. arg0, storage and, further down, envStorage
    // own the bytes behind the pointers, so they must stay alive and unchanged until posix_spawn
    // returns.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    argv.push_back(arg0.data());
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 0 and 1 are inherited as they are; only a redirected or piped one has to be put
    // in their place.
    if (io.in != 0)
        posix_spawn_file_actions_adddup2(&actions, io.in, 0);
    if (io.out != 1)
        posix_spawn_file_actions_adddup2(&actions, io.out, 1);
    std::vector<std::string> envStorage = programEnvironment();
    std::vector<char*> envp;
    for (auto& e : envStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Ctrl+C in the DOS box interrupts the program (SIGINT to the task's process group): the program
    // ends, and the interpreter, which ignores SIGINT while it waits, goes on with the batch file, so
    // its errorlevel test records the failure. The program starts with the disposition we had.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &previous);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored in a started program, so SIGINT is set back to its default
    // there. If it was already ignored before this call, the program keeps it ignored.
    if (previous.sa_handler != SIG_IGN) {
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, arg0.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // SIGINT stays ignored until the wait is over; restoring it earlier would let the same Ctrl+C
    // reach the interpreter while the program is still ending.
    const int level = rc != 0 ? -1 : waitFor(pid);
    ::sigaction(SIGINT, &previous, nullptr);
    return level;
}

void Interpreter::cmdEcho(const std::string& rest, Io io) {
    // A switch word counts only after a blank, so one attached to echo by some other character
    // goes on to the text case. With neither switch nor text, the current state is reported.
    if (const auto sw = echoSwitch(rest); sw && !rest.empty() && isBlank(rest.front())) {
        echoOn_ = *sw;
        return;
    }
    if (const auto text = echoText(rest)) {
        say(io.out, *text + "\r\n");
        return;
    }
    say(io.out, echoOn_ ? "ECHO is on\r\n" : "ECHO is off\r\n");
}

// Moves the running batch file to the line after a label, ignoring case. Outside a batch file
// there is no frame and the command does nothing.
void Interpreter::cmdGoto(const std::string& rest) {
    if (!frame_)
        return;
    std::string_view target = trim(rest);
    if (!target.empty() && target.front() == ':')
        target.remove_prefix(1);
    target = target.substr(0, target.find_first_of(" \t"));
    // The search starts at the top of the file, so jumps backwards work, and of two equal labels
    // the first is taken.
    for (std::size_t i = 0; i < frame_->lines.size(); ++i) {
        const auto label = labelOf(frame_->lines[i]);
        if (label && equalsNoCase(*label, target)) {
            frame_->next = i + 1;
            return;
        }
    }
    fail(2, "Label not found");
    // A missing label ends this batch file, as in DOS; a file that called it goes on.
    frame_->stop = true;
}

void Interpreter::cmdCd(const std::string& rest, Io io) {
    const std::string_view arg = trim(rest);
    // With no argument, or just a drive such as "d:", the directory is printed and nothing
    // changes; the current drive stays the same too.
    if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
        const char drive = arg.empty() ? world_.currentDrive()
                                       : static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
        say(io.out, std::string(1, drive) + ":" + world_.currentDir(drive) + "\r\n");
        return;
    }
    if (world_.changeDir(arg) != dos::Err::None)
        fail(io.out, "Invalid directory");
}

void Interpreter::cmdType(const std::string& rest, Io io) {
    const auto args = splitArgs(rest);
    if (args.empty()) {
        fail(io.out, "Required parameter missing");
        return;
    }
    // "type con" copies the segment's standard input, so after a pipe it passes on what the
    // previous segment wrote.
    if (deviceOf(args[0]) == Device::Con) {
        writeAll(io.out, readAllFd(io.in));
        return;
    }
    const auto host = world_.toHostExisting(args[0]);
    // A name that did not resolve opens an empty path, which fails, so both failures meet in the
    // test below.
    std::ifstream in(host ? *host : fs::path{}, std::ios::binary);
    if (!host || !in) {
        fail(io.out, "File not found - " + args[0]);
        return;
    }
    writeAll(io.out, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

void Interpreter::cmdDel(const std::string& rest, Io io) {
    const auto args = splitArgs(rest);
    if (args.empty()) {
        fail(io.out, "Required parameter missing");
        return;
    }
    const auto found = world_.find(args[0]);
    bool any = false;
    if (found) {
        for (const auto& e : *found) {
            // A wildcard can match directories as well, and fs::remove would delete an empty one;
            // removing directories is left to rd.
            if (e.attributes & dos::AttrDirectory)
                continue;
            std::error_code ec;
            if (fs::remove(e.hostPath, ec))
                any = true;
            else
                fail(io.out, "Access denied - " + e.name);
        }
    }
    if (!any)
        fail(io.out, "File not found");
}

void Interpreter::cmdMkdir(const std::string& rest, Io io) {
    const auto args = splitArgs(rest);
    const auto host = args.empty() ? dos::Result<fs::path>(dos::Err::PathNotFound) : world_.toHost(args[0]);
    std::error_code ec;
    // create_directory makes a single level and returns false for a directory that already exists,
    // so a missing parent and an existing name both end in the message.
    if (!host || !fs::create_directory(*host, ec))
        fail(io.out, "Unable to create directory");
}

void Interpreter::cmdRmdir(const std::string& rest, Io io) {
    const auto args = splitArgs(rest);
    const auto host =
        args.empty() ? dos::Result<fs::path>(dos::Err::PathNotFound) : world_.toHostExisting(args[0]);
    std::error_code ec;
    // The directory test keeps rd from deleting a plain file, and fs::remove itself refuses a
    // directory that still has entries.
    if (!host || !fs::is_directory(*host, ec) || !fs::remove(*host, ec))
        fail(io.out, "Invalid path, not directory,\r\nor directory not empty");
}

// Lists the entries matching the last argument that does not start with a slash; switches are
// accepted and ignored.
void Interpreter::cmdDir(const std::string& rest, Io io) {
    std::string pattern;
    for (const auto& a : splitArgs(rest))
        if (a.front() != '/')
            pattern = a;
    if (pattern.empty())
        pattern = "*.*";
    else if (const auto h = world_.toHostExisting(pattern); h && fs::is_directory(*h))
        pattern += pattern.back() == '\\' || pattern.back() == ':' ? "*.*" : "\\*.*";
    const auto found = world_.find(pattern);
    std::string abs = world_.absolute(pattern);
    const auto cut = abs.find_last_of('\\');
    // For C:\*.* the last backslash is at index 2, and three characters are kept so that the root
    // stays C:\. For C:\DOS\*.* it is at 6, which gives C:\DOS.
    std::string dir = abs.substr(0, cut == 2 ? 3 : cut);
    std::string text = "\r\n Directory of " + dir + "\r\n\r\n";
    if (!found || found->empty()) {
        say(io.out, text);
        fail(io.out, "File not found");
        return;
    }
    std::uint64_t files = 0, bytes = 0;
    for (const auto& e : *found) {
        std::string line = e.name;
        // Names are padded to 13 columns and sizes aligned right in 13 plus a blank, the width the
        // <DIR> text also fills, so the dates line up. Longer names are not cut.
        if (line.size() < 13)
            line.resize(13, ' ');
        if (e.attributes & dos::AttrDirectory) {
            line += "<DIR>         ";
        } else {
            std::string size = std::to_string(e.size);
            if (size.size() < 13)
                size.insert(0, 13 - size.size(), ' ');
            line += size + " ";
            ++files;
            bytes += e.size;
        }
        std::tm tm{};
        localtime_r(&e.modified, &tm);
        // tm_mon counts from 0 and tm_year from 1900, so a file of March 2004 has 2 and 104 and
        // prints 03 and 04.
        line += twoDigits(tm.tm_mon + 1) + "-" + twoDigits(tm.tm_mday) + "-" + twoDigits(tm.tm_year % 100) +
                "  " + twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min);
        text += line + "\r\n";
    }
    text += "        " + std::to_string(files) + " file(s)   " + std::to_string(bytes) + " bytes\r\n";
    say(io.out, text);
}

// Without an equals sign it prints the DOS search path. Otherwise the variable changes in the
// interpreter's own process, from which programEnvironment copies it for host programs started
// later.
void Interpreter::cmdSet(const std::string& rest, Io io) {
    const std::string_view arg = trim(rest);
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos) {
        std::string text = "PATH=" + dosPath_ + "\r\n";
        say(io.out, text);
        return;
    }
    std::string name(trim(arg.substr(0, eq)));
    for (auto& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Blanks right after the equals sign belong to the value. An empty value removes a variable,
    // while an empty PATH is stored as an empty search path.
    const std::string value(arg.substr(eq + 1));
    // The DOS search path is the interpreter's own; the host PATH of the started programs stays.
    if (name == "PATH")
        dosPath_ = value;
    else if (value.empty())
        ::unsetenv(name.c_str());
    else
        ::setenv(name.c_str(), value.c_str(), 1);
}

void Interpreter::cmdCopy(const std::string& rest, Io io) {
    std::vector<std::string> args;
    for (const auto& a : splitArgs(rest))
        if (a.front() != '/')
            args.push_back(a);
    if (args.empty()) {
        fail(io.out, "Required parameter missing");
        return;
    }
    const auto found = world_.find(args[0]);
    if (!found || found->empty()) {
        fail(io.out, "File not found - " + args[0]);
        return;
    }
    // Without a target the files go to the current directory under their own names.
    const std::string target = args.size() > 1 ? args[1] : ".";
    const auto targetHost = world_.toHost(target);
    if (!targetHost) {
        fail(io.out, "Invalid path");
        return;
    }
    std::error_code ec;
    const bool intoDir = fs::is_directory(*targetHost, ec);
    int copied = 0;
    for (const auto& e : *found) {
        if (e.attributes & dos::AttrDirectory)
            continue;
        const fs::path to = intoDir ? *targetHost / e.name : *targetHost;
        // equivalent compares the files themselves, so two spellings of one file are caught. A
        // target that does not exist yet gives false here, and the copy goes ahead.
        if (fs::equivalent(e.hostPath, to, ec)) {
            fail(io.out, "File cannot be copied onto itself");
            continue;
        }
        if (fs::copy_file(e.hostPath, to, fs::copy_options::overwrite_existing, ec))
            ++copied;
        else
            fail(io.out, "Unable to copy " + e.name);
    }
    say(io.out, "        " + std::to_string(copied) + " file(s) copied\r\n");
}

void Interpreter::cmdRen(const std::string& rest, Io io) {
    const auto args = splitArgs(rest);
    if (args.size() < 2) {
        fail(io.out, "Required parameter missing");
        return;
    }
    const auto from = world_.toHostExisting(args[0]);
    // The new name may hold no drive or directory, so the file stays in its directory.
    if (!from || args[1].find_first_of("\\:") != std::string::npos) {
        fail(io.out, "Duplicate file name or file not found");
        return;
    }
    const fs::path to = from->parent_path() / args[1];
    std::error_code ec;
    // On POSIX a rename silently replaces an existing file, so the new name must be free as well
    // as a valid DOS name.
    if (!dos::isDosName(args[1]) || fs::exists(to, ec)) {
        fail(io.out, "Duplicate file name or file not found");
        return;
    }
    fs::rename(*from, to, ec);
    if (ec)
        fail(io.out, "Duplicate file name or file not found");
}

void Interpreter::cmdPause(Io io) {
    say(io.out, "Press any key to continue . . .");
    char c;
    // Only an interrupted read is repeated. The byte comes from io.in, so redirected input answers
    // the prompt too, and the end of that input counts as a key instead of waiting forever.
    while (::read(io.in, &c, 1) < 0 && errno == EINTR) {
    }
    say(io.out, "\r\n");
}

} // namespace batch
