#pragma once
// Running Debian's arj: found on PATH (or named by QB_ARJ_PROGRAM), started with an argument vector (no
// shell), its output read line by line as it comes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace arj {

// The host's arj program; nothing when there is none. This program itself (installed as ARJ.EXE) is
// never taken for it.
std::optional<std::filesystem::path> findArjProgram();

struct ArjRun {
    std::filesystem::path program;
    std::vector<std::string> args; // after the program name
    std::filesystem::path cwd;
    // The garbling password, handed over in the environment (ARJ_SW) so that it never shows in the
    // process list; ARJ_SW is cleared when there is none.
    std::optional<std::string> password;
    // Started on host paths: QUILLBOX_IN_DOS is left out of the environment, so a program of ours takes
    // its arguments as host paths.
    bool hostPaths = false;
};

// Runs arj with standard input from /dev/null; every line of its standard output and error goes to
// onLine as soon as it is complete (without its line end). Returns arj's exit code, or -1 with why when
// it could not be started or was killed.
int runArj(const ArjRun& run, const std::function<void(const std::string&)>& onLine, std::string& why);

} // namespace arj
