#include "tools/arj/adapter/arj_operations.h"

#include "platform/dos/dos_world.h"
#include "tools/arj/adapter/arj_listing.h"
#include "tools/arj/adapter/arj_program.h"
#include "tools/arj/arj_decoder.h"
#include "tools/arj/arj_extract.h"
#include "tools/arj/sfx_signature.h"
#include "tools/sfx/self_extracting.h"
#include "tools/standin/hidden_files.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace arj {

namespace fs = std::filesystem;

namespace {

// ---- small helpers ---------------------------------------------------------------------------------

std::string lastDosComponent(const std::string& p) {
    const auto at = p.find_last_of("\\/:");
    return at == std::string::npos ? p : p.substr(at + 1);
}

// ARJ's rule: an archive name without an extension means NAME.ARJ.
std::string withArjExtension(const std::string& name) {
    if (lastDosComponent(name).find('.') == std::string::npos)
        return name + ".ARJ";
    return name;
}

// A directory of our own for arj's work, made with mkdtemp beside the place its results go, so they
// move into place by rename. Removed with everything in it when the operation ends.
class Staging {
public:
    static std::optional<Staging> make(const fs::path& beside, std::string& why) {
        std::string templ = (beside / ".qb-arj-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) {
            why = "cannot make a work directory in " + beside.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        Staging s;
        s.dir_ = templ;
        return s;
    }
    Staging(Staging&& o) noexcept : dir_(std::move(o.dir_)) { o.dir_.clear(); }
    Staging& operator=(Staging&&) = delete;
    ~Staging() {
        if (!dir_.empty()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }
    const fs::path& dir() const { return dir_; }

private:
    Staging() = default;
    fs::path dir_;
};

// Writes lines (bytes as they are, LF) to a new host file.
bool writeListFile(const fs::path& path, const std::vector<std::string>& lines, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok)
        why = "cannot write " + path.string();
    return ok;
}

// Renames from into to, replacing it; the replaced file's permissions are kept, and the data is on the
// disk before the rename.
bool commitFile(const fs::path& from, const fs::path& to, std::string& why) {
    struct stat old {};
    if (::lstat(to.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode) || S_ISLNK(old.st_mode)) {
            why = to.string() + " is a directory or a link; it was not replaced";
            return false;
        }
        ::chmod(from.c_str(), old.st_mode & 07777);
    }
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        why = "cannot put " + to.string() + " in place: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Passes arj's output on: its banner left out, host paths of our work directories shown as the user
// named them.
class Relay {
public:
    Relay(standin::Console& c, bool toErr) : console_(c), toErr_(toErr) {}
    void replace(std::string from, std::string to) { subs_.emplace_back(std::move(from), std::move(to)); }
    // A line (after the replacements) for which hold returns true is kept back instead of shown.
    std::function<bool(const std::string&)> hold;
    void operator()(const std::string& raw) {
        // arj repeats its ARJ_SW switches, the password among them: never shown.
        if (raw.rfind("Using environment variable", 0) == 0)
            return;
        if (raw.rfind("ARJ32 v", 0) == 0) {
            skipBlank_ = true;
            return;
        }
        if (skipBlank_ && raw.empty()) {
            skipBlank_ = false;
            return;
        }
        skipBlank_ = false;
        std::string line = raw;
        for (const auto& [from, to] : subs_) {
            for (std::size_t at = line.find(from); at != std::string::npos;
                 at = line.find(from, at + to.size()))
                line.replace(at, from.size(), to);
        }
        if (hold && hold(line))
            return;
        if (toErr_)
            console_.note(line);
        else
            console_.line(line);
    }

private:
    standin::Console& console_;
    bool toErr_;
    bool skipBlank_ = false;
    std::vector<std::pair<std::string, std::string>> subs_;
};

int arjFailure(standin::Console& console, int code, const std::string& why, const std::string& what) {
    if (code < 0)
        console.error(why);
    else
        console.error("arj ended with code " + std::to_string(code) + ": " + what);
    return standin::kExitFailure;
}

struct OpenArchive {
    fs::path host;
    std::unique_ptr<FileSource> src;
    Archive archive;
};

// Opens and reads an existing archive; reports and returns nothing when it is missing or not sound.
std::optional<OpenArchive> openArchive(const std::string& name, Environment& env,
                                       const std::string& unchanged) {
    std::string why;
    auto host = env.paths.existing(name, why);
    if (!host && lastDosComponent(name).find('.') == std::string::npos)
        host = env.paths.existing(withArjExtension(name), why);
    if (!host) {
        env.console.error(why + "; " + unchanged);
        return std::nullopt;
    }
    OpenArchive a;
    a.host = fs::absolute(*host);
    a.src = std::make_unique<FileSource>(host->string());
    if (!a.src->ok()) {
        env.console.error(name + " cannot be read; " + unchanged);
        return std::nullopt;
    }
    ArchiveRead read = readArchive(*a.src);
    if (!read.archive) {
        env.console.error(name + " " + read.error + "; " + unchanged);
        return std::nullopt;
    }
    a.archive = std::move(*read.archive);
    return a;
}

// The members that the names of the command line and its list files select; all when none is given.
// Names that select nothing are reported. nullopt when a list file cannot be read.
std::optional<std::vector<std::size_t>> selectMembers(const Request& r, const Archive& archive,
                                                      Environment& env, standin::ExitStatus& status) {
    std::vector<std::string> names = r.files;
    if (!r.listFiles.empty()) {
        std::string why;
        auto listed = standin::readListFiles(env.paths, r.listFiles, why);
        if (!listed) {
            env.console.error(why + "; nothing was done");
            return std::nullopt;
        }
        names.insert(names.end(), listed->begin(), listed->end());
    }
    std::vector<std::size_t> picked;
    if (names.empty() && r.listFiles.empty()) {
        for (std::size_t i = 0; i < archive.members.size(); ++i)
            picked.push_back(i);
        return picked;
    }
    const standin::ShownNames shown = shownNames(archive, env.codePage);
    std::set<std::size_t> chosen;
    for (const std::string& n : names) {
        // A name the listing shows stands for that one member: "uno.txt" cut from the listing is not also
        // the "SUB/uno.txt" shown as UNO~1.TXT. Other names (wildcards, paths) match as DOS matches them.
        bool any = false;
        for (std::size_t i = 0; i < archive.members.size(); ++i) {
            if (dos::equalsNoCase(n, shown.shown(i))) {
                chosen.insert(i);
                any = true;
            }
        }
        const bool exact = any;
        for (std::size_t i = 0; !exact && i < archive.members.size(); ++i) {
            if (shown.matches(n, i)) {
                chosen.insert(i);
                any = true;
            }
        }
        if (!any) {
            env.console.error(n + ": no such file in the archive");
            status.fail();
        }
    }
    picked.assign(chosen.begin(), chosen.end());
    return picked;
}

// The member names as arj matches them (stored bytes, "/" between directories).
std::vector<std::string> arjNames(const Archive& archive, const std::vector<std::size_t>& members) {
    std::vector<std::string> out;
    for (std::size_t i : members)
        out.push_back(memberPath(archive.members[i].header));
    return out;
}

std::string exeNameFor(const fs::path& archive) {
    const std::string ext = archive.extension().string();
    const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
    fs::path p = archive;
    p.replace_extension(upper ? ".EXE" : ".exe");
    return p.string();
}

// ---- y - je1, -je: the self-extracting program -------------------------------------------------------

int makeSfxFrom(const fs::path& archiveHost, const std::string& shownArchive, Environment& env) {
    FileSource src(archiveHost.string());
    ArchiveRead read = readArchive(src);
    if (!read.archive) {
        env.console.error(shownArchive + " " + read.error + "; no self-extracting program was made");
        return standin::kExitFailure;
    }
    for (const Entry& e : read.archive->members) {
        if (e.header.flags & kFlagGarbled) {
            env.console.error(shownArchive + " holds garbled files, which the self-extracting program cannot "
                                             "expand; no self-extracting program was made");
            return standin::kExitFailure;
        }
        if (e.header.flags & (kFlagVolume | kFlagExtFile)) {
            env.console.error(shownArchive +
                              " is one volume of a multiple-volume archive; no self-extracting "
                              "program was made");
            return standin::kExitFailure;
        }
    }
    const std::uint64_t from = read.archive->main.offset;
    const std::uint64_t size = read.archive->afterEnd - from;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (src.readAt(from, bytes.data(), bytes.size()) != bytes.size()) {
        env.console.error(shownArchive + " cannot be read; no self-extracting program was made");
        return standin::kExitFailure;
    }
    const fs::path exe = exeNameFor(archiveHost);
    std::string why;
    if (env.sfxStub.empty() || !sfx::makeSelfExtracting(env.sfxStub, sfxSignature(), bytes, exe, &why)) {
        env.console.error((why.empty() ? "the self-extractor stub (arj-sfx-stub) is not installed" : why) +
                          "; no self-extracting program was made");
        return standin::kExitFailure;
    }
    env.console.line("Self-extracting program " + env.paths.shown(exe) + " made from " + shownArchive);
    return standin::kExitOk;
}

// ---- a, m ---------------------------------------------------------------------------------------------

struct Source {
    fs::path host;
    fs::path base;      // the directory arj runs in
    std::string stored; // the name relative to base, as arj stores it
};

// Where a file's stored name starts: the root of its DOS drive (so "C:\DOCS\A.TXT" is stored as
// "DOCS/A.TXT", as DOS archivers do), or on the host the directory the argument was relative to.
fs::path rootFor(const fs::path& host, const std::string& arg, Environment& env) {
    if (env.paths.inDos()) {
        const std::string dos = env.paths.shown(host);
        if (dos.size() >= 3 && dos[1] == ':') {
            std::string ignored;
            if (auto root = env.paths.existing(dos.substr(0, 3), ignored))
                return *root;
        }
        return "/";
    }
    return (!arg.empty() && arg[0] == '/') ? fs::path("/") : fs::current_path();
}

int addFiles(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    std::string why;
    const std::string archiveName = withArjExtension(r.archive);
    auto archiveHost = env.paths.resolve(archiveName, why);
    if (!archiveHost) {
        console.error(why + "; nothing was added");
        return standin::kExitFailure;
    }
    archiveHost = fs::absolute(*archiveHost);
    std::error_code ec;
    const bool existed = fs::exists(*archiveHost, ec);
    if (existed) {
        FileSource probe(archiveHost->string());
        const ArchiveRead read = readArchive(probe);
        if (!read.archive) {
            console.error(archiveName + " " + read.error + "; nothing was added");
            return standin::kExitFailure;
        }
    }
    std::optional<fs::path> comment;
    if (r.commentFile) {
        comment = env.paths.existing(*r.commentFile, why);
        if (!comment) {
            console.error("comment file " + why + "; nothing was added");
            return standin::kExitFailure;
        }
    }

    // The file specs: the command line's and those of the list files.
    std::vector<std::string> specs = r.files;
    if (!r.listFiles.empty()) {
        auto listed = standin::readListFiles(env.paths, r.listFiles, why);
        if (!listed) {
            console.error(why + "; nothing was added");
            return standin::kExitFailure;
        }
        specs.insert(specs.end(), listed->begin(), listed->end());
    }
    std::vector<std::string> exclusions = r.exclusionNames;
    if (!r.exclusionFiles.empty()) {
        auto listed = standin::readListFiles(env.paths, r.exclusionFiles, why);
        if (!listed) {
            console.error("exclusion " + why + "; nothing was added");
            return standin::kExitFailure;
        }
        exclusions.insert(exclusions.end(), listed->begin(), listed->end());
    }

    standin::ExitStatus status;
    const bool withHidden =
        std::find(r.arjSwitches.begin(), r.arjSwitches.end(), "-a") != r.arjSwitches.end();
    std::vector<Source> sources;
    std::set<std::string> seen;
    for (const std::string& spec : specs) {
        auto found = withHidden ? standin::expandWithHidden(env.paths, spec, r.recurse, why)
                                : env.paths.expand(spec, r.recurse, why);
        if (!found) {
            console.error(why);
            status.fail();
            continue;
        }
        for (const standin::FoundFile& f : *found) {
            const bool excluded =
                std::any_of(exclusions.begin(), exclusions.end(),
                            [&](const std::string& p) { return standin::memberMatches(p, f.relative); });
            if (excluded || fs::equivalent(f.host, *archiveHost, ec))
                continue;
            if (f.relative.find('\n') != std::string::npos) {
                console.error(f.host.string() + ": a name with a line break cannot be archived; left out");
                status.fail();
                continue;
            }
            Source s;
            s.host = fs::absolute(f.host);
            if (r.omitBaseDir) {
                fs::path base = s.host;
                for (std::size_t k = 0, n = std::count(f.relative.begin(), f.relative.end(), '/') + 1; k < n;
                     ++k)
                    base = base.parent_path();
                s.base = base;
                s.stored = f.relative;
            } else {
                s.base = rootFor(s.host, spec, env);
                fs::path rel = s.host.lexically_relative(s.base);
                if (rel.empty() || *rel.begin() == "..") {
                    s.base = "/";
                    rel = s.host.lexically_relative("/");
                }
                s.stored = rel.generic_string();
            }
            if (seen.insert(s.base.string() + '\0' + s.stored).second)
                sources.push_back(std::move(s));
        }
    }
    if (sources.empty()) {
        console.error("no files to add; " + archiveName + " was left unchanged");
        return standin::kExitFailure;
    }

    auto staging = Staging::make(archiveHost->parent_path(), why);
    if (!staging) {
        console.error(why + "; nothing was added");
        return standin::kExitFailure;
    }
    const fs::path work = staging->dir() / "work.arj";
    if (existed) {
        fs::copy_file(*archiveHost, work, ec);
        if (ec) {
            console.error(archiveName + " cannot be copied for the update: " + ec.message() +
                          "; nothing was added");
            return standin::kExitFailure;
        }
    }
    // One run of arj per base directory, in the order the files were named.
    std::vector<fs::path> bases;
    std::map<std::string, std::vector<std::string>> byBase;
    for (const Source& s : sources) {
        if (!byBase.count(s.base.string()))
            bases.push_back(s.base);
        byBase[s.base.string()].push_back(s.stored);
    }
    Relay relay(console, false);
    relay.replace(work.string(), archiveName);
    // Volumes: work.a01 ... stand for the archive's name with those extensions.
    const auto dot = archiveName.find_last_of('.');
    relay.replace((staging->dir() / "work").string(), archiveName.substr(0, dot));
    int n = 0;
    for (const fs::path& base : bases) {
        const fs::path list = staging->dir() / ("files" + std::to_string(n++) + ".lst");
        if (!writeListFile(list, byBase[base.string()], why)) {
            console.error(why + "; nothing was added");
            return standin::kExitFailure;
        }
        ArjRun run;
        run.program = env.arjProgram;
        run.cwd = base;
        run.password = r.password;
        run.args = {"a", "-y", "-i"};
        run.args.insert(run.args.end(), r.arjSwitches.begin(), r.arjSwitches.end());
        // The comment goes on with the first run only.
        if (comment && n == 1)
            run.args.push_back("-z" + comment->string());
        run.args.push_back(work.string());
        run.args.push_back("!" + list.string());
        const int code = runArj(run, relay, why);
        if (code != 0)
            return arjFailure(console, code, why, archiveName + " was left unchanged");
    }
    // Every file arj made (the archive, and its volumes .a01, .a02 ... with -v) goes in place.
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(staging->dir(), ec))
        if (entry.path().stem() == "work")
            made.push_back(entry.path());
    std::sort(made.begin(), made.end());
    if (!fs::exists(work, ec)) {
        console.error("arj made no archive; " + archiveName + " was left unchanged");
        return standin::kExitFailure;
    }
    for (const fs::path& m : made) {
        fs::path to = *archiveHost;
        if (m.extension() != ".arj") {
            // Volumes take the case of the archive's extension: V.ARJ, V.A01, V.A02 ...
            std::string ext = m.extension().string();
            const std::string own = archiveHost->extension().string();
            if (!own.empty() && std::isupper(static_cast<unsigned char>(own.back())))
                for (char& ch : ext)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            to.replace_extension(ext);
        }
        if (!commitFile(m, to, why)) {
            console.error(why);
            return standin::kExitFailure;
        }
    }
    if (r.verb == Verb::Move) {
        std::vector<fs::path> moved;
        for (const Source& s : sources)
            moved.push_back(s.host);
        for (const std::string& failure : standin::removeMovedSources(moved)) {
            console.error(failure);
            status.fail();
        }
    }
    if (r.selfExtracting && makeSfxFrom(*archiveHost, archiveName, env) != standin::kExitOk)
        status.fail();
    return status.code;
}

// ---- e, x ---------------------------------------------------------------------------------------------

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
    auto staging = Staging::make(dir, why);
    if (!staging) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    ArjRun run;
    run.program = env.arjProgram;
    run.cwd = staging->dir();
    run.password = r.password;
    run.args = {r.verb == Verb::Extract ? "e" : "x", "-y", "-i"};
    run.args.insert(run.args.end(), r.arjSwitches.begin(), r.arjSwitches.end());
    run.args.push_back(a->host.string());
    run.args.push_back(staging->dir().string() + "/");
    if (members->size() != a->archive.members.size()) {
        const fs::path list = staging->dir() / ".qb-members.lst";
        if (!writeListFile(list, arjNames(a->archive, *members), why)) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
        run.args.push_back("!" + list.string());
        // Whole stored paths: without -p arj takes "uno.txt" for every uno.txt in any directory.
        run.args.push_back("-p");
    }
    Relay relay(console, false);
    relay.replace(staging->dir().string() + "/", shownTarget);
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
    ::unlink((staging->dir() / ".qb-members.lst").c_str());
    const int from = ::open(staging->dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// ---- d ------------------------------------------------------------------------------------------------

int deleteMembers(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    auto a = openArchive(r.archive, env, "the archive was left unchanged");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    if (members->empty()) {
        console.error("no file of the archive was named; the archive was left unchanged");
        return standin::kExitFailure;
    }
    std::string why;
    auto staging = Staging::make(a->host.parent_path(), why);
    if (!staging) {
        console.error(why + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    const fs::path work = staging->dir() / "work.arj";
    const fs::path list = staging->dir() / "delete.lst";
    std::error_code ec;
    fs::copy_file(a->host, work, ec);
    if (ec || !writeListFile(list, arjNames(a->archive, *members), why)) {
        console.error((ec ? ec.message() : why) + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    ArjRun run;
    run.program = env.arjProgram;
    run.cwd = staging->dir();
    // -p: whole stored paths, so a name deletes that member only.
    run.args = {"d", "-y", "-i", "-p", work.string(), "!" + list.string()};
    Relay relay(console, false);
    relay.replace(work.string(), r.archive);
    const int code = runArj(run, relay, why);
    if (code != 0)
        return arjFailure(console, code, why, "the archive was left unchanged");
    std::error_code gone;
    if (!fs::exists(work, gone)) {
        // Every member was deleted: arj removes an archive left empty, and so does this command.
        if (!fs::remove(a->host, gone)) {
            console.error(r.archive + " was left empty but could not be deleted: " + gone.message());
            return standin::kExitFailure;
        }
        console.line("Deleted the empty archive " + r.archive);
        return status.code;
    }
    if (!commitFile(work, a->host, why)) {
        console.error(why);
        return standin::kExitFailure;
    }
    return status.code;
}

// ---- t ------------------------------------------------------------------------------------------------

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

// ---- l, p ---------------------------------------------------------------------------------------------

int listArchive(const Request& r, Environment& env) {
    auto a = openArchive(r.archive, env, "nothing to list");
    if (!a)
        return standin::kExitFailure;
    env.console.lines(listingLines(a->archive, r.archive, env.codePage));
    return standin::kExitOk;
}

int printMembers(const Request& r, Environment& env) {
    auto a = openArchive(r.archive, env, "nothing was printed");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    for (std::size_t i : *members) {
        const Entry& e = a->archive.members[i];
        const std::string name = hostName(e.header, env.codePage);
        if (e.header.fileType == FileType::Directory)
            continue;
        if (e.header.flags & kFlagGarbled) {
            env.console.error(name + ": garbled with a password; not printed");
            status.fail();
            continue;
        }
        env.console.line("File: " + name);
        const DecodeResult res = decodeMember(*a->src, e, [&](const std::uint8_t* p, std::size_t n) {
            env.console.bytes(std::string_view(reinterpret_cast<const char*>(p), n));
            return true;
        });
        env.console.line("");
        if (res.status != DecodeStatus::Ok || res.crc != e.header.crc) {
            env.console.error(name + ": damaged (bad data or CRC)");
            status.fail();
        }
    }
    return status.code;
}

} // namespace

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
        auto host = env.paths.existing(withArjExtension(r.archive), why);
        if (!host) {
            env.console.error(why + "; no self-extracting program was made");
            return standin::kExitFailure;
        }
        return makeSfxFrom(fs::absolute(*host), r.archive, env);
    }
    }
    return standin::kExitFailure;
}

} // namespace arj
