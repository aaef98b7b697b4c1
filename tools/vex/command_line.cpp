/*
 * Turns the argument words into an Options value and passes that value to the function for its
 * command. Words with "/" in front are first rewritten to begin with "-", the shared standin
 * parser then splits them by the switch table, and its outcome is checked and copied into Options.
 * The result holds options only when the whole line was accepted. Otherwise it holds an error text
 * or the version flag, or nothing at all when the line was empty or asked for help.
 */
#include "tools/standin/command_line.h"
#include "tools/vex/vex_core.h"
#include "tools/vex/vex_tool.h"

#include <filesystem>

namespace vextool {

namespace {

// Built once, on the first call, and shared by switchForm and the parser, so both go by the same
// list of switches.
const standin::ParseSpec& switchTable() {
    static const standin::ParseSpec spec = [] {
        standin::ParseSpec p;
        using standin::SwitchArg;
        for (const char* name : {"sec", "p", "i", "exe", "wa", "path", "sn", "se", "st", "ss", "ns"})
            p.switches.push_back({name, SwitchArg::None, false});
        // The value is glued to the name: in "m=10" the name is "m=" and the value "10". The "="
        // is therefore part of the name and has to appear in the comparisons of parseCommandLine
        // too.
        for (const char* name : {"g=", "z=", "m="})
            p.switches.push_back({name, SwitchArg::Glued, false});
        p.listMarkers = "@";
        p.exclusionSwitch = false;
        p.slashStartsSwitch = false; // words are rewritten to "-" below where "/" starts a switch
        return p;
    }();
    return spec;
}

// In the DOS world every word with "/" in front is a switch. At a host shell "/" also starts absolute
// paths, so there a word counts as a switch only when it is one of the table's and no such path exists.
std::string switchForm(const std::string& word, bool inDos) {
    // A lone "/" has no switch name after it and stays a plain word.
    if (word.size() < 2 || word[0] != '/')
        return word;
    if (!inDos) {
        // Switches without a value must match whole, so "/path" is not taken for "/p" with
        // something behind it; glued ones need only match at the front, as "/m=10" does with "m=".
        const std::string lower = lowerAscii(word.substr(1));
        bool known = false;
        for (const standin::SwitchSpec& sw : switchTable().switches)
            known =
                known || (sw.arg == standin::SwitchArg::None ? lower == sw.name : lower.starts_with(sw.name));
        // With an error code exists() does not throw; a path that cannot be looked up counts as
        // absent, and a known switch stays a switch.
        std::error_code ec;
        if (!known || std::filesystem::exists(word, ec))
            return word;
    }
    return "-" + word.substr(1);
}

} // namespace

// Without the second argument the words are read by the DOS rule: a leading "/" makes a switch
// whatever exists on the disk.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    return parseCommandLine(args, true);
}

ParseResult parseCommandLine(const std::vector<std::string>& args, bool inDos) {
    ParseResult r;
    if (args.empty())
        return r;
    // Looked at in its original spelling, before switchForm rewrites the "/", and only in first
    // place.
    const std::string cmd = lowerAscii(args[0]);
    if (cmd == "/?" || cmd == "-h" || cmd == "--help" || cmd == "/h")
        return r;
    std::vector<std::string> words;
    for (const std::string& a : args)
        words.push_back(switchForm(a, inDos));
    const standin::ParseOutcome parsed = standin::parseCommandLine(words, switchTable());
    if (!parsed.line) {
        r.error = parsed.error;
        return r;
    }
    const standin::CommandLine& line = *parsed.line;
    if (line.help)
        return r;
    if (line.version) {
        r.version = true;
        return r;
    }
    // The length test must come before the letter test, which reads character 0. Case is ignored:
    // "A" and "a" are the same command, while "add" is refused.
    if (line.words.empty() || line.words[0].size() != 1 ||
        std::string_view("amdetlpc").find(lowerAscii(line.words[0])[0]) == std::string_view::npos) {
        // When only switches were given there is no command word to quote, so the first argument
        // is named as it was typed.
        r.error = "unknown command \"" + (line.words.empty() ? args[0] : line.words[0]) + "\"";
        return r;
    }
    Options o;
    o.command = lowerAscii(line.words[0])[0];
    if (line.words.size() < 2) {
        r.error = "no archive named";
        return r;
    }
    o.archive = line.words[1];
    // Words 0 and 1 are the command and the archive. In "e A.VEX C:\OUT X.TXT" the word with the
    // colon becomes the target and X.TXT a member name; if several words look like targets, the
    // last one wins.
    for (std::size_t i = 2; i < line.words.size(); ++i) {
        const std::string& a = line.words[i];
        if (o.command == 'e' && (standin::looksLikeDirectory(a) || a.find(':') != std::string::npos))
            o.target = a; // a member name never holds a drive or ends in "\": this is the target directory
        else
            o.names.push_back(a);
    }
    o.listFiles = line.listFiles;
    // Taken in the parser's order, so a later switch overrides an earlier one: "/sn /ns" ends with
    // sort key 0.
    for (const standin::Switch& sw : line.switches) {
        const std::string n = lowerAscii(sw.name);
        // Only the presence of a password is noted, not its text, because runCommand refuses the
        // whole command anyway.
        if (n == "g=") {
            o.password = true;
        } else if (n == "sec") {
            // Accepted for the callers that send it; this archiver writes no security envelope.
        } else if (n == "p") {
            o.storePaths = true;
        } else if (n == "i") {
            o.subdirectories = true;
        } else if (n == "exe") {
            o.makeExe = true;
        } else if (n == "wa") {
            o.overwrite = true;
        } else if (n == "path") {
            o.usePaths = true;
        } else if (n == "sn" || n == "se" || n == "st" || n == "ss") {
            // The second letter is the key itself: "st" gives 't', "ss" gives 's'.
            o.sortKey = n[1];
        } else if (n == "ns") {
            o.sortKey = 0;
        } else if (n == "z=") {
            o.comment = sw.value;
        } else if (n == "m=") {
            // This check also guards the std::stoi below, which would throw on text that is not a
            // number.
            if (sw.value != "2" && sw.value != "10" && sw.value != "11") {
                r.error = "unknown switch /m=" + sw.value + " (methods are 2, 10 and 11)";
                return r;
            }
            o.method = std::stoi(sw.value);
        }
    }
    // Set last, so that no error return above leaves half-filled options behind.
    r.options = std::move(o);
    return r;
}

// One element per line, without line ends. The distribution builder appends these same lines to
// its manual, so a change here changes that text as well.
std::vector<std::string> usageText() {
    return {
        "Vex archiver 2.51",
        "",
        "Usage: vex <command> <archive> [switches] [files...] [@listfile]",
        "",
        "Commands:",
        "  a   add files to the archive (a member of the same name is replaced)",
        "  m   move files into the archive (sources deleted after the archive is written)",
        "  d   delete members",
        "  e   extract members: vex e <archive> [switches] [target\\] [members...]",
        "  t   test every member (CRC check) and list the results",
        "  l   list the contents",
        "  p   print members: their bytes to standard output",
        "  c   with /exe: make a self-extracting program <archive name>.exe",
        "",
        "Files and members: wildcards * and ?, a directory for all its files; a member is",
        "  named by its DOS name or its real name. @listfile names one file or member per",
        "  line (Windows-1252; trailing blanks ignored). Started by COMMAND.COM paths are DOS",
        "  paths (drive map of the DOS world); from a host shell they are host paths.",
        "",
        "Switches:",
        "  /I       include subdirectories (a, m)",
        "  /p       store each file's path below the named directory (a, m)",
        "  /path    extract into the stored paths (e)",
        "  /wa      overwrite existing files without asking (e)",
        "  /exe     also make the self-extracting program (a, m); required by c",
        "  /sn /se /st /ss  sort the members by name, extension, time or size (a, m)",
        "  /ns      keep the members in the order they were added (default)",
        "  /z=FILE  archive comment from FILE; /z= removes the comment (a, m)",
        "  /m=N     store every file with method N (2 stored, 10, 11) instead of the smallest",
        "  /sec     accepted; has no effect (no security envelope is written)",
        "  /g=PASS  refused: the archive format has no encryption",
        "",
        "A name that is not an upper-case 8.3 name is stored under its DOS form or a short",
        "alias (NAME~N.EXT, reported on the console) with the real name beside it; e, l and",
        "t give the real name back. Links to nothing, pipes and devices are named and left",
        "out.",
        "",
        "  --help     this text          --version  the version line",
        "",
        "Listing layouts:",
        "  t: 5 header lines, one line per member, 3 trailer lines; result in columns 1-8,",
        "     member name in columns 9-20.",
        "  l: 7 header lines, one line per member, 2 trailer lines; name (with stored path",
        "     when it fits) in columns 1-22, date dd-mm-yy in 25-32, time in 34-41, packed",
        "     size in 43-51, packed size as a percentage of the original in 53-56, original",
        "     size in 59-66.",
        "",
        "Exit code: 0 success, 1 failure (the reason is written to standard error).",
    };
}

// Returns the exit code of the command function unchanged.
int runCommand(const Options& o, Session& c) {
    // Tested before the dispatch, so even a listing stops here and no archive is opened.
    if (o.password) {
        fail(c, "passwords are not supported: the Vex archive format has no encryption; nothing was done");
        return 1;
    }
    switch (o.command) {
    case 'a':
    case 'm':
        return addFiles(o, c);
    case 'd':
        return deleteMembers(o, c);
    case 'e':
        return extractMembers(o, c);
    case 't':
        return testArchive(o, c);
    case 'l':
        return listArchive(o, c);
    case 'p':
        return printMembers(o, c);
    case 'c':
        return convertToExe(o, c);
    // parseCommandLine lets through just the letters handled above; this catches Options filled in
    // some other way.
    default:
        fail(c, "unknown command");
        return 1;
    }
}

} // namespace vextool
