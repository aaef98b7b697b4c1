// The command of a request, run. Kept apart from the commands' shared parts so that the self-extractor
// stub, which extracts only, links none of the writing commands.
#include "tools/lha/lha_tool.h"

namespace lha {

int runRequest(const Request& r, const standin::Paths& paths, standin::Console& console,
               const std::filesystem::path& stubPath) {
    switch (r.command) {
    case 'l':
        return listArchive(r, paths, console);
    case 'e':
    case 'x':
        return extractArchive(r, paths, console);
    case 't':
        return testArchive(r, paths, console);
    case 'p':
        return printMembers(r, paths, console);
    case 'd':
        return deleteMembers(r, paths, console);
    case 'a':
    case 'm':
    case 'u':
        return addFiles(r, paths, console, stubPath);
    case 's':
        if (r.names.empty() && r.listFiles.empty()) {
            std::string why;
            const std::optional<std::filesystem::path> archive = paths.existing(r.archive, why);
            if (!archive) {
                console.error(why);
                return standin::kExitFailure;
            }
            return makeSelfExtractingFile(*archive, paths, console, stubPath);
        }
        return addFiles(r, paths, console, stubPath);
    default:
        console.error(std::string("unknown command ") + r.command);
        return standin::kExitUsage;
    }
}

} // namespace lha
