/*
 * Turns the program's arguments into the Request that runRequest carries out. parseRequest gives
 * switchTable to standin::parseCommandLine, reads the resulting words by position (command,
 * archive, perhaps a target, then names) and folds the switches into the request's fields. The
 * caller has to tell three results apart: an error text, a help or version flag, or a filled
 * request. The request is set only in the last step, so a failure part-way leaves none.
 */
#include "tools/lha/lha_tool.h"
#include "tools/standin/names.h"

#include <algorithm>
#include <cctype>

namespace lha {

namespace {

// Every switch the desktop program writes, and the few an LHA user would type besides.
const std::vector<standin::SwitchSpec>& switchTable() {
    // A name added here also needs a branch in parseRequest's switch loop: that chain has no final
    // else, so an unmatched switch would have no effect there.
    static const std::vector<standin::SwitchSpec> kSwitches = {
        {"c1", standin::SwitchArg::None}, // overwrite without asking
        {"c0", standin::SwitchArg::None}, // ask before overwriting (the default)
        {"a1", standin::SwitchArg::None}, // hidden and system files too
        {"a0", standin::SwitchArg::None},
        {"r2x1", standin::SwitchArg::None}, // recurse, keep directories
        {"r2", standin::SwitchArg::None},
        {"r0", standin::SwitchArg::None},
        {"x0", standin::SwitchArg::None}, // no directories in stored names
        {"x1", standin::SwitchArg::None},
        {"z", standin::SwitchArg::Glued},  // -z2, -zEXT: store without compressing
        {"cp", standin::SwitchArg::Glued}, // code page of stored DOS names
    };
    return kSwitches;
}

// Archive types that do not shrink: -z2 stores them as they are.
const std::vector<std::string> kArchiveExtensions = {"LZH", "ARJ", "ZIP", "RAR", "VEX", "GZ", "7Z"};

// Without the cast to unsigned char, a character with a negative value would be outside what
// toupper accepts.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<std::string> usageText() {
    return {
        "LHA stand-in: .lzh archives (methods -lh0- to -lh7-, -lzs-, -lz5-; writes -lh5-)",
        "Usage: LHA <command> [-switch...] <archive[.lzh]> [target\\] [file...] [@listfile]",
        "Commands:",
        "  a  add files            u  add files newer than the archive's copies",
        "  m  move files into the archive (sources deleted once it is written)",
        "  s  make a self-extracting program (archive.exe); with files, add them first",
        "  e  extract files        x  extract files with their directories",
        "  l  list the archive     t  test the archive",
        "  p  print members to standard output",
        "  d  delete members",
        "Switches:",
        "  -c1     overwrite existing files without asking",
        "  -a1     include hidden and system files",
        "  -r2x1   include subdirectories, keeping their paths (-r2: without)",
        "  -x0     store no paths (-x1: store paths)",
        "  -z2     store archive files (.lzh .arj .zip .rar .vex) without compressing them",
        "  -zEXT   store files of type EXT without compressing them too",
        "  -cpNNN  code page of names stored by DOS programs (default 850)",
        "A list file holds one name per line; member names may be the DOS aliases the listing shows.",
    };
}

ParsedRequest parseRequest(const std::vector<std::string>& args, bool slashStartsSwitch) {
    standin::ParseSpec spec;
    spec.switches = switchTable();
    spec.listMarkers = "@";
    spec.exclusionSwitch = false;
    spec.slashStartsSwitch = slashStartsSwitch;
    ParsedRequest out;
    standin::ParseOutcome parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line) {
        out.error = parsed.error;
        return out;
    }
    const standin::CommandLine& line = *parsed.line;
    out.help = line.help;
    out.version = line.version;
    // Returns with neither request nor error, before the words are checked, so help works without
    // a command or archive.
    if (line.help || line.version)
        return out;
    if (line.words.empty()) {
        out.error = "no command given";
        return out;
    }
    Request r;
    const std::string cmd = line.words[0];
    const std::string commands = "amusexlvtpd";
    // The length is tested first, so an empty word never reaches cmd[0]. "X" passes as x, while
    // "xx" is refused.
    if (cmd.size() != 1 || commands.find(static_cast<char>(
                               std::tolower(static_cast<unsigned char>(cmd[0])))) == std::string::npos) {
        out.error = "unknown command " + cmd;
        return out;
    }
    r.command = static_cast<char>(std::tolower(static_cast<unsigned char>(cmd[0])));
    // runRequest has no case for v, so it becomes l here.
    if (r.command == 'v')
        r.command = 'l';
    if (line.words.size() < 2) {
        out.error = "no archive given";
        return out;
    }
    r.archive = line.words[1];
    // An archive named without an extension is an .LZH file, as DOS LHA takes it.
    const std::size_t base = r.archive.find_last_of("\\/:");
    // The search for a dot starts after the last separator, so one in a directory name does not
    // count: "A.B\GAMES" becomes "A.B\GAMES.LZH", while "GAMES." already has its dot and stays.
    if (r.archive.find('.', base == std::string::npos ? 0 : base + 1) == std::string::npos)
        r.archive += ".LZH";
    std::size_t next = 2;
    // Only e and x take a target, and only when the third word looks like a directory; otherwise
    // that word stays the first of the names.
    if ((r.command == 'e' || r.command == 'x') && next < line.words.size() &&
        standin::looksLikeDirectory(line.words[next]))
        r.target = line.words[next++];
    r.names.assign(line.words.begin() + static_cast<std::ptrdiff_t>(next), line.words.end());
    r.listFiles = line.listFiles;
    // Switches are applied in turn, so a later one overrides an earlier: -c1 then -c0 leaves
    // overwrite off. After -r2x1, -x0 clears storePaths but keeps recurse.
    for (const standin::Switch& s : line.switches) {
        const std::string n = upper(s.name);
        if (n == "C1")
            r.overwrite = true;
        else if (n == "C0")
            r.overwrite = false;
        else if (n == "A1")
            r.allAttributes = true;
        else if (n == "A0")
            r.allAttributes = false;
        else if (n == "R2X1")
            r.recurse = r.storePaths = true;
        else if (n == "R2")
            r.recurse = true;
        else if (n == "R0")
            r.recurse = false;
        else if (n == "X0")
            r.storePaths = false;
        else if (n == "X1")
            r.storePaths = true;
        else if (n == "CP") {
            if (!standin::knownCodePage(s.value)) {
                out.error = "unknown code page -cp" + s.value;
                return out;
            }
            r.codePage = s.value;
        } else if (n == "Z") {
            // Repeated -z switches add up. Entries end up in upper case without a leading dot,
            // like the built-in list: "txt" and ".txt" both give "TXT". A bare -z or -z2 takes the
            // whole built-in list, and past that test v is not empty, so v[0] exists.
            const std::string v = upper(s.value);
            if (v.empty() || v == "2")
                r.storeExtensions.insert(r.storeExtensions.end(), kArchiveExtensions.begin(),
                                         kArchiveExtensions.end());
            else
                r.storeExtensions.push_back(v[0] == '.' ? v.substr(1) : v);
        }
    }
    out.request = std::move(r);
    return out;
}

} // namespace lha
