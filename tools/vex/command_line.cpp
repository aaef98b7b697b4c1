#include "tools/vex/vex_core.h"
#include "tools/vex/vex_tool.h"

namespace vextool {

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    if (args.empty())
        return r;
    const std::string cmd = lowerAscii(args[0]);
    if (cmd == "/?" || cmd == "-h" || cmd == "--help" || cmd == "/h")
        return r;
    if (cmd.size() != 1 || std::string_view("amdetlpc").find(cmd[0]) == std::string_view::npos) {
        r.error = "unknown command \"" + args[0] + "\"";
        return r;
    }
    Options o;
    o.command = cmd[0];
    bool haveArchive = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty())
            continue;
        if (a[0] == '/') {
            const std::string s = lowerAscii(a);
            if (s.starts_with("/g=")) {
                o.password = true;
            } else if (s == "/sec") {
                // Accepted for the callers that send it; this archiver writes no security envelope.
            } else if (s == "/p") {
                o.storePaths = true;
            } else if (s == "/i") {
                o.subdirectories = true;
            } else if (s == "/exe") {
                o.makeExe = true;
            } else if (s == "/wa") {
                o.overwrite = true;
            } else if (s == "/path") {
                o.usePaths = true;
            } else if (s == "/sn" || s == "/se" || s == "/st" || s == "/ss") {
                o.sortKey = s[2];
            } else if (s == "/ns") {
                o.sortKey = 0;
            } else if (s.starts_with("/z=")) {
                o.comment = a.substr(3);
            } else if (s == "/m=2" || s == "/m=10" || s == "/m=11") {
                o.method = std::stoi(s.substr(3));
            } else {
                r.error = "unknown switch " + a;
                return r;
            }
        } else if (a[0] == '@') {
            if (a.size() == 1) {
                r.error = "a list file must follow \"@\" without a blank";
                return r;
            }
            o.listFiles.push_back(a.substr(1));
        } else if (!haveArchive) {
            o.archive = a;
            haveArchive = true;
        } else if (o.command == 'e' && (a.back() == '\\' || a.find(':') != std::string::npos)) {
            // A member name never holds a drive or ends in "\\": this is the target directory.
            o.target = a;
        } else {
            o.names.push_back(a);
        }
    }
    if (!haveArchive) {
        r.error = "no archive named";
        return r;
    }
    r.options = std::move(o);
    return r;
}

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
        "Files and members: DOS paths, wildcards * and ?, a directory for all its files;",
        "  @listfile names one file or member per line (Windows-1252; trailing blanks ignored).",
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
        "Long file names are stored under a short alias (NAME~N.EXT), reported on the console.",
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

int runCommand(const Options& o, dos::World& world, Console& c) {
    if (o.password) {
        fail(c, "passwords are not supported: the Vex archive format has no encryption; nothing was done");
        return 1;
    }
    switch (o.command) {
    case 'a':
    case 'm':
        return addFiles(o, world, c);
    case 'd':
        return deleteMembers(o, world, c);
    case 'e':
        return extractMembers(o, world, c);
    case 't':
        return testArchive(o, world, c);
    case 'l':
        return listArchive(o, world, c);
    case 'p':
        return printMembers(o, world, c);
    case 'c':
        return convertToExe(o, world, c);
    default:
        fail(c, "unknown command");
        return 1;
    }
}

} // namespace vextool
