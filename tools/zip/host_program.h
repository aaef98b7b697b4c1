#pragma once
// Starting a host program (Info-ZIP's zip for repairs and self-extractors, the printer command) with a
// given standard input and its output thrown away.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// Runs argv (argv[0] looked up on PATH) with input on its standard input and standard output and error
// going to /dev/null, and waits for it. Its exit status, or nothing when it could not be started or was
// killed by a signal.
std::optional<int> runHostProgram(const std::vector<std::string>& argv, std::string_view input);

// The full path of a program on PATH, or nothing.
std::optional<std::filesystem::path> findOnPath(std::string_view name);

} // namespace ziptool
