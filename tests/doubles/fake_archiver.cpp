// qb_fake_archiver: a test-only program that plays an outside archiver in end-to-end tests of jobs.
// Install it in a test's DOS world under any DOS program name (a link to this file) and name it in a
// job's command line. It is driven by environment variables, which it inherits through the batch
// interpreter:
//
//   QB_FAKE_LOG      host file; every run appends a record:
//                        run
//                        cwd <host working directory>
//                        arg <argument>                  one line per argument, in order
//                        list <argument>                 for each list-file argument ...
//                        | <line>                        ... followed by the lines of that file
//                        stdin <line>                    in mode read-line: the line read
//                        end
//                    A list-file argument is one that begins with "@" or "!", or with "-x@", "-x!"
//                    or "-@" (what follows is a DOS path, resolved in the world of QUILLBOX_HOME); its
//                    lines are logged as their bytes, without the line ends ("| <missing>" when the
//                    file cannot be read).
//   QB_FAKE_LISTING  host file whose bytes are copied to standard output unchanged (a listing fixture).
//   QB_FAKE_AT_LISTING host file whose bytes are copied into the file named by a "-@" argument, after
//                    it was logged (an archiver that writes its member names into a list file itself).
//   QB_FAKE_EXIT     exit code (default 0).
//   QB_FAKE_MODE     crash      abort() after logging (the task dies of a signal)
//                    kill       SIGKILL to itself after logging (killed mid-run)
//                    hang       block until killed
//                    read-line  read one line from standard input, log it, then exit
//                    flood:N    write N bytes of text lines to standard output
#include "platform/dos/dos_world.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string listPathOf(const std::string& arg) {
    for (const char* marker : {"-x@", "-x!", "-X@", "-X!", "-@"})
        if (arg.rfind(marker, 0) == 0)
            return arg.substr(std::string(marker).size());
    if (!arg.empty() && (arg[0] == '@' || arg[0] == '!'))
        return arg.substr(1);
    return {};
}

void logListFile(std::ostream& log, const std::string& arg, const std::string& dosPath) {
    log << "list " << arg << '\n';
    std::string bytes;
    try {
        dos::World world = dos::World::open();
        world.adoptHostCwd();
        if (const auto host = world.toHostExisting(dosPath)) {
            std::ifstream in(*host, std::ios::binary);
            if (in) {
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                std::string line;
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    const char c = bytes[i];
                    if (c == '\r' || c == '\n') {
                        log << "| " << line << '\n';
                        line.clear();
                        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                            ++i;
                    } else {
                        line += c;
                    }
                }
                if (!line.empty())
                    log << "| " << line << '\n';
                return;
            }
        }
    } catch (const std::exception&) {
    }
    log << "| <missing>\n";
}

// Copies the fixture into the DOS path of a "-@" argument.
void writeAtListing(const std::string& fixture, const std::string& dosPath) {
    dos::World world = dos::World::open();
    world.adoptHostCwd();
    if (const auto host = world.toHost(dosPath)) {
        std::ifstream in(fixture, std::ios::binary);
        std::ofstream out(*host, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = env("QB_FAKE_MODE");
    std::ofstream log;
    if (const std::string logPath = env("QB_FAKE_LOG"); !logPath.empty())
        log.open(logPath, std::ios::app | std::ios::binary);
    char cwd[4096] = {};
    log << "run\ncwd " << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n';
    for (int i = 1; i < argc; ++i)
        log << "arg " << argv[i] << '\n';
    for (int i = 1; i < argc; ++i)
        if (const std::string p = listPathOf(argv[i]); !p.empty())
            logListFile(log, argv[i], p);
    if (const std::string fixture = env("QB_FAKE_AT_LISTING"); !fixture.empty())
        for (int i = 1; i < argc; ++i)
            if (const std::string arg = argv[i]; arg.rfind("-@", 0) == 0)
                writeAtListing(fixture, arg.substr(2));

    if (const std::string listing = env("QB_FAKE_LISTING"); !listing.empty()) {
        std::ifstream in(listing, std::ios::binary);
        std::cout << in.rdbuf();
        std::cout.flush();
    }
    if (mode == "read-line") {
        std::string line;
        std::getline(std::cin, line);
        log << "stdin " << line << '\n';
    }
    if (mode.rfind("flood:", 0) == 0) {
        long long left = std::atoll(mode.c_str() + 6);
        const std::string line = std::string(70, 'x') + "\r\n";
        while (left > 0) {
            const auto n =
                static_cast<long long>(line.size()) < left ? line.size() : static_cast<std::size_t>(left);
            std::cout.write(line.data(), static_cast<std::streamsize>(n));
            left -= static_cast<long long>(n);
        }
        std::cout.flush();
    }
    log << "end\n";
    log.close();
    if (mode == "crash")
        std::abort();
    if (mode == "kill")
        std::raise(SIGKILL);
    if (mode == "hang")
        for (;;)
            pause();
    return std::atoi(env("QB_FAKE_EXIT").c_str());
}
