// One entry point for the four zip programs; ZIP_PROGRAM (set by the build) names which one this is.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/standin/listing_layout.h"
#include "tools/zip/zip_commands.h"

#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef ZIP_PROGRAM
#error "ZIP_PROGRAM must name the program"
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    standin::keepLocalTimeZone(); // libzip converts every member's DOS time with mktime
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = ZIP_PROGRAM;
    standin::Console console(program, std::cout, std::cerr, standin::consoleTextFromEnvironment());
    try {
        // Built inside the try, so an exception thrown here or by a command ends as an error
        // message and kExitFailure instead of leaving main.
        const standin::Paths paths = standin::Paths::fromEnvironment();
        struct stat in {};
        // Input counts as typed unless descriptor 0 is a regular file: a terminal, a pipe or a
        // failed fstat gives true, a redirected file gives false.
        const bool typed = ::fstat(0, &in) != 0 || !S_ISREG(in.st_mode);
        const ziptool::Input input{std::cin, 0, typed};
        if (program == "pkzip")
            return ziptool::runPkzip(args, paths, console, input);
        if (program == "pkunzip")
            return ziptool::runPkunzip(args, paths, console, input);
        if (program == "pkzipfix")
            return ziptool::runPkzipfix(args, paths, console);
        // No test guards this last case: a ZIP_PROGRAM other than the three names above runs as
        // zip2exe.
        return ziptool::runZip2exe(args, paths, console);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
