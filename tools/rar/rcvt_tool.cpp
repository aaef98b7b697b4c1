/*
 * Turns a list of archive arguments into RAR files, one archive at a time. runRcvt settles
 * everything shared by the whole run first (switches, rar program, rule table) and gives it to one
 * Rcvt object, whose convert takes a single archive through choosing a rule, unpacking, packing,
 * checking and putting in place. Unpacking and packing are done by outside programs started with
 * runProgram, so their exit codes steer the path. A missing rar program or a bad rule table ends
 * the run, while a failed archive only marks the exit status.
 */
#include "tools/rar/rcvt_tool.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "tools/rar/rar_headers.h"
#include "tools/rar/rar_write.h"
#include "tools/standin/command_line.h"
#include "tools/standin/safe_files.h"

#include <algorithm>

namespace rartool {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    // A string of nothing but blanks leaves here, because substr with npos as its start would
    // throw.
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> splitBlanks(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    // The blank added at the end pushes out the last word, which would otherwise stay in w. Runs
    // of blanks give no empty words: "x  -y" becomes "x" and "-y".
    for (char c : s + " ") {
        if (c == ' ' || c == '\t') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    return out;
}

// A file of a host directory by its name without regard to case (the DOS names of the programs
// directory), or nothing.
std::optional<fs::path> findNoCase(const fs::path& dir, const std::string& name) {
    // The exact spelling is tried first and wins over other spellings; only then is the directory
    // searched. A directory that cannot be read ends the search with nothing instead of an
    // exception.
    std::error_code ec;
    if (fs::exists(dir / name, ec))
        return dir / name;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (dos::equalsNoCase(it->path().filename().string(), name))
            return it->path();
    return std::nullopt;
}

// State of one run. ownDir, paths and console are references, so what runRcvt passed in must
// outlive this object; the rar path and the rules are its own.
struct Rcvt {
    const fs::path& ownDir;
    const standin::Paths& paths;
    standin::Console& console;
    fs::path rar;
    // Keys are lower case extensions without the dot, the form convert builds for its lookup.
    std::map<std::string, UnpackRule> rules;
    bool replace = false;

    // Unpacks archive into dir with the rule's program; false (reported) on failure.
    bool unpack(const fs::path& archive, const fs::path& dir, const UnpackRule& rule,
                const fs::path& program) {
        std::string why;
        int rc = 0;
        if (paths.inDos()) {
            // Through the batch interpreter, so a DOS program the user configured runs as well as ours.
            auto command = paths.world().toHostExisting("C:\\COMMAND.COM");
            if (!command) {
                console.error("C:\\COMMAND.COM is missing; nothing was converted");
                return false;
            }
            // The program's DOS name in RCVT's directory (the file may be a link into the build tree, whose
            // own DOS path would not name a DOS program).
            std::string line = paths.shown(ownDir) + "\\" + program.filename().string();
            // The directory ends in a separator so that it reads as a directory by its form. Here
            // all arguments are joined into the one command string behind /C, whereas the host
            // branch passes them as separate arguments.
            for (const std::string& a : unpackArguments(rule, paths.shown(archive), paths.shown(dir) + "\\"))
                line += " " + a;
            rc = runProgram(*command, {"/C", line}, fs::current_path(), why);
        } else {
            rc = runProgram(program, unpackArguments(rule, archive.string(), dir.string() + "/"),
                            fs::current_path(), why);
        }
        if (rc != 0) {
            // A negative code means the program never started and only then does why hold the
            // reason; a positive one is the program's own exit code.
            console.error(rc < 0 ? why
                                 : rule.program + " failed (exit code " + std::to_string(rc) + "); " +
                                       paths.shown(archive) + " was not converted");
            return false;
        }
        return true;
    }

    // Converts one archive, reporting the reason itself when it returns false. The target is not
    // touched before the last step, so a failed unpack, pack or check leaves an existing one as it
    // was.
    bool convert(const fs::path& archive) {
        const std::string shown = paths.shown(archive);
        std::string ext = dos::lower(archive.extension().string());
        // "GAMES.ARJ" gives ".arj" and then "arj". A name without an extension looks up the empty
        // key, which readRcvtConfig never stores.
        if (!ext.empty())
            ext.erase(0, 1);
        const auto rule = rules.find(ext);
        if (rule == rules.end()) {
            console.error(shown + ": RCVT.CFG has no rule for ." + ext + " archives; not converted");
            return false;
        }
        const auto program = findNoCase(ownDir, rule->second.program);
        if (!program) {
            console.error(rule->second.program + " is not in RCVT's directory " + paths.shown(ownDir) + "; " +
                          shown + " was not converted");
            return false;
        }
        // Only the last extension is replaced: "A.B.ZIP" becomes "A.B.rar".
        const fs::path target = archive.parent_path() / (archive.stem().string() + ".rar");
        std::error_code ec;
        // An archive that is its own target does not need -y. For a target that does not exist yet
        // the comparison is false.
        const bool sameFile = fs::equivalent(target, archive, ec);
        // This also covers results of the same run: without -y, GAMES.ZIP after GAMES.ARJ is
        // refused because GAMES.rar is there by then.
        if (fs::exists(target, ec) && !sameFile && !replace) {
            console.error(paths.shown(target) + " exists and was left unchanged (-y replaces it); " + shown +
                          " was not converted");
            return false;
        }
        std::string why;
        auto work = standin::WorkDirectory::createBeside(target, why);
        if (!work) {
            console.error(why);
            return false;
        }
        // The unpacked files get a subdirectory of their own, so that out.rar, written one level
        // up, is never among the files being packed.
        const fs::path files = work->path() / "files";
        fs::create_directory(files, ec);
        console.line("Converting " + shown);
        if (!unpack(archive, files, rule->second, *program))
            return false;
        std::vector<std::string> names;
        for (fs::directory_iterator it(files, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        // Directory iteration has no fixed order; sorting hands the names to rar in the same order
        // each time.
        std::sort(names.begin(), names.end());
        if (names.empty()) {
            console.error(shown + " holds no files; not converted");
            return false;
        }
        // Only top-level names are listed, and -r takes in what lies below them. The "--" ends the
        // switches, so an unpacked file whose name starts with "-" is still taken as a name.
        // Running in files keeps the names relative.
        std::vector<std::string> args{"a", "-r", "-y", "--", (work->path() / "out.rar").string()};
        args.insert(args.end(), names.begin(), names.end());
        const int rc = runProgram(rar, args, files, why);
        if (rc != 0) {
            console.error(rc < 0 ? why
                                 : "the rar program failed (exit code " + std::to_string(rc) + "); " + shown +
                                       " was not converted");
            return false;
        }
        // An exit code of 0 is not enough: the headers of the result must be recognised before it
        // may take the target's place.
        if (scanHeaders(work->path() / "out.rar").format == 0) {
            console.error("the rar program made no RAR archive; " + shown + " was not converted");
            return false;
        }
        if (!work->commitFile("out.rar", why, true, target.filename().string())) {
            console.error(why + "; " + shown + " was not converted");
            return false;
        }
        console.line("Converted " + shown + " to " + paths.shown(target));
        return true;
    }
};

} // namespace

// One malformed line rejects the whole table, so no archive is converted with half of the rules.
// When an extension appears twice, the later line wins.
std::optional<std::map<std::string, UnpackRule>> readRcvtConfig(const fs::path& file, std::string& why) {
    auto lines = dos::readTextLines(file);
    if (!lines) {
        why = file.string() + " cannot be read";
        return std::nullopt;
    }
    std::map<std::string, UnpackRule> rules;
    int number = 0;
    for (const std::string& raw : *lines) {
        // Counted before blank and ";" lines are skipped, so the number in the message is the
        // line's place in the file.
        ++number;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == ';')
            continue;
        const auto eq = line.find('=');
        const std::vector<std::string> words =
            eq == std::string::npos ? std::vector<std::string>{} : splitBlanks(line.substr(eq + 1));
        // Refuses an empty extension, a line without "=" and a line with nothing behind it. Past
        // this point words[0] exists.
        if (eq == 0 || words.empty()) {
            why = "RCVT.CFG line " + std::to_string(number) + " is not EXT=PROGRAM ARGUMENTS";
            return std::nullopt;
        }
        UnpackRule rule{words[0], {}};
        // "ARJ=ARJ.EXE x  -y %A" gives the program ARJ.EXE and the arguments "x -y %A", joined
        // again with single blanks.
        for (std::size_t i = 1; i < words.size(); ++i)
            rule.arguments += (i > 1 ? " " : "") + words[i];
        rules[dos::lower(trimmed(line.substr(0, eq)))] = rule;
    }
    return rules;
}

std::vector<std::string> unpackArguments(const UnpackRule& rule, const std::string& archive,
                                         const std::string& directory) {
    std::vector<std::string> out;
    // Splitting comes before filling in, so a path with blanks stays inside one argument. Text
    // filled in is not scanned again, so a "%D" within an archive's name stays as it is.
    for (const std::string& w : splitBlanks(rule.arguments)) {
        std::string a;
        for (std::size_t i = 0; i < w.size(); ++i) {
            // The length test lets a "%" at the end of a word fall through and be copied as is.
            if (w[i] == '%' && i + 1 < w.size() && (w[i + 1] == 'A' || w[i + 1] == 'a')) {
                a += archive;
                ++i;
            } else if (w[i] == '%' && i + 1 < w.size() && (w[i + 1] == 'D' || w[i + 1] == 'd')) {
                a += directory;
                ++i;
            } else {
                a.push_back(w[i]);
            }
        }
        out.push_back(a);
    }
    return out;
}

std::vector<std::string> rcvtUsageText() {
    return {
        "RCVT.EXE  Quillbox stand-in: converts archives to RAR",
        "",
        "Usage:  RCVT [-y] <archive>...",
        "",
        "  Each archive (.ARJ, .LZH, .ZIP or .RAR, wildcards allowed) is unpacked by the archiver that",
        "  RCVT.CFG names for its extension, found in RCVT's own directory, and packed again as NAME.RAR",
        "  beside it. The original archive is kept.",
        "  -y   replace a NAME.RAR that exists already",
        "",
        "Writing RAR archives needs a RAR program installed as rar on the host's PATH.",
    };
}

int runRcvt(const std::vector<std::string>& args, const fs::path& ownDir, const standin::Paths& paths,
            standin::Console& console, const Environment& env) {
    standin::ParseSpec spec;
    spec.switches = {{"y"}};
    // Outside the DOS world "/" begins an absolute host path, which must not be taken for a
    // switch.
    spec.slashStartsSwitch = paths.inDos();
    const standin::ParseOutcome parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, rcvtUsageText(), console);
    if (parsed.line->words.empty())
        return standin::refuseCommandLine("no archive named", rcvtUsageText(), console);
    // Looked up before the rules and the archives, so without a rar program nothing is unpacked.
    auto rar = findRarProgram(env.hostPath);
    if (!rar) {
        console.error(noRarProgramText());
        return standin::kExitFailure;
    }
    std::string why;
    const auto config = findNoCase(ownDir, "rcvt.cfg");
    auto rules = config ? readRcvtConfig(*config, why) : std::nullopt;
    if (!rules) {
        // why is filled only by readRcvtConfig, so a file that was not found needs its own text.
        console.error((config ? why : "RCVT.CFG is not in RCVT's directory " + paths.shown(ownDir)) +
                      "; nothing was converted");
        return standin::kExitFailure;
    }
    Rcvt rcvt{ownDir, paths, console, *rar, std::move(*rules), parsed.line->has("y")};
    standin::ExitStatus status;
    for (const std::string& arg : parsed.line->words) {
        // An argument that cannot be expanded marks the run as failed, and the remaining ones are
        // still tried.
        auto found = paths.expand(arg, false, why);
        if (!found) {
            console.error(why);
            status.fail();
            continue;
        }
        for (const standin::FoundFile& f : *found)
            if (!rcvt.convert(f.host))
                status.fail();
    }
    return status.code;
}

} // namespace rartool
