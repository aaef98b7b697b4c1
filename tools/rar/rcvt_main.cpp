// rcvt, installed as RCVT.EXE beside RCVT.CFG: converts archives to RAR with the archivers in its own
// directory and the user's rar program.
#include "tools/rar/rcvt_tool.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    standin::Console console("RCVT", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        console.lines(rartool::rcvtUsageText());
        return standin::kExitOk;
    }
    standin::ParseSpec helpOnly;
    helpOnly.switches = {{"y"}};
    helpOnly.exclusionSwitch = false;
    const standin::ParseOutcome first = standin::parseCommandLine(args, helpOnly);
    if (first.line && standin::answerHelpOrVersion(*first.line, rartool::rcvtUsageText(),
                                                   "RCVT.EXE (Quillbox stand-in) 1.0", console))
        return standin::kExitOk;
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        const char* path = std::getenv("PATH");
        const rartool::Environment env{path ? path : "", 0};
        // Started by the batch interpreter, argv[0] is the host path of RCVT.EXE in the DOS world, whose
        // directory holds RCVT.CFG and the unpackers (not the directory a link to this file points into).
        const std::filesystem::path self = argv[0];
        const std::filesystem::path ownDir =
            self.has_parent_path() ? self.parent_path()
                                   : std::filesystem::read_symlink("/proc/self/exe").parent_path();
        return rartool::runRcvt(args, ownDir, paths, console, env);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
