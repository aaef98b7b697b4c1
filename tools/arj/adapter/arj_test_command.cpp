// t: the archive tested by arj.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/adapter/arj_program.h"

namespace arj {

namespace fs = std::filesystem;

int testArchive(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    std::string why;
    auto host = env.paths.existing(r.archive, why);
    if (!host) {
        console.error(why);
        return standin::kExitFailure;
    }
    host = fs::absolute(*host);
    FileSource src(host->string());
    const ArchiveRead read = readArchive(src);
    if (!read.archive && !findMainHeader(src)) {
        console.error(r.archive + " " + read.error);
        return standin::kExitFailure;
    }
    ArjRun run;
    run.program = env.arjProgram;
    run.cwd = host->parent_path();
    run.password = r.password;
    run.args = {"t", "-y", "-i"};
    run.args.insert(run.args.end(), r.arjSwitches.begin(), r.arjSwitches.end());
    run.args.push_back(host->string());
    Relay relay(console, false);
    relay.replace(host->string(), r.archive);
    const int code = runArj(run, relay, why);
    standin::ExitStatus status;
    if (code != 0) {
        bool garbled = false;
        if (read.archive)
            for (const Entry& e : read.archive->members)
                garbled = garbled || (e.header.flags & kFlagGarbled) != 0;
        arjFailure(console, code, why,
                   garbled && !r.password
                       ? r.archive + " holds garbled files, which cannot be tested without their password"
                       : r.archive + " is damaged");
        status.fail();
    }
    if (!read.archive) {
        console.error(r.archive + " " + read.error);
        status.fail();
    }
    if (status.ok())
        console.line(r.archive + " tested sound");
    return status.code;
}

} // namespace arj
