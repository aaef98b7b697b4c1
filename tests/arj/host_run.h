#pragma once
// Test helpers of the Arj tests: running a host program (Debian's arj among them) and making files.
#include <filesystem>
#include <string>
#include <vector>

namespace arjtest {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and standard error
};

// Runs argv[0] (looked up in PATH) with the arguments in cwd, standard input from /dev/null; extraEnv
// entries ("NAME=value") replace those of the environment.
RunResult run(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
              const std::vector<std::string>& extraEnv = {});

// Deterministic bytes of several kinds, to exercise literals, short and long matches and stored blocks.
std::string textBytes(std::size_t size, unsigned seed);
std::string randomBytes(std::size_t size, unsigned seed);
std::string repetitiveBytes(std::size_t size);

} // namespace arjtest
