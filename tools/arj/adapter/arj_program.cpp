/*
 * Locates the arj program on the host and runs it as a child process, passing its output on line
 * by line. findArjProgram yields the path that a caller puts into ArjRun, and runArj turns that
 * into an OutsideRun with the environment adjusted.
 */
#include "tools/arj/adapter/arj_program.h"

#include "tools/standin/outside_program.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace arj {

namespace fs = std::filesystem;

namespace {

// Comparing device and inode sees through symbolic and hard links, which a comparison of paths
// would miss. A file that cannot be examined counts as different.
bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The regular file test is needed because directories usually pass the X_OK check too.
bool executable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

std::optional<fs::path> findArjProgram() {
    const fs::path self = "/proc/self/exe";
    // A non-empty variable settles the matter: if it names something unusable, PATH is not
    // searched. An empty one counts as unset.
    if (const char* named = std::getenv("QB_ARJ_PROGRAM"); named != nullptr && *named != '\0') {
        if (executable(named) && !sameFile(named, self))
            return fs::path(named);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        const std::size_t colon = dirs.find(':', at);
        const std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // Empty entries, as in "/usr/bin::/bin" or after a closing colon, are skipped, although
        // shells read them as the current directory.
        if (!dir.empty()) {
            const fs::path candidate = fs::path(dir) / "arj";
            if (executable(candidate) && !sameFile(candidate, self))
                return candidate;
        }
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    return std::nullopt;
}

int runArj(const ArjRun& run, const std::function<void(const std::string&)>& onLine, std::string& why) {
    standin::OutsideRun o;
    o.program = run.program;
    o.args = run.args;
    o.cwd = run.cwd;
    o.output = standin::OutsideRun::Output::Lines;
    o.unset = {"ARJ_SW"};
    if (run.hostPaths)
        o.unset.push_back("QUILLBOX_IN_DOS");
    // The password travels as a -g switch inside ARJ_SW, the same variable listed in unset above.
    if (run.password)
        o.set.push_back("ARJ_SW=-g" + *run.password);
    const standin::OutsideExit e = standin::runOutsideProgram(o, onLine, why);
    // -1 covers both failures; for a signal, e.code holds the signal number, so it must not be
    // returned as an exit code.
    if (!e.started || e.signalled) {
        if (e.signalled)
            why = "arj was ended by signal " + std::to_string(e.code);
        return -1;
    }
    return e.code;
}

} // namespace arj
