/*
 * Turns the raw ARJ.EXE arguments into a checked Request, or into an error text, or into a help or
 * version flag. The arguments are first normalised and scanned for the list-file marker, because
 * the shared command-line parser needs that marker in its ParseSpec. The parsed words then give
 * the verb and the archive, and the switches are checked against that verb one by one. Rules that
 * depend on the whole line, such as which commands accept names or exclusions, come last. The
 * first broken rule ends the parse.
 */
#include "tools/arj/adapter/arj_request.h"

#include "platform/dos/dos_world.h"
#include "tools/standin/command_line.h"

namespace arj {
namespace {

using standin::SwitchArg;

// A name listed here also needs a branch in the switch loop of parseRequest: that chain has no
// final else, so a name without one would be accepted and silently ignored. The Glued entries
// carry their value in the same argument, so "-v1440" arrives as name "v" with value "1440".
standin::ParseSpec specWithMarkers(const std::string& markers) {
    standin::ParseSpec spec;
    spec.switches = {
        {"jm"},
        {"js"},
        {"jt"},
        {"jo"},
        {"jr"},
        {"je"},
        {"je1"},
        {"a"},
        {"r"},
        {"e1"},
        {"y"},
        {"v", SwitchArg::Glued},
        {"z", SwitchArg::Glued},
        {"g", SwitchArg::Glued},
        {"!", SwitchArg::Glued},
    };
    spec.listMarkers = markers;
    spec.exclusionSwitch = true;
    // Quillbox writes every Arj switch with "-"; a "/" starts a host path when the program is run from a
    // host shell.
    spec.slashStartsSwitch = false;
    return spec;
}

// The whole word must match, in either case: "X" gives ExtractWithPaths, while "extract" gives
// nullopt and is refused by parseRequest as an unknown command.
std::optional<Verb> verbOf(const std::string& word) {
    static const std::pair<const char*, Verb> verbs[] = {
        {"a", Verb::Add},
        {"m", Verb::Move},
        {"l", Verb::List},
        {"e", Verb::Extract},
        {"x", Verb::ExtractWithPaths},
        {"d", Verb::Delete},
        {"t", Verb::Test},
        {"p", Verb::Print},
        {"y", Verb::MakeSfx},
    };
    for (const auto& [name, verb] : verbs)
        if (dos::equalsNoCase(word, name))
            return verb;
    return std::nullopt;
}

// Volume sizes of the options window, in the form Debian's arj reads: its "-v1200" is the 1.2 MB
// diskette, while "-v1220" would mean volumes of 1220 bytes.
std::optional<std::string> volumeSwitch(const std::string& value) {
    // Both "1220" and "1200" give "-v1200". A value outside the table, such as "2880" or the empty
    // value of a bare "-v", gives nullopt, which parseRequest reports as an unknown volume size.
    static const std::pair<const char*, const char*> sizes[] = {
        {"a", "-va"},       {"360", "-v360"},   {"720", "-v720"},
        {"1220", "-v1200"}, {"1200", "-v1200"}, {"1440", "-v1440"},
    };
    for (const auto& [v, sw] : sizes)
        if (dos::equalsNoCase(value, v))
            return std::string(sw);
    return std::nullopt;
}

bool isAdd(Verb v) {
    return v == Verb::Add || v == Verb::Move;
}
bool isExtract(Verb v) {
    return v == Verb::Extract || v == Verb::ExtractWithPaths;
}

} // namespace

const std::vector<std::string>& usageLines() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<std::string> lines = {
        "Usage: ARJ <command> <archive>[.ARJ] [switches] [<target>\\] [!<list>|<name>...]",
        "Commands: a add files, m move files, l list, e extract, x extract with paths, d delete,",
        "          t test, p print to standard output, y - je1 make a self-extracting program",
        "Switches: -jm maximum compression   -js store archives by suffix   -jt test the new archive",
        "          -a any file attribute     -r recurse subdirectories      -e1 omit the base directory",
        "          -z<file> archive comment  -g<password> garble            -je self-extracting archive",
        "          -va|-v360|-v720|-v1220|-v1440 volumes   -x!<list> exclude the names of a list",
        "          -v volumes on extraction  -y no questions (files kept)   -jo overwrite existing files",
        "          -jr go on past damaged headers when testing   -!@ list files marked by @",
        "The work is done by Debian's arj; the self-extracting program is a program of this system.",
    };
    return lines;
}

// On success only request is set; on refusal only error; for help or version only the flags, so a
// caller must look at the flags before it takes a missing request for an error.
RequestParse parseRequest(const std::vector<std::string>& rawArgs) {
    RequestParse out;
    // "y - je1": the switch written with a blank after its dash.
    std::vector<std::string> args;
    for (std::size_t i = 0; i < rawArgs.size(); ++i) {
        // Joins the pair, so "y - je1 GAMES" becomes "y -je1 GAMES". The bound check comes before
        // the look at the next argument, and a "-" at the end or before another word is passed on
        // unchanged.
        if (rawArgs[i] == "-" && i + 1 < rawArgs.size() && dos::equalsNoCase(rawArgs[i + 1], "je1")) {
            args.push_back("-je1");
            ++i;
        } else {
            args.push_back(rawArgs[i]);
        }
    }
    // List files are marked by "!" unless "-!@" asks for "@".
    std::string markers = "!";
    // Scanned ahead of the real parse, so "-!@" governs list files standing before it as well as
    // after it.
    for (const auto& a : args)
        if (a == "-!@")
            markers = "@";
    const standin::ParseOutcome parsed = standin::parseCommandLine(args, specWithMarkers(markers));
    if (!parsed.line) {
        out.error = parsed.error;
        return out;
    }
    const standin::CommandLine& cl = *parsed.line;
    out.help = cl.help;
    out.version = cl.version;
    if (out.help || out.version)
        return out;
    if (cl.words.empty()) {
        out.error = "no command given";
        return out;
    }
    const auto verb = verbOf(cl.words[0]);
    if (!verb) {
        out.error = "unknown command " + cl.words[0];
        return out;
    }
    Request r;
    r.verb = *verb;
    if (cl.words.size() < 2) {
        out.error = "no archive named";
        return out;
    }
    r.archive = cl.words[1];
    // The size check above guarantees two words, so begin() + 2 is at most end(); with nothing
    // behind the archive the vector is empty.
    std::vector<std::string> rest(cl.words.begin() + 2, cl.words.end());
    r.listFiles = cl.listFiles;
    r.exclusionFiles = cl.exclusionFiles;
    r.exclusionNames = cl.exclusionNames;

    // Switches are taken in command-line order, and arjSwitches keeps that order. A return from
    // inside the loop drops the half-filled r, so no partial request gets out.
    for (const standin::Switch& s : cl.switches) {
        const std::string& n = s.name;
        if (n == "jm" || n == "js" || n == "jt" || n == "a") {
            if (!isAdd(r.verb)) {
                out.error = "the switch -" + n + " belongs to the add and move commands";
                return out;
            }
            r.arjSwitches.push_back("-" + n);
        } else if (n == "v") {
            // The meaning of "v" depends on the verb. Adding needs a size from the table
            // ("-v1440"); extracting and printing take only the bare "-v". So "x" with "-v360" is
            // refused, and so is "l" with "-v".
            if (isAdd(r.verb)) {
                const auto sw = volumeSwitch(s.value);
                if (!sw) {
                    out.error = "unknown volume size -v" + s.value;
                    return out;
                }
                r.arjSwitches.push_back(*sw);
            } else if (s.value.empty() && (isExtract(r.verb) || r.verb == Verb::Print)) {
                r.arjSwitches.push_back("-v");
            } else {
                out.error = "the switch -v" + s.value + " does not belong to this command";
                return out;
            }
        } else if (n == "r") {
            r.recurse = true;
        } else if (n == "e1") {
            r.omitBaseDir = true;
        } else if (n == "je") {
            r.selfExtracting = true;
        } else if (n == "je1") {
            // Nothing is stored, since the verb already says what to make. The check after the
            // loop covers the opposite case, a "y" without "-je1".
            if (r.verb != Verb::MakeSfx) {
                out.error = "the switch -je1 belongs to the y command";
                return out;
            }
        } else if (n == "z") {
            // "-z" with no file name: no comment was chosen.
            if (!s.value.empty())
                r.commentFile = s.value;
        } else if (n == "g") {
            // "-g" with nothing behind it: no password was typed.
            if (!s.value.empty())
                r.password = s.value;
        } else if (n == "y" || n == "jo") {
            // Print is not an extract command here, so "p" with "-y" or "-jo" is refused.
            if (!isExtract(r.verb)) {
                out.error = "the switch -" + n + " belongs to the extract commands";
                return out;
            }
            (n == "jo" ? r.overwrite : r.noQuestions) = true;
        } else if (n == "jr") {
            if (r.verb != Verb::Test) {
                out.error = "the switch -jr belongs to the test command";
                return out;
            }
            r.arjSwitches.push_back("-jr");
        } else if (n == "!") {
            // The marker itself was already chosen by the scan before parsing; this branch only
            // refuses other values, including an empty one.
            if (s.value != "@") {
                out.error = "only -!@ may change the list-file marker";
                return out;
            }
        }
    }
    if (r.verb == Verb::MakeSfx && !cl.has("je1")) {
        out.error = "the y command makes a self-extracting program only: write y - je1 <archive>";
        return out;
    }
    if (!isAdd(r.verb) && (!r.exclusionFiles.empty() || !r.exclusionNames.empty())) {
        out.error = "exclusions belong to the add and move commands";
        return out;
    }
    // Only the first word after the archive can be the target. It is taken out of rest so that it
    // is not also read as a member name. For the other commands such a word stays among the files.
    if (isExtract(r.verb) && !rest.empty() && standin::looksLikeDirectory(rest.front())) {
        r.target = rest.front();
        rest.erase(rest.begin());
    }
    r.files = rest;
    if (isAdd(r.verb) && r.files.empty() && r.listFiles.empty()) {
        out.error = "no files to add named";
        return out;
    }
    // At least one of the two lists is non-empty inside this branch, so the front() call chosen
    // for the message is valid. Extract and print are not held to this rule and may come with or
    // without names.
    if ((r.verb == Verb::List || r.verb == Verb::Test || r.verb == Verb::MakeSfx) &&
        (!r.files.empty() || !r.listFiles.empty())) {
        out.error = "the command takes the archive only, not " +
                    (r.files.empty() ? "!" + r.listFiles.front() : r.files.front());
        return out;
    }
    if (r.verb == Verb::Delete && r.files.empty() && r.listFiles.empty()) {
        out.error = "no members to delete named";
        return out;
    }
    // The only place where request is set, so a request that exists has passed every check above.
    out.request = std::move(r);
    return out;
}

} // namespace arj
