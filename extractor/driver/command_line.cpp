#include "extractor/driver/command_line.h"

namespace vex {

void parseCommandLine(ExtractorState& s, const std::vector<std::string>& args) {
    s.overwriteAll = 0;
    s.usePaths = 0;
    s.noPause = 0;
    s.targetDir.clear();
    for (const std::string& token : args) {
        if (token.empty())
            continue;
        if (token.size() == 2 && token[0] == '/') {
            unsigned letter = static_cast<unsigned char>(token[1]);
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
        const char last = token.back();
        if (last != '\\' && last != '/' && last != ':')
            s.targetDir.push_back('\\');
    }
}

} // namespace vex
