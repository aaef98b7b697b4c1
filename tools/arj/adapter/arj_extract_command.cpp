// e, x: members extracted by arj into a work directory, then moved into the target one by one.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/adapter/arj_program.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace arj {

namespace fs = std::filesystem;

namespace {

// Moves what arj extracted into the staging directory into the target, one component at a time through
// the target's descriptors (no symbolic link followed), asking before an existing file is replaced.
// arj's "Extracting ... OK" line of a file (held back by destination) is shown only once the file is in
// place, after any question about it; a file kept or not moved gets no "OK".
void moveIntoTarget(int fromDir, const std::vector<std::string>& dirs, const standin::ExtractTarget& target,
                    const Request& r, Environment& env, bool& always, standin::ExitStatus& status,
                    const std::string& shownTarget, int& handled,
                    const std::map<std::string, std::string>& held, int& moved) {
    const int dupFd = ::dup(fromDir);
    DIR* d = dupFd >= 0 ? ::fdopendir(dupFd) : nullptr;
    if (d == nullptr) {
        if (dupFd >= 0)
            ::close(dupFd);
        status.fail();
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        // arj writes the stored bytes of a name; a name from a DOS archiver is in its code page.
        const std::string hostN = standin::isUtf8(n) ? n : standin::decodeName(n, env.codePage).value_or(n);
        std::vector<std::string> parts = dirs;
        parts.push_back(hostN);
        std::string shown = shownTarget;
        for (const auto& p : parts)
            shown += (shown.empty() || shown.back() == '\\' || shown.back() == '/' ? "" : "/") + p;
        struct stat st {};
        if (::fstatat(fromDir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        std::string why;
        if (S_ISDIR(st.st_mode)) {
            auto made = target.directory(parts, true, why);
            if (!made) {
                env.console.error(shown + ": " + why);
                status.fail();
                continue;
            }
            const int sub = ::openat(fromDir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                status.fail();
                continue;
            }
            moveIntoTarget(sub, parts, target, r, env, always, status, shownTarget, handled, held, moved);
            ::close(sub);
            continue;
        }
        ++handled;
        if (!S_ISREG(st.st_mode)) {
            env.console.error(shown + ": a link or special file in the archive; not extracted");
            status.fail();
            continue;
        }
        const standin::Existing now = target.existing(parts);
        if (now == standin::Existing::Directory || now == standin::Existing::Link ||
            now == standin::Existing::Other) {
            env.console.error(shown + ": a directory or link of that name is in the way; not extracted");
            status.fail();
            continue;
        }
        if (now == standin::Existing::File && !always) {
            if (!env.console.askYesNo(shown + " exists. Overwrite?", env.keyFd)) {
                env.console.line("Skipping   " + shown);
                continue;
            }
        }
        auto to = target.directory(dirs, true, why);
        if (!to || ::renameat(fromDir, n.c_str(), to->get(), hostN.c_str()) != 0) {
            env.console.error(shown + ": " + (why.empty() ? std::strerror(errno) : why) + "; not extracted");
            status.fail();
            continue;
        }
        ++moved;
        // arj shows the stored bytes of the name; the held line is found under either spelling.
        std::string shownRaw = shownTarget;
        std::vector<std::string> rawParts = dirs;
        rawParts.push_back(n);
        for (const auto& p : rawParts)
            shownRaw +=
                (shownRaw.empty() || shownRaw.back() == '\\' || shownRaw.back() == '/' ? "" : "/") + p;
        auto line = held.find(shown);
        if (line == held.end())
            line = held.find(shownRaw);
        // Without arj's line (it said something else about the file) only the move itself is told.
        env.console.line(line != held.end() ? line->second : "Extracted  " + shown);
    }
}

} // namespace

int extractMembers(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    auto a = openArchive(r.archive, env, "nothing was extracted");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    if (members->empty()) {
        console.error("no file of the archive was named; nothing was extracted");
        return standin::kExitFailure;
    }
    std::string why;
    fs::path dir = ".";
    std::string shownTarget;
    if (!r.target.empty()) {
        auto resolved = env.paths.resolve(r.target, why);
        if (!resolved) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
        dir = *resolved;
        shownTarget = r.target;
    }
    dir = fs::absolute(dir);
    {}
    auto target = standin::ExtractTarget::open(dir, true, why);
    if (!target) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    auto staging = standin::WorkDirectory::createIn(dir, why);
    if (!staging) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    ArjRun run;
    run.program = env.arjProgram;
    run.cwd = staging->path();
    run.password = r.password;
    run.args = {r.verb == Verb::Extract ? "e" : "x", "-y", "-i"};
    run.args.insert(run.args.end(), r.arjSwitches.begin(), r.arjSwitches.end());
    run.args.push_back(a->host.string());
    run.args.push_back(staging->path().string() + "/");
    if (members->size() != a->archive.members.size()) {
        const fs::path list = staging->path() / ".qb-members.lst";
        if (!writeListFile(list, arjNames(a->archive, *members), why)) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
        run.args.push_back("!" + list.string());
        // Whole stored paths: without -p arj takes "uno.txt" for every uno.txt in any directory.
        run.args.push_back("-p");
    }
    Relay relay(console, false);
    relay.replace(staging->path().string() + "/", shownTarget);
    relay.replace(a->host.string(), r.archive);
    // arj's per-file "OK" lines and its file count describe the work directory; they are shown as the
    // files reach the target (moveIntoTarget), and the count is of the files that did.
    std::map<std::string, std::string> held;
    relay.hold = [&held](const std::string& line) {
        std::string t = line;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\r'))
            t.pop_back();
        if (t.starts_with("Extracting ") && t.ends_with(" OK")) {
            const auto to = t.rfind(" to ");
            if (to == std::string::npos)
                return false;
            std::string dest = t.substr(to + 4, t.size() - 3 - (to + 4));
            while (!dest.empty() && dest.back() == ' ')
                dest.pop_back();
            held[dest] = line;
            return true;
        }
        const auto first = t.find_first_not_of(' ');
        return t.ends_with(" file(s)") && first < t.size() - 8 &&
               std::all_of(t.begin() + static_cast<std::ptrdiff_t>(first), t.end() - 8,
                           [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    const int code = runArj(run, relay, why);
    if (code != 0) {
        arjFailure(console, code, why,
                   r.password ? "a wrong password or a damaged archive"
                              : "a damaged archive or a garbled file");
        status.fail();
    }
    ::unlink((staging->path() / ".qb-members.lst").c_str());
    const int from = ::open(staging->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (from < 0) {
        console.error("the work directory vanished; nothing was extracted");
        return standin::kExitFailure;
    }
    bool always = r.overwrite;
    int handled = 0;
    int moved = 0;
    moveIntoTarget(from, {}, *target, r, env, always, status, shownTarget, handled, held, moved);
    ::close(from);
    if (handled > 0)
        console.line("     " + std::to_string(moved) + " file(s)");
    // arj reporting success without writing a single file of the chosen ones is a failure too.
    const bool anyFile = std::any_of(members->begin(), members->end(), [&](std::size_t i) {
        return a->archive.members[i].header.fileType == FileType::Binary ||
               a->archive.members[i].header.fileType == FileType::Text;
    });
    if (anyFile && handled == 0 && status.ok()) {
        console.error("arj extracted no file; nothing was extracted");
        status.fail();
    }
    return status.code;
}

} // namespace arj
