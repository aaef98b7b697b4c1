// ARJ.EXE (host name qb-arj): Quillbox's Arj command lines carried out by Debian's arj.
#include "tools/arj/adapter/arj_operations.h"
#include "tools/arj/adapter/arj_program.h"
#include "tools/arj/adapter/arj_request.h"

#include <iostream>

int main(int argc, char** argv) {
    standin::Console console("ARJ", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    const arj::RequestParse parsed = arj::parseRequest(args);
    // Must come before the test for a missing request, because a help or version parse carries no
    // request either.
    if (parsed.help || parsed.version) {
        standin::CommandLine asked;
        asked.help = parsed.help;
        asked.version = parsed.version;
        standin::answerHelpOrVersion(asked, arj::usageLines(),
                                     "ARJ.EXE 3.10 for Quillbox (over Debian's arj)", console);
        return standin::kExitOk;
    }
    if (!parsed.request)
        return standin::refuseCommandLine(parsed.error, arj::usageLines(), console);
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        arj::Environment env{paths, console, {}, {}};
        // When no program is found, arjProgram stays empty and the run still goes on to
        // runRequest.
        if (auto program = arj::findArjProgram())
            env.arjProgram = *program;
        // The error_code overloads report failure without throwing, so a missing link or stub does
        // not end the run. The stub is looked up beside the running executable, whatever the
        // current directory is; if it is absent, sfxStub stays empty and makeSfxFrom reports that.
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec && std::filesystem::exists(self.parent_path() / "arj-sfx-stub", ec))
            env.sfxStub = self.parent_path() / "arj-sfx-stub";
        return arj::runRequest(*parsed.request, env);
    } catch (const std::exception& e) {
        console.error(std::string(e.what()) + "; nothing was done");
        return standin::kExitFailure;
    }
}
