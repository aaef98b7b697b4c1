#pragma once
// Running an outside program (Debian's arj, Info-ZIP's zip, a user's rar, the printer command) for a
// stand-in: started with an argument vector (no shell), in a given directory (a WorkDirectory's, as a
// rule), and never outliving the stand-in. When SIGINT, SIGTERM or SIGHUP ends the stand-in, the program
// is killed and waited for before the work directories go; when the stand-in dies any other way (SIGKILL),
// the kernel ends the program too (the parent-death signal).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct OutsideRun {
    std::filesystem::path program;  // a path, or a bare name looked up on PATH
    std::vector<std::string> args;  // after the program name
    std::filesystem::path cwd;      // empty: this process's working directory
    std::vector<std::string> unset; // environment variables left out ("ARJ_SW")
    std::vector<std::string> set;   // and given ("NAME=value"), after those left out
    // Standard input: these bytes (through an unlinked file, so a program that stops reading can never
    // block us), or /dev/null.
    std::optional<std::string> input;
    enum class Output { Lines, Discard, Inherit } output = Output::Discard;
};

struct OutsideExit {
    bool started = false;
    bool signalled = false;
    int code = -1; // the exit code, or the signal that ended it
};

// Runs the program and waits for it. With Output::Lines every line of its standard output and error goes
// to onLine as soon as it is complete (without its line end, a CR before it dropped). why says what went
// wrong when it could not be started or was ended by a signal.
OutsideExit runOutsideProgram(const OutsideRun& run, const std::function<void(const std::string&)>& onLine,
                              std::string& why);

// The full path of a program on PATH (or the path itself when it holds a "/"), when it is executable.
std::optional<std::filesystem::path> findProgram(const std::filesystem::path& program);

} // namespace standin
