// qb-lha, installed as LHA.EXE: the LHA archiver on real .lzh archives. Started by C:\COMMAND.COM its
// arguments are DOS paths of the DOS world; from a host shell, host paths.
#include "platform/dos/dos_errors.h"
#include "tools/lha/lha_tool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    standin::Console console("lha", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    const lha::ParsedRequest parsed = lha::parseRequest(args, standin::startedInDos());
    if (parsed.help) {
        console.lines(lha::usageText());
        return standin::kExitOk;
    }
    if (parsed.version) {
        console.line(lha::kVersionLine);
        return standin::kExitOk;
    }
    if (!parsed.request)
        return standin::refuseCommandLine(parsed.error, lha::usageText(), console);
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
        const std::filesystem::path stub = self.parent_path() / "qb-lha-sfx";
        return lha::runRequest(*parsed.request, paths, console, stub);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
