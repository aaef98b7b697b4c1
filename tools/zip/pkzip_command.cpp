// PKZIP: add (-a), move (-m), delete (-d) and list (-v, -vb) over libzip.
#include "tools/standin/file_sources.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_listing.h"
#include "tools/zip/zip_paths.h"

#include <istream>
#include <iterator>
#include <map>
#include <set>

namespace ziptool {

namespace {

const char* const kVersion = "PKZIP (Quillbox) 1.0";

// Builds the switch table that runPkzip hands to the parser. The caller passes paths.inDos(), so
// "/" opens a switch inside the DOS world, while outside it an argument such as /tmp/a.zip stays a
// path.
standin::ParseSpec pkzipSpec(bool slashSwitches) {
    using standin::SwitchArg;
    standin::ParseSpec spec;
    // Two-letter combinations are spelled out in both orders, rp and pr, whs and wsh, because each
    // is looked up as a whole name; addFiles treats the two orders alike. Glued switches carry
    // their value in the same word, as in -cp437.
    spec.switches = {
        {"a", SwitchArg::None},   {"m", SwitchArg::None},        {"d", SwitchArg::None},
        {"v", SwitchArg::None},   {"vb", SwitchArg::None},       {"r", SwitchArg::None},
        {"p", SwitchArg::None},   {"rp", SwitchArg::None},       {"pr", SwitchArg::None},
        {"whs", SwitchArg::None}, {"wsh", SwitchArg::None},      {"e0", SwitchArg::None},
        {"es", SwitchArg::None},  {"ef", SwitchArg::None},       {"en", SwitchArg::None},
        {"ex", SwitchArg::None},  {"s", SwitchArg::Glued},       {"z", SwitchArg::None},
        {"cp", SwitchArg::Glued}, {"&", SwitchArg::Glued, true}, // disk spanning: one volume on a fixed disk
    };
    spec.slashStartsSwitch = slashSwitches;
    return spec;
}

// The comment from standard input. A redirected file gives all of it, up to its end or a Ctrl-Z, without
// the line end that closes the last line. A typed comment is asked for and ends at an empty line, a
// Ctrl-Z or the end of input; its lines are joined with CR LF.
std::string readComment(Input input, standin::Console& console) {
    std::string text;
    if (!input.typed) {
        text.assign(std::istreambuf_iterator<char>(input.text), std::istreambuf_iterator<char>());
    } else {
        console.line("Zip comment: type its lines and end it with an empty line or Ctrl-Z.");
        // getline drops the LF but leaves a CR, which has to go before the test for an empty line,
        // or a line holding just CR would not end the comment.
        for (std::string line; std::getline(input.text, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.find('\x1A') != std::string::npos) {
                // Text before a Ctrl-Z still counts: "ab", Ctrl-Z, "cd" adds "ab". For an empty
                // line find gives npos and substr adds nothing.
                text += line.substr(0, line.find('\x1A'));
                break;
            }
            text += line + "\r\n";
        }
    }
    // Cutting at Ctrl-Z comes before the trim, so that a line end standing just before the mark is
    // trimmed too: "note", CR LF, Ctrl-Z ends up as "note".
    if (const auto z = text.find('\x1A'); z != std::string::npos)
        text.resize(z);
    // The loop takes off the whole run of closing CR and LF characters, including the CR LF that
    // the typed branch adds after its last line. Input of nothing but line ends gives an empty
    // comment.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// What addFiles will store and, under -m, delete afterwards. Both vectors are filled in the same
// step, so a file left out of items is also absent from sources and is not deleted as moved.
struct Plan {
    std::vector<AddItem> items;
    std::vector<fs::path> sources;
};

int listArchive(const standin::CommandLine& cl, const std::string& archiveArg, const standin::Paths& paths,
                standin::Console& console, const std::string& codePage) {
    std::string why;
    const auto host = archiveForReading(paths, archiveArg, why);
    if (!host) {
        console.error(why);
        return standin::kExitFailure;
    }
    auto reader = ZipReader::open(*host, why, codePage);
    if (!reader) {
        console.error(paths.shown(*host) + ": " + why);
        return standin::kExitFailure;
    }
    (void)cl;
    // The error_code overload keeps file_size from throwing if the size cannot be read after the
    // archive was opened.
    std::error_code ec;
    const MemberNames names(reader->members());
    console.lines(verboseListing(paths.shown(*host), fs::file_size(*host, ec), names, reader->comment()));
    return standin::kExitOk;
}

// Deletion is all or nothing: the names are first resolved against the members, and one name
// without a match stops the command before writeArchive is called.
int deleteMembers(const standin::CommandLine& cl, const std::string& archiveArg, const standin::Paths& paths,
                  standin::Console& console, const std::string& codePage) {
    std::string why;
    const auto host = archiveForReading(paths, archiveArg, why);
    if (!host) {
        console.error(why);
        return standin::kExitFailure;
    }
    // The first word is the archive itself. begin() + 1 is valid because runPkzip refuses a
    // command line without words before it calls this.
    std::vector<std::string> wanted(cl.words.begin() + 1, cl.words.end());
    auto listed = standin::readListFiles(paths, cl.listFiles, why);
    if (!listed) {
        console.error(why + "; the archive was not changed");
        return standin::kExitFailure;
    }
    wanted.insert(wanted.end(), listed->begin(), listed->end());
    // Tested after the list files are merged in, so a list file that yields no names, with no
    // names on the command line either, ends here as a usage error.
    if (wanted.empty()) {
        console.error("no member to delete was named; the archive was not changed");
        return standin::kExitUsage;
    }
    // Two lists for the same members: writeArchive gets the raw names as stored in the archive,
    // the console gets the readable ones. They are declared outside the block because they are
    // needed after the reader is gone.
    std::vector<std::string> remove;
    std::vector<std::string> removedNames;
    {
        // The reader lives in this block so that it is destroyed before writeArchive changes the
        // same archive.
        auto reader = ZipReader::open(*host, why, codePage);
        if (!reader) {
            console.error(paths.shown(*host) + ": " + why);
            return standin::kExitFailure;
        }
        const MemberNames names(reader->members());
        // A set of indexes into names.files(): if two arguments both select member 3, it is listed
        // for removal once. Iterating the set also gives the members in index order, not in the
        // order they were named.
        std::set<std::size_t> chosen;
        bool missing = false;
        for (const std::string& w : wanted) {
            const auto hits = names.select(w);
            if (hits.empty()) {
                console.error("no member of the archive matches " + w);
                // The loop goes on after a miss so that each unmatched name is reported in one
                // run.
                missing = true;
            }
            chosen.insert(hits.begin(), hits.end());
        }
        if (missing) {
            console.error("the archive was not changed");
            return standin::kExitFailure;
        }
        for (std::size_t i : chosen) {
            remove.push_back(names.files()[i]->rawName);
            removedNames.push_back(names.files()[i]->name);
        }
    }
    if (!writeArchive(*host, {}, remove, WriteOptions{}, {}, why)) {
        console.error(paths.shown(*host) + ": " + why + "; the archive was not changed");
        return standin::kExitFailure;
    }
    // Printed after the write has succeeded, so a failed run does not claim deletions.
    for (const std::string& n : removedNames)
        console.line("  Deleting: " + n);
    std::error_code ec;
    if (!fs::exists(*host, ec))
        console.line("The archive held no other member and was removed.");
    return standin::kExitOk;
}

// Serves both -a and -m; the two differ only in the last step, where -m deletes the sources after
// the archive is written. Until writeArchive is reached, each refusal leaves the archive as it
// was.
int addFiles(const standin::CommandLine& cl, bool move, const std::string& archiveArg,
             const standin::Paths& paths, standin::Console& console, Input input) {
    std::string why;
    const auto archive = archiveForWriting(paths, archiveArg, why);
    if (!archive) {
        console.error(why);
        return standin::kExitFailure;
    }
    WriteOptions options;
    options.level = 6;
    // Switches that are not levels give -1 and are passed over. With several levels the last in
    // cl.switches wins: ex followed by es sets 9, then 1.
    for (const standin::Switch& s : cl.switches)
        if (const int level = levelOfSwitch(s.name); level >= 0)
            options.level = level;
    if (auto pw = cl.value("s")) {
        // A bare -s is refused because an empty password counts further down as no encryption; the
        // user would get a plain archive after asking for an encrypted one.
        if (pw->empty()) {
            console.error("the switch -s needs the password glued to it (-sPASSWORD)");
            return standin::kExitUsage;
        }
        options.password = *pw;
    }
    const bool recurse = cl.has("r") || cl.has("rp") || cl.has("pr");
    const bool storePaths = cl.has("p") || cl.has("rp") || cl.has("pr");
    const bool hidden = cl.has("whs") || cl.has("wsh");

    standin::SourceChoice choice;
    choice.names.assign(cl.words.begin() + 1, cl.words.end());
    choice.listFiles = cl.listFiles;
    choice.exclusionNames = cl.exclusionNames;
    choice.exclusionFiles = cl.exclusionFiles;
    choice.recurse = recurse;
    choice.includeHidden = hidden;
    // Names the archive as a file not to be gathered, since it may lie among the files that the
    // arguments or the recursion cover.
    choice.never = {*archive};
    auto gathered = standin::gatherSources(paths, choice, why);
    if (!gathered) {
        console.error(why + "; the archive was not changed");
        return standin::kExitFailure;
    }
    // No arguments at all is a usage error; arguments whose files were all excluded are caught
    // below, at the empty plan, as a failure.
    if (gathered->arguments.empty()) {
        console.error("no file to add was named; the archive was not changed");
        return standin::kExitUsage;
    }
    for (const std::string& problem : gathered->problems)
        console.error(problem);
    // An incomplete gathering does not return yet: the loop below first reports name clashes as
    // well, and then the command stops before writing.
    bool failed = !gathered->complete;

    Plan plan;
    // Stored name -> its file. Zip names differ by case (ip6t_HL.h and ip6t_hl.h are two members).
    std::map<std::string, fs::path> byName;
    bool leftOut = false; // a file was named on the console and left out; the others still go in
    for (const standin::SourceFile& f : gathered->files) {
        // Without stored paths, "src/lib/a.c" becomes "a.c". For a name without a slash rfind
        // gives npos, npos + 1 wraps to 0, and the whole name is kept.
        std::string stored = storePaths ? f.relative : f.relative.substr(f.relative.rfind('/') + 1);
        if (auto it = byName.find(stored); it != byName.end()) {
            // The same file reached twice is skipped silently. Two different files can clash when
            // paths are not stored: x/a.txt and y/a.txt both become a.txt, the first goes in and
            // the second is reported.
            if (!isSameFile(it->second, f.host)) {
                console.error(paths.shown(f.host) + ": another file is already going into the archive as " +
                              stored + "; left out");
                leftOut = true;
            }
            continue;
        }
        byName.emplace(stored, f.host);
        plan.items.push_back({f.host, stored});
        plan.sources.push_back(f.host);
    }
    if (failed) {
        console.error("the archive was not changed");
        return standin::kExitFailure;
    }
    if (plan.items.empty()) {
        console.error("every file named was excluded; the archive was not changed");
        return standin::kExitFailure;
    }
    // Read after the checks above, so nobody is asked to type a comment for a run that is then
    // refused.
    if (cl.has("z"))
        options.comment = readComment(input, console);

    // The existence test has to come before writeArchive, which creates the file and would make
    // each run look like an update.
    console.line(std::string(fs::exists(*archive) ? "Updating ZIP: " : "Creating ZIP: ") +
                 paths.shown(*archive));
    if (!options.password.empty())
        console.line(
            "  Members are encrypted with traditional zip encryption (it only keeps casual readers out).");
    // started leaves its console line open and finished completes it, giving "  Deflating: a.txt
    // ... OK". On a failed write the empty line() below ends a line that may still be open.
    WriteProgress progress;
    progress.started = [&](const AddItem& item, bool stored) {
        console.part((stored ? "  Storing: " : "  Deflating: ") + item.storedName + " ... ");
    };
    progress.finished = [&](const AddItem&, bool ok) { console.line(ok ? "OK" : "read error"); };
    if (!writeArchive(*archive, plan.items, {}, options, progress, why)) {
        console.line("");
        console.error(paths.shown(*archive) + ": " + why + "; the archive was not changed");
        return standin::kExitFailure;
    }
    if (options.comment)
        console.line("  Comment: " + std::to_string(options.comment->size()) + " bytes");
    if (move) {
        for (const std::string& problem : standin::removeMovedSources(plan.sources))
            console.error(problem);
        // The exit code depends on whether a source still exists, not on the messages just
        // printed.
        for (const fs::path& s : plan.sources)
            if (fs::exists(s)) {
                console.error("some files were archived but could not be deleted");
                return standin::kExitFailure;
            }
    }
    return leftOut ? standin::kExitFailure : standin::kExitOk;
}

} // namespace

// Returns -1 for a name that is no level, because 0 is a real level (e0). Case does not matter:
// "EX" gives 9.
int levelOfSwitch(std::string_view name) {
    static const std::map<std::string, int, std::less<>> levels = {
        {"e0", 0}, {"es", 1}, {"ef", 3}, {"en", 6}, {"ex", 9}};
    const std::string lower = dos::lower(name);
    const auto it = levels.find(lower);
    return it == levels.end() ? -1 : it->second;
}

std::vector<std::string> pkzipUsage() {
    return {
        "PKZIP  Create, update and list zip archives  (Quillbox, over libzip)",
        "",
        "Usage: PKZIP [options] zipfile [@list] [files...]",
        "  -a       add files to the archive (the default)",
        "  -m       move files into the archive: they are deleted once it is safely written",
        "  -d       delete members (names or @list after the zipfile)",
        "  -v, -vb  list the members (brief verbose listing)",
        "  -r       recurse into subdirectories    -p  store paths    -rp  both",
        "  -whs     include hidden and system files",
        "  -e0 -es -ef -en -ex   compression: store, super fast, fast, normal, maximum",
        "  -sPASSWORD  encrypt with traditional zip encryption. It only keeps casual",
        "           readers out: it is no protection against a determined attack.",
        "  -z       archive comment, read from standard input (PKZIP -a x.zip -z < note.txt)",
        "  -x@list  exclude the files named in a list file   -xNAME  exclude NAME",
        "  -cpNNN   code page of names stored without a UTF-8 mark (default 850)",
        "  -&, -&w, -&f, -&fl, -&fu  disk spanning: accepted; on a fixed disk one volume is",
        "           written, so these switches change nothing.",
        "A name without extension gets .ZIP. Names are stored as the files have them (UTF-8).",
    };
}

// Checks the command line in full before an action touches an archive. Help and version come
// first, so they work without a zipfile.
int runPkzip(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console,
             Input input) {
    const auto parsed = standin::parseCommandLine(args, pkzipSpec(paths.inDos()));
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, pkzipUsage(), console);
    const standin::CommandLine& cl = *parsed.line;
    if (standin::answerHelpOrVersion(cl, pkzipUsage(), kVersion, console))
        return standin::kExitOk;
    if (cl.words.empty())
        return standin::refuseCommandLine("no zipfile was named", pkzipUsage(), console);
    const std::string codePage = cl.value("cp").value_or(std::string(standin::kDosCodePage));
    if (!standin::knownCodePage(codePage))
        return standin::refuseCommandLine("unknown code page " + codePage, pkzipUsage(), console);
    // -v and -vb count as one action, so giving both is accepted, while -a with -d makes 2 and is
    // refused. A count of 0 falls through to addFiles.
    const int actions = (cl.has("a") ? 1 : 0) + (cl.has("m") ? 1 : 0) + (cl.has("d") ? 1 : 0) +
                        (cl.has("v") || cl.has("vb") ? 1 : 0);
    if (actions > 1)
        return standin::refuseCommandLine("only one of -a, -m, -d and -v may be given", pkzipUsage(),
                                          console);
    const std::string& archive = cl.words.front();
    if (cl.has("v") || cl.has("vb"))
        return listArchive(cl, archive, paths, console, codePage);
    if (cl.has("d"))
        return deleteMembers(cl, archive, paths, console, codePage);
    return addFiles(cl, cl.has("m"), archive, paths, console, input);
}

} // namespace ziptool
