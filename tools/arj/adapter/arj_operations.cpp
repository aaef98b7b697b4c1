/*
 * Hands a request to the function for its verb and returns that function's exit code. Verbs that
 * need arj are turned away first when no program is set, before an archive is opened.
 */
#include "tools/arj/adapter/arj_operations.h"

#include "tools/arj/adapter/arj_commands.h"

namespace arj {

namespace fs = std::filesystem;

int runRequest(const Request& r, Environment& env) {
    const bool needsArj = r.verb != Verb::List && r.verb != Verb::Print && r.verb != Verb::MakeSfx;
    if (needsArj && env.arjProgram.empty()) {
        env.console.error("Debian's arj is not installed (apt-get install arj); nothing was done");
        return standin::kExitFailure;
    }
    switch (r.verb) {
    case Verb::Add:
    case Verb::Move:
        return addFiles(r, env);
    case Verb::List:
        return listArchive(r, env);
    case Verb::Extract:
    case Verb::ExtractWithPaths:
        return extractMembers(r, env);
    case Verb::Delete:
        return deleteMembers(r, env);
    case Verb::Test:
        return testArchive(r, env);
    case Verb::Print:
        return printMembers(r, env);
    case Verb::MakeSfx: {
        std::string why;
        // makeSfxFrom wants a host path, so the name is resolved here, with TEST looked up as
        // TEST.ARJ; the name as typed goes along for display.
        auto host = env.paths.existing(withArjExtension(r.archive), why);
        if (!host) {
            env.console.error(why + "; no self-extracting program was made");
            return standin::kExitFailure;
        }
        return makeSfxFrom(fs::absolute(*host), r.archive, env);
    }
    }
    // Reached only by a verb value that the switch does not list.
    return standin::kExitFailure;
}

} // namespace arj
