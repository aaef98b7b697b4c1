/*
 * Hands a program and its input to the shared outside-program runner and reduces the outcome to an
 * exit status or nothing; separately, searches PATH for an executable. The two functions share no
 * state.
 */
#include "tools/zip/host_program.h"

#include "tools/standin/outside_program.h"

#include <cstdlib>
#include <unistd.h>

namespace ziptool {

namespace fs = std::filesystem;

std::optional<int> runHostProgram(const std::vector<std::string>& argv, std::string_view input) {
    // argv[0] is read below, so an empty list has to be turned away first.
    if (argv.empty())
        return std::nullopt;
    standin::OutsideRun run;
    run.program = argv[0];
    run.args.assign(argv.begin() + 1, argv.end());
    run.input = std::string(input);
    run.output = standin::OutsideRun::Output::Discard;
    std::string why;
    const standin::OutsideExit e = standin::runOutsideProgram(run, {}, why);
    if (!e.started || e.signalled)
        return std::nullopt;
    return e.code;
}

std::optional<fs::path> findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty PATH element means the current directory, as the first one in ":/usr/bin" does.
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // Checked only after the last element has been tried too.
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace ziptool
