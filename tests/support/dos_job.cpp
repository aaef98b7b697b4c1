/*
 * Runs one DOS command line in a child process and returns its console text and outcome.
 * runDosLine prepares the input file and working directory, then either wraps the line in a batch
 * file for the interpreter or splits it and starts the program directly. Both routes describe the
 * child in a Spawn and hand it to spawnAndWait.
 */
#include "dos_job.h"

#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qbtest {

namespace fs = std::filesystem;

namespace {

struct Spawn {
    std::vector<std::string> argv;
    fs::path cwd, in, out, err;
    bool errToOut = false;
    long long fileSizeLimit = 0;
};

// Returns the child's exit status, or 128 if a signal ended it. The child itself reports 126 for a
// failed set-up and 127 for a failed execv.
int spawnAndWait(const Spawn& s) {
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(s.cwd.c_str()) != 0)
            ::_exit(126);
        const int in = ::open(s.in.c_str(), O_RDONLY);
        const int out = ::open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Sharing one descriptor gives both streams one file position, so neither overwrites the
        // other's text.
        const int err = s.errToOut ? out : ::open(s.err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || err < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // By default SIGXFSZ would kill a program that writes past the limit. Ignored, which execv
        // preserves, it makes the write fail with an error instead.
        if (s.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{static_cast<rlim_t>(s.fileSizeLimit), static_cast<rlim_t>(s.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        std::vector<char*> argv;
        for (const std::string& a : s.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Splits at white space only, without regard to quotes; "a >b" gives "a" and ">b", which is not
// seen as a redirection.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

} // namespace

bool haveInterpreter() {
    return fs::exists(binDir() / "command");
}

JobResult runDosLine(const std::string& line, const JobOptions& o) {
    dos::World world = dos::World::open();
    const fs::path tmp = world.prefix() / "jobtmp";
    fs::create_directories(tmp);
    // Written even when empty, so a job that reads keys meets end of file instead of waiting.
    writeFile(tmp / "input.txt", o.input);
    const auto cwd = world.toHostExisting(o.dosCwd);
    if (!cwd)
        throw std::runtime_error("no such job directory " + o.dosCwd);
    JobResult r;
    if (haveInterpreter()) {
        // The batch file of a job: the command, then the outcome by its errorlevel.
        const auto qb = world.toHostExisting("C:\\QUILLBOX");
        // "if errorlevel 1" holds for 1 and above, so an exit code of 2 also writes 1.
        const std::string bat =
            "@echo off\r\n" + line +
            "\r\nif errorlevel 1 goto fallo\r\necho 0 > C:\\QUILLBOX\\ERROR.ERR\r\ngoto fin\r\n"
            ":fallo\r\necho 1 > C:\\QUILLBOX\\ERROR.ERR\r\n:fin\r\n";
        writeFile(*qb / "QUIBAT.BAT", bat);
        // An old result must not be taken for this run's; if the batch file writes none, the
        // outcome is -1.
        fs::remove(*qb / "ERROR.ERR");
        Spawn s{{(binDir() / "command").string(), "/C", "C:\\QUILLBOX\\QUIBAT.BAT"},
                *cwd,
                tmp / "input.txt",
                tmp / "console.txt",
                {},
                true,
                o.fileSizeLimit};
        spawnAndWait(s);
        r.console = readFile(tmp / "console.txt");
        const std::string outcome = readFile(*qb / "ERROR.ERR");
        // stoi stops after the number, so the blank and line end that echo adds do no harm.
        r.outcome = outcome.empty() ? -1 : std::stoi(outcome);
        return r;
    }
    // Direct run: the program by its DOS path, the words as arguments, "> file" as standard output.
    std::vector<std::string> w = words(line);
    std::optional<fs::path> redirect;
    std::vector<std::string> argv;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == ">" && i + 1 < w.size()) {
            redirect = *world.toHost(w[++i]);
        } else {
            argv.push_back(w[i]);
        }
    }
    const auto program = world.toHostExisting(argv.at(0));
    if (!program)
        throw std::runtime_error("no such program " + argv[0]);
    argv[0] = program->string();
    // With a redirection, standard error is opened for appending, so text from an earlier run
    // would remain.
    fs::remove(tmp / "console.txt");
    Spawn s{argv,
            *cwd,
            tmp / "input.txt",
            redirect ? *redirect : tmp / "console.txt",
            tmp / "console.txt",
            !redirect,
            o.fileSizeLimit};
    const int rc = spawnAndWait(s);
    r.console = readFile(tmp / "console.txt");
    r.outcome = rc == 0 ? 0 : 1;
    return r;
}

} // namespace qbtest
