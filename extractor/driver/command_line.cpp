/*
 * Turns the argument list into switches, a target prefix and a request. Switches and target go
 * straight into the shared state, while the request is returned, so the caller can print a text
 * and stop before it sets up memory or opens the archive.
 */
#include "extractor/driver/command_line.h"

namespace vex {

CommandRequest parseCommandLine(ExtractorState& s, const std::vector<std::string>& args) {
    s.overwriteAll = 0;
    s.usePaths = 0;
    s.noPause = 0;
    s.targetDir.clear();
    CommandRequest request = CommandRequest::Extract;
    for (const std::string& token : args) {
        if (token.empty())
            continue;
        if (token == "--help") {
            request = CommandRequest::Help;
            continue;
        }
        if (token == "--version") {
            // Help outranks version in either order, so "--version --help" and "--help --version"
            // both yield Help.
            if (request == CommandRequest::Extract)
                request = CommandRequest::Version;
            continue;
        }
        if (token.size() == 2 && token[0] == '/') {
            unsigned letter = static_cast<unsigned char>(token[1]);
            // Folds lower case to upper: 'w' is 0x77, and 0x77 - 0x20 gives 0x57, 'W'.
            if (letter >= 'a')
                letter -= 0x20;
            if (letter == 'W')
                s.overwriteAll = 1;
            else if (letter == 'P')
                s.usePaths = 1;
            else if (letter == 'N')
                s.noPause = 1;
            continue;
        }
        s.targetDir = token;
        // "out" becomes "out\", but "c:" keeps its form, since "c:\" would mean the root of the
        // drive.
        const char last = token.back();
        if (last != '\\' && last != '/' && last != ':')
            s.targetDir.push_back('\\');
    }
    // In the DOS world resolveDosTarget replaces this copy afterwards.
    s.targetHost = s.targetDir;
    return request;
}

const char* usageText() {
    return "VEX251 self-extracting archive\r\n"
           "Usage: VEX251 [target] [/W] [/P] [/N]\r\n"
           "  target  directory to extract into (default: the current directory)\r\n"
           "  /W      overwrite existing files without asking\r\n"
           "  /P      use the paths stored in the archive\r\n"
           "  /N      no pause after the archive comment\r\n";
}

const char* versionText() {
    return "VEX251 2.51\r\n";
}

} // namespace vex
