#pragma once
// The writing commands (a, m, d, s, r). No free program writes RAR archives, so they are handed to a program
// named rar on the host's PATH when the user has installed one: paths translated to host paths, the work
// done on a copy in a private directory beside the archive, the result checked and only then put in place,
// sources of a move deleted after that. Without such a program one clear line says so and nothing changes.
#include "tools/rar/rar_tool.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rartool {

// The first executable regular file named "rar" in the ":"-separated directories of hostPath.
std::optional<std::filesystem::path> findRarProgram(const std::string& hostPath);

// The line printed when writing is asked for and no rar program is installed.
std::string noRarProgramText();

// Runs program with args in cwd, standard input from /dev/null (it never waits for a key), its output on
// ours; the exit status, or -1 when it could not be started (why set). environment: variables given to it
// ("NAME=value").
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, std::string& why,
               const std::vector<std::string>& environment = {});

int runWriteCommand(const Options& options, const standin::Paths& paths, standin::Console& console,
                    const Environment& env);

} // namespace rartool
