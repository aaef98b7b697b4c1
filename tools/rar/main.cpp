// qb-rar, installed as RAR.EXE: reads RAR archives with libarchive; hands writing to a user's rar program.
// Takes DOS paths when started by C:\COMMAND.COM, host paths from a host shell.
#include "tools/rar/rar_tool.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const bool inDos = standin::startedInDos();
    standin::Console console("RAR", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const rartool::ParseResult parsed = rartool::parseCommandLine({argv + 1, argv + argc}, inDos);
    if (parsed.help) {
        console.lines(rartool::usageText());
        return standin::kExitOk;
    }
    if (parsed.version) {
        console.line(rartool::versionLine());
        return standin::kExitOk;
    }
    if (!parsed.options)
        return standin::refuseCommandLine(parsed.error, rartool::usageText(), console);
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        const char* path = std::getenv("PATH");
        const rartool::Environment env{path ? path : "", 0};
        return rartool::runCommand(*parsed.options, paths, console, env);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
