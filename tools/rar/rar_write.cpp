/*
 * Carries out the writing commands by running an outside rar program on a copy of the archive.
 * runWriteCommand picks addCommand, deleteCommand or convertCommand; each starts with prepare,
 * which finds the program and settles the archive's path, then creates a work directory beside the
 * archive. runGroups starts rar there through runProgram. Only after rar has succeeded is a result
 * committed from the work directory, so an earlier failure leaves the user's archive as it was.
 * The moved sources of m are removed last of all, once the new archive is in place.
 */
#include "tools/rar/rar_write.h"

#include "platform/dos/dos_world.h"
#include "tools/rar/rar_archive.h"
#include "tools/rar/rar_listing.h"
#include "tools/standin/file_sources.h"
#include "tools/standin/outside_program.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rartool {

namespace fs = std::filesystem;

namespace {

// One run of the rar program: the names it gets, relative to the directory it runs in, so the paths it
// stores are the ones a DOS archiver would store.
struct Group {
    // Names are resolved against this directory, and rar stores them as given: /disk/c with
    // WORK/A.TXT stores WORK/A.TXT.
    fs::path cwd;
    std::vector<std::string> names;
};

// Cuts at either kind of separator, since the argument may be a DOS or a host path. A drive colon
// is not a separator here: C:DATA comes back whole.
std::string lastComponent(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A dot in a directory name does not count: C:\V1.0\DATA has no extension, C:\WORK\DATA.RAR has
// one.
bool hasExtension(const std::string& path) {
    return lastComponent(path).find('.') != std::string::npos;
}

// The switches handed on. -r and -ep1 are not among them: the file list given to rar is already expanded
// (with subdirectories when asked) and relative to the directory that gives the stored paths.
std::vector<std::string> handedSwitches(const Options& o, const std::optional<fs::path>& comment) {
    // The password is left out on purpose; passwordEnvironment hands it over instead. The order
    // follows the tests below: -s and -m3 with a comment file give "-s -m3 -z<path> -y".
    std::vector<std::string> s;
    if (o.solid)
        s.push_back("-s");
    if (o.method)
        s.push_back("-m" + *o.method);
    if (o.sfx)
        s.push_back("-sfx");
    if (comment)
        s.push_back("-z" + comment->string());
    // Sent whether or not the user gave -y, so that rar does not stop at a question of its own
    // while it works on the copy.
    s.push_back("-y");
    return s;
}

// The host directory of the drive a DOS path lies on, or "/" for host paths.
std::optional<fs::path> rootOf(const standin::Paths& paths, const std::string& arg) {
    if (!paths.inDos())
        return fs::path("/");
    const std::string abs = paths.world().absolute(arg);
    // Expects the form "C:..."; the size test guards the access to abs[1]. Without a drive there
    // is no root, and addCommand then falls back to storing only the path below the argument's
    // directory.
    if (abs.size() < 2 || abs[1] != ':')
        return std::nullopt;
    return paths.world().drives().root(abs[0]);
}

bool copyFile(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    // With copy_options::none an existing file at the destination is an error and is not
    // overwritten. why is touched only on failure.
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec)
        why = from.string() + ": cannot be copied (" + ec.message() + ")";
    return !ec;
}

// archiveHost is the user's real archive, not the copy in the work directory. It must not be
// passed to rar; the commands use it as the source of the copy and for the name of the result.
struct Handover {
    fs::path rar;
    fs::path archiveHost;
    std::string archiveShown;
};

// The archive to write and the rar program; nothing when the command must stop here.
std::optional<Handover> prepare(const Options& o, const standin::Paths& paths, standin::Console& console,
                                const Environment& env, bool mustExist) {
    // Looked up first, so that without a rar program the user gets that one message and no
    // complaint about paths.
    auto rar = findRarProgram(env.hostPath);
    if (!rar) {
        console.error(noRarProgramText());
        return std::nullopt;
    }
    std::string archive = o.archive;
    std::string why;
    auto host = paths.resolve(archive, why);
    std::error_code ec;
    // An existing file without an extension is used as it is; ".rar" is added only when nothing
    // exists under the given name. For a new archive, DATA becomes DATA.rar. The changed name is
    // also the one that forCreate checks below.
    if (host && !fs::exists(*host, ec) && !hasExtension(archive)) {
        archive += ".rar";
        host = paths.resolve(archive, why);
    }
    if (!host) {
        console.error(why + "; nothing was changed");
        return std::nullopt;
    }
    // Commands d, s and r need an archive to work on; a and m may start a new one, so they pass
    // false and are tested with forCreate further down.
    if (mustExist && !fs::is_regular_file(*host, ec)) {
        console.error(archive + ": no such archive; nothing was changed");
        return std::nullopt;
    }
    // Only the first volume would reach the rar program, which would then fail or cut the set.
    if (fs::is_regular_file(*host, ec) && scanHeaders(*host).volume) {
        console.error(paths.shown(*host) +
                      " is a volume of a multi-volume set; volume sets cannot be changed. "
                      "Nothing was changed.");
        return std::nullopt;
    }
    if (!mustExist && !paths.forCreate(archive, why)) {
        console.error(why + "; nothing was changed");
        return std::nullopt;
    }
    console.line("Handing the work on " + paths.shown(*host) + " to " + rar->string());
    return Handover{*rar, *host, paths.shown(*host)};
}

// The password goes to rar in its environment variable RAR (default switches, read by rar before its
// command line), never in the arguments: every user of the machine can read a command line (ps), but only
// the user and root can read a process's environment. The user's own RAR switches are kept ahead of it.
std::vector<std::string> passwordEnvironment(const std::optional<std::string>& password) {
    if (!password)
        return {};
    // An unset and an empty RAR variable are treated alike. With RAR holding "-m5" and the
    // password "xyz" the entry is "RAR=-m5 -pxyz"; otherwise it is "RAR=-pxyz", without a blank in
    // front.
    const char* own = std::getenv("RAR");
    return {"RAR=" + std::string(own && *own ? std::string(own) + " " : "") + "-p" + *password};
}

// Runs every group on the copy in the work directory; false (reported) when one run fails.
bool runGroups(const Handover& h, char command, const std::vector<std::string>& switches,
               const fs::path& workArchive, const std::vector<Group>& groups, standin::Console& console,
               const std::optional<std::string>& password) {
    const std::vector<std::string> environment = passwordEnvironment(password);
    // The groups run one after another on the same work archive, so each run adds to what the ones
    // before it left. The first failure ends the loop; the half-built copy is of no consequence,
    // as the caller then returns without committing it.
    for (const Group& g : groups) {
        std::vector<std::string> args{std::string(1, command)};
        args.insert(args.end(), switches.begin(), switches.end());
        // Ends the switches for rar, so that a file called -s.txt is taken as a name.
        args.push_back("--");
        args.push_back(workArchive.string());
        args.insert(args.end(), g.names.begin(), g.names.end());
        std::string why;
        const int rc = runProgram(h.rar, args, g.cwd, why, environment);
        // Negative means the program did not start and why has the reason; a positive value is the
        // program's own exit code or 128 plus a signal number.
        if (rc != 0) {
            console.error(rc < 0 ? why + "; " + h.archiveShown + " was not changed"
                                 : "the rar program failed (exit code " + std::to_string(rc) + "); " +
                                       h.archiveShown + " was not changed");
            return false;
        }
    }
    return true;
}

bool isRarArchive(const fs::path& p) {
    // Judges by the headers and not by the extension; format 0 stands for "not recognised".
    return scanHeaders(p).format != 0;
}

// ---- a, m -----------------------------------------------------------------------------------------

int addCommand(const Options& o, const standin::Paths& paths, standin::Console& console,
               const Environment& env) {
    auto h = prepare(o, paths, console, env, false);
    if (!h)
        return standin::kExitFailure;
    std::string why;
    std::optional<fs::path> comment;
    if (o.comment) {
        // The comment path is turned into a host path here, because rar is an ordinary host
        // program and cannot resolve a DOS path.
        comment = paths.existing(*o.comment, why);
        if (!comment) {
            console.error("comment file " + why + "; nothing was changed");
            return standin::kExitFailure;
        }
    }
    standin::SourceChoice choice;
    choice.names = o.names;
    choice.listFiles = o.listFiles;
    choice.exclusionNames = o.exclusionNames;
    choice.exclusionFiles = o.exclusionFiles;
    choice.recurse = o.recurse;
    choice.includeHidden = o.excludeAttributes.find('h') == std::string::npos;
    // Keeps the archive out of its own contents: with *.* in the directory where it lies, the old
    // archive would otherwise be packed into the new one, and m would go on to delete it.
    choice.never = {h->archiveHost};
    auto gathered = standin::gatherSources(paths, choice, why);
    if (!gathered) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    if (gathered->arguments.empty()) {
        console.error("no files named; nothing was changed");
        return standin::kExitUsage;
    }
    standin::ExitStatus status;
    for (const std::string& problem : gathered->problems)
        console.error(problem);
    // Files that could not be gathered do not stop the command. The rest is packed, but the exit
    // code reports that not everything was done.
    if (!gathered->complete)
        status.fail();
    std::vector<Group> groups;
    std::vector<fs::path> sources;
    std::error_code ec;
    // Gives each file a working directory and a name such that the two joined lead back to the
    // file. A file C:\WORK\A.TXT on a drive rooted at /disk/c becomes /disk/c with WORK/A.TXT, or
    // /disk/c/WORK with A.TXT when -ep1 was given and C:\WORK\A.TXT was the argument.
    for (const standin::SourceFile& f : gathered->files) {
        const auto root = rootOf(paths, gathered->arguments[f.argument]);
        const fs::path abs = fs::absolute(f.host, ec);
        fs::path cwd;
        std::string name;
        const fs::path rel = root ? abs.lexically_relative(*root) : fs::path();
        // A relative path that is empty or begins with ".." means the file is not below the
        // drive's root, for instance because the drive is laid over a link; its full path cannot
        // be stored then.
        if (o.omitPath || !root || rel.empty() || *rel.begin() == "..") {
            // Only the path below the argument's directory is stored.
            cwd = abs;
            // Goes up one level for each component of f.relative, which is one more than its
            // slashes: /home/u/docs/sub/a.txt with sub/a.txt has one slash, so two steps lead to
            // /home/u/docs.
            for (std::size_t n = std::count(f.relative.begin(), f.relative.end(), '/') + 1; n > 0; --n)
                cwd = cwd.parent_path();
            name = f.relative;
        } else {
            cwd = *root;
            name = rel.string();
        }
        // Compares with the last group only, which keeps the files in the order they were
        // gathered. Directories that alternate as X, Y, X make three runs and not two.
        if (groups.empty() || groups.back().cwd != cwd)
            groups.push_back({cwd, {}});
        groups.back().names.push_back(name);
        // Absolute host paths, independent of the groups, kept for the removal that m does at the
        // end.
        sources.push_back(abs);
    }
    if (sources.empty()) {
        console.error("no file to add; " + h->archiveShown + " was not changed");
        return standin::kExitFailure;
    }
    auto work = standin::WorkDirectory::createBeside(h->archiveHost, why);
    if (!work) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    const std::string name = h->archiveHost.filename().string();
    const fs::path workArchive = work->path() / name;
    // An existing archive is copied so that rar adds to its members. For a new one nothing is
    // copied, and rar creates the file under the same name.
    if (fs::exists(h->archiveHost, ec) && !copyFile(h->archiveHost, workArchive, why)) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    // Always "a", even for the command m: given "m", rar would delete the sources itself while the
    // result is still unchecked and lies only in the work directory.
    if (!runGroups(*h, 'a', handedSwitches(o, comment), workArchive, groups, console, o.password))
        return standin::kExitFailure;
    // With -sfx the program may have written the archive under a name of its own.
    std::string made = name;
    const auto files = work->files();
    // The expected name is looked for first. If it is missing, a single other file is taken as the
    // result; with none or several there is no telling which one to use, so the command stops.
    if (std::find(files.begin(), files.end(), name) == files.end()) {
        if (files.size() != 1) {
            console.error("the rar program left no archive; " + h->archiveShown + " was not changed");
            return standin::kExitFailure;
        }
        made = files.front();
    }
    // Not asked for with -sfx, where the result is a program with the archive inside it.
    if (!o.sfx && !isRarArchive(work->path() / made)) {
        console.error("the rar program's result is not a RAR archive; " + h->archiveShown +
                      " was not changed");
        return standin::kExitFailure;
    }
    // Stays empty when rar kept the expected name. Otherwise the user's base name is joined to a
    // fitting extension: DATA.rar with -sfx is placed as DATA.exe, whatever rar called its file.
    const std::string placed = made == name ? std::string()
                                            : fs::path(name).stem().string() +
                                                  (o.sfx ? ".exe" : fs::path(made).extension().string());
    if (!work->commitFile(made, why, true, placed)) {
        console.error(why + "; " + h->archiveShown + " was not changed");
        return standin::kExitFailure;
    }
    // Reached only after the commit succeeded, so sources disappear only once the archive holding
    // them is in place. A source that could not be removed is reported and fails the status, but
    // the archive stays.
    if (o.command == 'm') {
        for (const std::string& f : standin::removeMovedSources(sources)) {
            console.error(f);
            status.fail();
        }
    }
    console.line(status.ok() ? "Done" : "Done, with errors");
    return status.code;
}

// ---- d --------------------------------------------------------------------------------------------

int deleteCommand(const Options& o, const standin::Paths& paths, standin::Console& console,
                  const Environment& env) {
    auto h = prepare(o, paths, console, env, true);
    if (!h)
        return standin::kExitFailure;
    std::string why;
    // The archive is read here only to match names. rar then gets the stored member paths and not
    // the user's patterns, so DOS matching rules and the chosen code page apply.
    auto archive = openArchive(h->archiveHost, o.codePage, why);
    if (!archive) {
        console.error(h->archiveShown + " " + why + "; nothing was changed");
        return standin::kExitFailure;
    }
    auto listed = standin::readListFiles(paths, o.listFiles, why);
    if (!listed) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    std::vector<std::string> names = o.names;
    names.insert(names.end(), listed->begin(), listed->end());
    if (names.empty()) {
        console.error("no members named; nothing was changed");
        return standin::kExitUsage;
    }
    standin::ExitStatus status;
    const ListedFiles files = listedFiles(*archive);
    std::vector<std::string> members;
    for (const std::string& n : names) {
        bool any = false;
        for (std::size_t k = 0; k < files.indexes.size(); ++k) {
            if (!files.names.matches(n, k))
                continue;
            any = true;
            const std::string& path = archive->members[files.indexes[k]].path;
            // Patterns can overlap: for *.TXT and A.* the member A.TXT is found twice but handed
            // over once.
            if (std::find(members.begin(), members.end(), path) == members.end())
                members.push_back(path);
        }
        if (!any) {
            console.error("no member matches " + n);
            status.fail();
        }
    }
    // Tested separately because an empty list would otherwise reach rar as a delete command
    // without names.
    if (members.empty()) {
        console.error(h->archiveShown + " was not changed");
        return standin::kExitFailure;
    }
    auto work = standin::WorkDirectory::createBeside(h->archiveHost, why);
    const std::string name = h->archiveHost.filename().string();
    // The order of the test matters: work->path() may be used only after work is known to hold a
    // directory.
    if (!work || !copyFile(h->archiveHost, work->path() / name, why)) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    // One group is enough, as member names are not files on disk and do not depend on the working
    // directory.
    if (!runGroups(*h, 'd', {"-y"}, work->path() / name, {Group{work->path(), members}}, console, o.password))
        return standin::kExitFailure;
    std::error_code ec;
    if (!fs::exists(work->path() / name, ec)) {
        // Every member was deleted: the program removed the archive, and so do we.
        fs::remove(h->archiveHost, ec);
        console.line("No member left: " + h->archiveShown + " was deleted");
        return status.code;
    }
    // The copy replaces the archive only if rar left something that still has RAR headers; the
    // commit is not tried otherwise.
    if (!isRarArchive(work->path() / name) || !work->commitFile(name, why)) {
        console.error((why.empty() ? "the rar program's result is not a RAR archive" : why) + "; " +
                      h->archiveShown + " was not changed");
        return standin::kExitFailure;
    }
    console.line(status.ok() ? "Done" : "Done, with errors");
    return status.code;
}

// ---- s, r -----------------------------------------------------------------------------------------

// Both leave the archive as it is and put what the program made beside it: the self-extracting program
// as NAME.EXE, a repaired archive under the name the program gave it.
int convertCommand(const Options& o, const standin::Paths& paths, standin::Console& console,
                   const Environment& env) {
    auto h = prepare(o, paths, console, env, true);
    if (!h)
        return standin::kExitFailure;
    std::string why;
    auto work = standin::WorkDirectory::createBeside(h->archiveHost, why);
    const std::string name = h->archiveHost.filename().string();
    if (!work || !copyFile(h->archiveHost, work->path() / name, why)) {
        console.error(why + "; nothing was changed");
        return standin::kExitFailure;
    }
    // The command letter itself is handed on, s or r, with no names behind the archive. The work
    // directory is the current one, so files that rar creates there can be found afterwards.
    if (!runGroups(*h, o.command, {"-y"}, work->path() / name, {Group{work->path(), {}}}, console,
                   std::nullopt))
        return standin::kExitFailure;
    std::vector<std::string> made;
    // Whatever lies beside the copy is new and must come from rar. The copy itself is left out and
    // goes away with the work directory, which is why the user's archive is not touched.
    for (const std::string& f : work->files())
        if (f != name)
            made.push_back(f);
    if (made.empty()) {
        console.error(std::string("the rar program made no ") +
                      (o.command == 's' ? "self-extracting program" : "repaired archive") +
                      "; nothing was changed");
        return standin::kExitFailure;
    }
    for (const std::string& f : made) {
        // For s the name is built from the archive: DATA.rar gives DATA.exe. A repaired archive
        // keeps the name that rar chose.
        const std::string placed = o.command == 's' ? fs::path(name).stem().string() + ".exe" : f;
        if (!work->commitFile(f, why, true, placed)) {
            console.error(why);
            return standin::kExitFailure;
        }
        console.line("Made " + paths.shown(h->archiveHost.parent_path() / placed));
        // All results of s would be placed under the same name, so only the first is taken.
        if (o.command == 's')
            break;
    }
    return standin::kExitOk;
}

} // namespace

// Returns the first match in PATH order, as a shell would. Empty entries, which by convention mean
// the current directory, are skipped, so a file called rar lying there is not picked up through
// them.
std::optional<fs::path> findRarProgram(const std::string& hostPath) {
    std::size_t start = 0;
    // "<=" lets the last entry through. For "/usr/bin:/bin" (13 characters) the ends are 8 and 13,
    // start becomes 9 and then 14, and the loop stops. An empty PATH makes one round with an empty
    // entry and finds nothing.
    while (start <= hostPath.size()) {
        const std::size_t end = std::min(hostPath.find(':', start), hostPath.size());
        const std::string dir = hostPath.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        const fs::path candidate = fs::path(dir) / "rar";
        struct stat st {};
        // stat follows links, so a link to the program counts. The test for a regular file is
        // needed because directories usually pass X_OK as well.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string noRarProgramText() {
    // prepare prints this before it looks at the archive, which is what makes the last sentence
    // true.
    return "RAR archives cannot be written on this system: no rar program is installed. Choose another "
           "archiver (Arj, Lha, Vex or Pkzip), or install a RAR program as rar on the PATH. Nothing was "
           "changed.";
}

int runProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
               std::string& why, const std::vector<std::string>& environment) {
    // The program writes to the same output directly. Text still waiting in these buffers, such as
    // the "Handing the work on" line, would otherwise appear after the program's own output.
    std::cout.flush();
    std::cerr.flush();
    standin::OutsideRun run;
    run.program = program;
    run.args = args;
    run.cwd = cwd;
    run.set = environment;
    run.output = standin::OutsideRun::Output::Inherit;
    const standin::OutsideExit e = standin::runOutsideProgram(run, {}, why);
    // -1 is kept for a program that did not start, and runGroups relies on that to choose its
    // message; why is replaced by a text that names the program.
    if (!e.started) {
        why = program.string() + " cannot be run";
        return -1;
    }
    // Follows the shells' convention for a program ended by a signal: signal 9 gives 137, which
    // cannot be mistaken for success.
    return e.signalled ? 128 + e.code : e.code;
}

int runWriteCommand(const Options& options, const standin::Paths& paths, standin::Console& console,
                    const Environment& env) {
    switch (options.command) {
    case 'a':
    case 'm':
        return addCommand(options, paths, console, env);
    case 'd':
        return deleteCommand(options, paths, console, env);
    // Serves s and r, the two commands that leave the archive itself unchanged.
    default:
        return convertCommand(options, paths, console, env);
    }
}

} // namespace rartool
