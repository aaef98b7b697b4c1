// vex: the Vex archiver. Started by C:\COMMAND.COM (QUILLBOX_IN_DOS=1) it takes DOS paths, resolved
// through the DOS world of QUILLBOX_HOME with the DOS current directory taken from the host working
// directory; started from a host shell it takes host paths.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/vex/vex_core.h"
#include "tools/vex/vex_tool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const bool inDos = standin::startedInDos();
    standin::Console console("vex", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    std::vector<std::string> args(argv + 1, argv + argc);
    const vextool::ParseResult parsed = vextool::parseCommandLine(args, inDos);
    if (parsed.version) {
        console.line(vextool::kVersionLine);
        return 0;
    }
    if (!parsed.options) {
        if (parsed.error.empty()) {
            console.lines(vextool::usageText());
            return 0;
        }
        for (const std::string& line : vextool::usageText())
            console.note(line);
        console.error(parsed.error);
        return 1;
    }
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        vextool::Session session{paths, console};
        return vextool::runCommand(*parsed.options, session);
    } catch (const std::exception& e) {
        console.error(e.what());
        return 1;
    }
}
