// a, m: files added to (or moved into) an archive by runs of arj over list files.
#include "tools/arj/adapter/arj_commands.h"

#include "platform/dos/dos_world.h"
#include "tools/arj/adapter/arj_program.h"
#include "tools/arj/arj_sort.h"
#include "tools/standin/file_sources.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace arj {

namespace fs = std::filesystem;

namespace {

// The longest stored name Debian's arj takes.
constexpr std::size_t kLongestArjName = 511;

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

// Where arj runs for a file and the name it stores: below the argument's directory with -e1, else from
// the root of the file's drive.
Source sourceFor(const standin::SourceFile& f, const std::string& spec, const Request& r, Environment& env) {
    Source s;
    s.host = fs::absolute(f.host);
    if (r.omitBaseDir) {
        fs::path base = s.host;
        for (std::size_t k = 0, n = std::count(f.relative.begin(), f.relative.end(), '/') + 1; k < n; ++k)
            base = base.parent_path();
        s.base = base;
        s.stored = f.relative;
        return s;
    }
    s.base = rootFor(s.host, spec, env);
    fs::path rel = s.host.lexically_relative(s.base);
    if (rel.empty() || *rel.begin() == "..") {
        s.base = "/";
        rel = s.host.lexically_relative("/");
    }
    s.stored = rel.generic_string();
    return s;
}

// arj's -js stores the archive types of its list (arj, arc, lzh, pak, rar, zip, zoo, j, uc2) but compares
// each suffix with the case of the host name, so PACK.ZIP would be compressed. The switch goes to arj
// with its list spelled out in every case the files being added use, so any case is stored.
std::string storeArchivesSwitch(const std::vector<Source>& sources) {
    static const std::vector<std::string> kTypes = {"arj", "arc", "lzh", "pak", "rar",
                                                    "zip", "zoo", "j",   "uc2"};
    std::vector<std::string> spellings;
    const auto add = [&](const std::string& e) {
        if (std::find(spellings.begin(), spellings.end(), e) == spellings.end())
            spellings.push_back(e);
    };
    for (const std::string& t : kTypes) {
        add(t);
        add(dos::upper(t));
    }
    for (const Source& src : sources) {
        const std::string ext = src.host.extension().string();
        if (ext.size() < 2)
            continue;
        const std::string e = ext.substr(1);
        if (std::find(kTypes.begin(), kTypes.end(), dos::lower(e)) != kTypes.end())
            add(e);
    }
    std::string sw = "-js";
    for (const std::string& e : spellings)
        sw += "." + e;
    return sw;
}

// The names a run of arj in base gets for its files (stored names relative to base, in order). arj looks
// each listed name up by reading its whole directory, so a list of every file of a 10,000-file
// directory costs it 10,000 reads of that directory; a directory whose plain files are all being added,
// and which holds nothing else arj would take ("dir/*" takes its plain files and what its links name, not
// its subdirectories), goes as the one pattern "dir/*" instead. arj adds a pattern's files in the order
// it reads the directory; putInOrder then gives the members the order they were named in.
std::vector<std::string> arjListFor(const fs::path& base, const std::vector<std::string>& stored,
                                    bool patterns) {
    if (!patterns)
        return stored;
    std::vector<std::string> dirs; // in order of first appearance
    std::map<std::string, std::set<std::string>> chosen;
    for (const std::string& n : stored) {
        const auto slash = n.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : n.substr(0, slash);
        if (!chosen.count(dir))
            dirs.push_back(dir);
        chosen[dir].insert(n.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    std::map<std::string, bool> whole;
    for (const std::string& dir : dirs) {
        bool all = dir.find_first_of("*?") == std::string::npos;
        std::size_t files = 0;
        const fs::path host = dir.empty() ? base : base / dir;
        DIR* d = all ? ::opendir(host.c_str()) : nullptr;
        if (d == nullptr)
            all = false;
        while (all) {
            const dirent* e = ::readdir(d);
            if (e == nullptr)
                break;
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                all = false;
            } else if (S_ISREG(st.st_mode)) {
                all = chosen[dir].count(name) > 0;
                ++files;
            } else if (!S_ISDIR(st.st_mode)) {
                all = false; // a link or a special file: arj would take it, we did not
            }
        }
        if (d != nullptr)
            ::closedir(d);
        whole[dir] = all && files == chosen[dir].size();
    }
    std::vector<std::string> out;
    std::set<std::string> patterned;
    for (const std::string& n : stored) {
        const auto slash = n.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : n.substr(0, slash);
        if (!whole[dir])
            out.push_back(n);
        else if (patterned.insert(dir).second)
            out.push_back(dir.empty() ? "*" : dir + "/*");
    }
    return out;
}

// Rewrites the new archive work with its members in the order of wanted (stored names, one per member);
// a member not in wanted keeps its place behind them.
bool putInOrder(const fs::path& work, const std::vector<std::string>& wanted, std::string& why) {
    FileSource src(work.string());
    const ArchiveRead read = readArchive(src);
    if (!read.archive) {
        why = "the new archive " + read.error;
        return false;
    }
    std::map<std::string, std::vector<std::size_t>> places;
    for (std::size_t i = wanted.size(); i-- > 0;)
        places[wanted[i]].push_back(i);
    std::vector<std::pair<std::size_t, std::size_t>> keyed; // (place, member)
    for (std::size_t m = 0; m < read.archive->members.size(); ++m) {
        auto& p = places[memberPath(read.archive->members[m].header)];
        std::size_t place = wanted.size() + m;
        if (!p.empty()) {
            place = p.back();
            p.pop_back();
        }
        keyed.emplace_back(place, m);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::size_t> order;
    for (const auto& k : keyed)
        order.push_back(k.second);
    if (std::is_sorted(order.begin(), order.end()))
        return true;
    return writeReordered(src, *read.archive, order, work, why);
}

} // namespace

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

    standin::SourceChoice choice;
    choice.names = r.files;
    choice.listFiles = r.listFiles;
    choice.exclusionNames = r.exclusionNames;
    choice.exclusionFiles = r.exclusionFiles;
    choice.recurse = r.recurse;
    choice.includeHidden = std::find(r.arjSwitches.begin(), r.arjSwitches.end(), "-a") != r.arjSwitches.end();
    choice.never = {*archiveHost};
    auto gathered = standin::gatherSources(env.paths, choice, why);
    if (!gathered) {
        console.error(why + "; nothing was added");
        return standin::kExitFailure;
    }
    standin::ExitStatus status;
    for (const std::string& problem : gathered->problems)
        console.error(problem);
    if (!gathered->complete)
        status.fail();
    std::vector<Source> sources;
    for (const standin::SourceFile& f : gathered->files) {
        // arj reads its list files by lines.
        if (f.relative.find('\n') != std::string::npos) {
            console.error(f.host.string() + ": a name with a line break cannot be archived; left out");
            status.fail();
            continue;
        }
        Source src = sourceFor(f, gathered->arguments[f.argument], r, env);
        // arj aborts (a buffer overflow) on a name of 512 bytes or more: such a file is left out, said.
        if (src.stored.size() > kLongestArjName) {
            console.error(env.paths.shown(src.host) + ": a name of " + std::to_string(src.stored.size()) +
                          " bytes is too long for an ARJ archive (at most " +
                          std::to_string(kLongestArjName) + "); left out");
            status.fail();
            continue;
        }
        sources.push_back(std::move(src));
    }
    if (sources.empty()) {
        console.error("no files to add; " + archiveName + " was left unchanged");
        return standin::kExitFailure;
    }

    auto staging = standin::WorkDirectory::createBeside(*archiveHost, why);
    if (!staging) {
        console.error(workDirectoryFailure(archiveHost->parent_path(), why, env.paths) +
                      "; nothing was added");
        return standin::kExitFailure;
    }
    const fs::path work = staging->path() / "work.arj";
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
    relay.replace((staging->path() / "work").string(), archiveName.substr(0, dot));
    // Patterns for whole directories only into a new single-volume archive, whose members can then be
    // put in order without regard to what an old archive held.
    const bool patterns =
        !existed && std::none_of(r.arjSwitches.begin(), r.arjSwitches.end(),
                                 [](const std::string& sw) { return sw.starts_with("-v"); });
    std::vector<std::string> wanted;
    int n = 0;
    for (const fs::path& base : bases) {
        const fs::path list = staging->path() / ("files" + std::to_string(n++) + ".lst");
        const std::vector<std::string>& names = byBase[base.string()];
        wanted.insert(wanted.end(), names.begin(), names.end());
        if (!writeListFile(list, arjListFor(base, names, patterns), why)) {
            console.error(why + "; nothing was added");
            return standin::kExitFailure;
        }
        ArjRun run;
        run.program = env.arjProgram;
        run.cwd = base;
        run.password = r.password;
        run.args = {"a", "-y", "-i"};
        for (const std::string& sw : r.arjSwitches)
            run.args.push_back(sw == "-js" ? storeArchivesSwitch(sources) : sw);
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
    for (const auto& entry : fs::directory_iterator(staging->path(), ec))
        if (entry.path().stem() == "work")
            made.push_back(entry.path());
    std::sort(made.begin(), made.end());
    if (!fs::exists(work, ec)) {
        console.error("arj made no archive; " + archiveName + " was left unchanged");
        return standin::kExitFailure;
    }
    if (patterns && !putInOrder(work, wanted, why)) {
        console.error(why + "; " + archiveName + " was left unchanged");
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

} // namespace arj
