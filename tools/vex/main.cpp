// vex: the Vex archiver. Takes DOS paths, resolved through the DOS world of QUILLBOX_HOME with the DOS
// current directory taken from the host working directory.
#include "platform/dos/dos_world.h"
#include "tools/vex/vex_tool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    const vextool::ParseResult parsed = vextool::parseCommandLine(args);
    if (!parsed.options) {
        for (const std::string& line : vextool::usageText())
            (parsed.error.empty() ? std::cout : std::cerr) << line << "\r\n";
        if (!parsed.error.empty()) {
            std::cerr << "vex: " << parsed.error << "\r\n";
            return 1;
        }
        return 0;
    }
    try {
        dos::World world = dos::World::open();
        world.adoptHostCwd();
        vextool::Console console{std::cout, std::cerr, std::cin};
        const int rc = vextool::runCommand(*parsed.options, world, console);
        std::cout.flush();
        return rc;
    } catch (const std::exception& e) {
        std::cerr << "vex: " << e.what() << "\r\n";
        return 1;
    }
}
