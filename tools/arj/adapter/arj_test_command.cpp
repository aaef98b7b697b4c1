// t: every member expanded by our own reader and decoder and checked against its CRC; nothing written.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/arj_extract.h"

namespace arj {

int testArchive(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    auto a = openArchive(r.archive, env, "nothing was tested");
    if (!a)
        return standin::kExitFailure;
    console.lines(archiveBanner(a->archive, r.archive));
    ExtractOptions options;
    options.testOnly = true;
    options.codePage = env.codePage;
    options.password = r.password;
    options.lines = LineStyle::Arj;
    const ExtractSummary sum = extractAll(*a->src, a->archive, nullptr, options, console);
    // arj counts every file it tested, sound or not.
    console.lines(arjTally(sum.written + sum.failed, sum.failed));
    if (sum.failed > 0)
        return standin::kExitFailure;
    console.line(r.archive + " tested sound");
    return standin::kExitOk;
}

} // namespace arj
