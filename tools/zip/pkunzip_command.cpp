// PKUNZIP: extract (-e flat, -d with directories), test (-t), print to standard output (-c) or to the
// printer (-p), list (-v) and write the member names into a file (-@FILE), over libzip.
#include "platform/dos/cp1252.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/printer_output.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_listing.h"
#include "tools/zip/zip_paths.h"

#include <set>

namespace ziptool {

namespace {

const char* const kVersion = "PKUNZIP (Quillbox) 1.0";

// A Glued switch carries its value in the same word, so "-pa" arrives as p with the value "a" and
// "-cp437" as cp with "437"; runPkunzip checks those values itself. slashSwitches is true for DOS
// words, where "/" starts a switch as "-" does.
standin::ParseSpec pkunzipSpec(bool slashSwitches) {
    using standin::SwitchArg;
    standin::ParseSpec spec;
    spec.switches = {
        {"e", SwitchArg::None},  {"d", SwitchArg::None},  {"o", SwitchArg::None},  {"t", SwitchArg::None},
        {"c", SwitchArg::None},  {"cm", SwitchArg::None}, {"v", SwitchArg::None},  {"vb", SwitchArg::None},
        {"s", SwitchArg::Glued}, {"p", SwitchArg::Glued}, {"@", SwitchArg::Glued}, {"cp", SwitchArg::Glued},
    };
    spec.slashStartsSwitch = slashSwitches;
    return spec;
}

// What the program was asked to do with the members.
struct Request {
    fs::path archive;
    // The archive's path in the form used for messages; the listing, test and name-file output
    // show this one.
    std::string shownArchive;
    std::string password;
    // The command-line words not taken as the target, followed by the entries of the list files.
    // Empty means every file member, not none.
    std::vector<std::string> memberArgs;
    std::string target; // "" = the current directory
    bool overwrite = false;
    // Set by -d. Without it, extract keeps only the last component of each member's name.
    bool withPaths = false;
};

// The members the arguments name (every file member when there are none); false when an argument names
// none, after saying which.
bool chooseMembers(const MemberNames& names, const std::vector<std::string>& args, standin::Console& console,
                   std::vector<std::size_t>& chosen) {
    if (args.empty()) {
        for (std::size_t i = 0; i < names.files().size(); ++i)
            chosen.push_back(i);
        return true;
    }
    // The set drops repeats and sorts the indexes, so members are handled in the order of
    // names.files() whatever the order of the arguments. If A.TXT has index 0, the arguments *.TXT
    // and A.TXT still choose it once.
    std::set<std::size_t> set;
    bool ok = true;
    for (const std::string& a : args) {
        const auto hits = names.select(a);
        if (hits.empty()) {
            // The loop goes on after a miss, so one run reports each argument that matches
            // nothing.
            console.error("no member of the archive matches " + a);
            ok = false;
        }
        set.insert(hits.begin(), hits.end());
    }
    // Filled even when an argument missed; it is the false result that makes the callers give up
    // before using it.
    chosen.assign(set.begin(), set.end());
    return ok;
}

// Builds the message for a failed read from the member's name and the reader's reason. Callers
// come here only with a status other than Ok, so the bare name at the end is just a fallback.
std::string readFailure(const Member& m, ReadStatus status, const std::string& why) {
    const std::string name = m.name;
    switch (status) {
    case ReadStatus::WrongPassword:
        // The hint is added only when the reason does not mention a password already, so the
        // message does not say it twice.
        return name + ": " + why + (why.find("password") == std::string::npos ? " (wrong password?)" : "");
    case ReadStatus::Damaged:
        return name + ": damaged (" + why + ")";
    case ReadStatus::Unsupported:
        return name + ": cannot be read: " + why;
    case ReadStatus::SinkFailed:
        return name + ": " + why;
    case ReadStatus::Ok:
        break;
    }
    return name;
}

// Settles the choice of members first, then opens the target, makes stored directories and writes
// the files one by one. Trouble with one member is reported and marks the exit status as failed,
// but the loop goes on with the next; only a bad argument or an unusable target ends the run
// early.
int extract(ZipReader& reader, const Request& rq, const standin::Paths& paths, standin::Console& console,
            Input input) {
    const MemberNames names(reader.members());
    std::vector<std::size_t> chosen;
    // One argument without a match stops the whole run before the target is opened, so a mistyped
    // name leaves nothing half done.
    if (!chooseMembers(names, rq.memberArgs, console, chosen)) {
        console.error("nothing was extracted");
        return standin::kExitFailure;
    }
    std::string why;
    const auto targetHost = paths.resolve(rq.target.empty() ? "." : rq.target, why);
    if (!targetHost) {
        console.error(why);
        return standin::kExitFailure;
    }
    auto target = standin::ExtractTarget::open(*targetHost, true, why);
    if (!target) {
        console.error(why);
        return standin::kExitFailure;
    }
    standin::ExitStatus status;
    // Runs only for a full extraction with -d: named members are chosen from names.files(), and a
    // flat extraction has no use for directories.
    if (rq.withPaths && rq.memberArgs.empty()) {
        // Directories the archive holds as members of their own (empty ones among them).
        for (const Member& m : reader.members()) {
            // "./" (bsdtar stores one) is the target itself.
            if (!m.directory || m.name.find_first_not_of("./") == std::string::npos)
                continue;
            std::string cwhy;
            auto comps = standin::safeComponents(m.name, cwhy);
            // Stored directory names pass the same component check as files. Either step leaves
            // its reason in cwhy for the message below.
            if (!comps || !target->makeDirectory(*comps, cwhy)) {
                console.error(m.name + ": " + cwhy + "; not extracted");
                status.fail();
            }
        }
    }
    for (std::size_t i : chosen) {
        const Member& m = *names.files()[i];
        // The full stored name is checked even for a flat extraction, before it is cut down, so a
        // name refused with -d is refused without it too.
        auto comps = standin::safeComponents(m.name, why);
        if (!comps) {
            console.error(m.name + ": " + why + "; not extracted (it would land outside the target)");
            status.fail();
            continue;
        }
        // "docs/a.txt" becomes "a.txt". Members from different directories can thus meet under one
        // name; the later one then finds the earlier one's file and is asked about, unless -o was
        // given.
        if (!rq.withPaths)
            comps = std::vector<std::string>{comps->back()};
        // For messages only, joined in DOS form: "docs" and "a.txt" show as "docs\a.txt". The file
        // itself is made from comps.
        std::string shown;
        for (const std::string& c : *comps)
            shown += (shown.empty() ? "" : "\\") + c;
        if (m.symlink) {
            console.error(m.name + ": a symbolic link; not extracted");
            status.fail();
            continue;
        }
        // With -o nothing needs asking: the commit itself refuses to replace a directory or a link, so
        // the name is not looked at twice.
        switch (rq.overwrite ? standin::Existing::Nothing : target->existing(*comps)) {
        case standin::Existing::Nothing:
            break;
        case standin::Existing::File:
            if (!console.askYesNo(shown + " already exists. Overwrite it?", input.keyFd)) {
                // Declining is the user's choice and not an error, so the exit status stays as it
                // was.
                console.line("  Skipping: " + shown);
                continue;
            }
            break;
        // Takes in whatever else existing can answer. There is no question to ask here, since a
        // yes could not be carried out.
        default:
            console.error(shown + ": a directory or link of that name is in the way; not extracted");
            status.fail();
            continue;
        }
        auto file = target->createFile(*comps, why);
        if (!file) {
            console.error(shown + ": " + why + "; not extracted");
            status.fail();
            continue;
        }
        // Only method 0, stored data, shows as "Extracting"; all other methods show as
        // "Inflating". The line stays open until "OK" or "failed" completes it.
        console.part(std::string(m.method == 0 ? "  Extracting: " : "  Inflating: ") + shown + " ... ");
        std::string wwhy;
        // Two reasons are kept apart: wwhy is filled by the file's write and why by the reader.
        // When the sink failed, the message uses wwhy, which tells what went wrong with the file.
        const ReadStatus rs = reader.read(
            m, rq.password,
            [&](const char* d, std::size_t n) { return file->write(std::string_view(d, n), wwhy); }, why);
        if (rs != ReadStatus::Ok) {
            // The reader can fail after many bytes have been written, for instance on a CRC found
            // wrong at the end, so the partial data is dropped instead of committed.
            file->discard();
            console.line("failed");
            console.error(readFailure(m, rs, rs == ReadStatus::SinkFailed ? wwhy : why) + "; not extracted");
            status.fail();
            continue;
        }
        // Time and mode are handed over before commit, which is the step that puts the file in
        // place under its name.
        file->setModified(m.modified);
        file->setDurable(false);
        // The mask keeps the permission bits and drops the file type and set-user-ID bits: 0104755
        // gives 0755. A member with no permission bits, as DOS archivers may write, leaves the
        // mode alone; applying 0 would make the file unreadable.
        if (m.unixMode & 0777)
            file->setMode(m.unixMode & 0777);
        if (!file->commit(why)) {
            console.line("failed");
            console.error(shown + ": " + why);
            status.fail();
            continue;
        }
        console.line("OK");
    }
    return status.code;
}

// Reads each chosen member to its end with a sink that throws the data away, so the verdict is the
// status the reader gives. A bad member does not stop the run; its name is kept for the closing
// summary.
int test(ZipReader& reader, const Request& rq, standin::Console& console) {
    const MemberNames names(reader.members());
    std::vector<std::size_t> chosen;
    if (!chooseMembers(names, rq.memberArgs, console, chosen))
        return standin::kExitFailure;
    console.line("Testing " + rq.shownArchive);
    std::vector<std::string> bad;
    for (std::size_t i : chosen) {
        const Member& m = *names.files()[i];
        console.part("  Testing: " + m.name + " ... ");
        std::string why;
        const ReadStatus rs = reader.read(
            m, rq.password, [](const char*, std::size_t) { return true; }, why);
        if (rs == ReadStatus::Ok) {
            console.line("OK");
        } else {
            console.line("failed");
            console.error(readFailure(m, rs, why));
            bad.push_back(m.name);
        }
    }
    if (bad.empty()) {
        console.line("No errors detected in " + rq.shownArchive);
        return standin::kExitOk;
    }
    // The summary repeats the names, which may have scrolled away during a long test, as in "2 of
    // 5 members failed the test: a.txt, b.txt".
    std::string list;
    for (const std::string& b : bad)
        list += (list.empty() ? "" : ", ") + b;
    console.error(std::to_string(bad.size()) + " of " + std::to_string(chosen.size()) +
                  " members failed the test: " + list);
    return standin::kExitFailure;
}

// The members' data one after another: on standard output (-c) or to the printer (-p).
int print(ZipReader& reader, const Request& rq, const standin::Paths& paths, standin::Console& console,
          bool toPrinter) {
    const MemberNames names(reader.members());
    std::vector<std::size_t> chosen;
    if (!chooseMembers(names, rq.memberArgs, console, chosen))
        return standin::kExitFailure;
    standin::ExitStatus status;
    // Collects the data of all chosen members, so the printer gets them in one sendToPrinter call
    // after the loop. With -c this stays empty and the bytes go out as they are read.
    std::string printed;
    for (std::size_t i : chosen) {
        const Member& m = *names.files()[i];
        std::string why;
        const ReadStatus rs = reader.read(
            m, rq.password,
            [&](const char* d, std::size_t n) {
                if (toPrinter)
                    printed.append(d, n);
                else
                    console.bytes(std::string_view(d, n));
                // This sink never refuses data, so a failure seen below comes from reading the
                // member and why holds its reason.
                return true;
            },
            why);
        if (rs != ReadStatus::Ok) {
            console.error(readFailure(m, rs, why));
            status.fail();
        }
    }
    if (toPrinter) {
        std::string why;
        // Called even when a member failed, so the readable ones are still printed while the exit
        // status keeps the failure.
        if (!sendToPrinter(paths, printed, why)) {
            console.error(why);
            status.fail();
        }
    } else {
        console.out().flush();
    }
    return status.code;
}

// The member names, one per line, into a Windows-1252 file with CR LF line ends.
int writeNameFile(ZipReader& reader, const std::string& shownArchive, const std::string& fileArg,
                  const standin::Paths& paths, standin::Console& console) {
    std::string why;
    // Resolved before the names are gathered, so an unusable path ends the command at once.
    const auto host = paths.forCreate(fileArg, why);
    if (!host) {
        console.error(why);
        return standin::kExitFailure;
    }
    const MemberNames names(reader.members());
    // The whole text is built in memory first, and the file is made only when there is nothing
    // left to do but write it.
    std::string text;
    for (std::size_t i = 0; i < names.files().size(); ++i)
        text += dos::utf8ToCp1252Lossy(names.nameFileLine(i)) + "\r\n";
    auto file = standin::PendingFile::create(*host, why);
    // The chain stops at the first step that fails, and that step's reason is the one left in why.
    // Commit comes last, so a failed write is not put in place as a finished list.
    if (!file || !file->write(text, why) || !file->commit(why)) {
        console.error(fileArg + ": " + why);
        return standin::kExitFailure;
    }
    console.line("Names of the " + std::to_string(names.files().size()) + " members of " + shownArchive +
                 " written into " + paths.shown(*host));
    return standin::kExitOk;
}

} // namespace

// pkunzipSpec also accepts -cm and -vb, which run as -c and -v and have no entry of their own
// here.
std::vector<std::string> pkunzipUsage() {
    return {
        "PKUNZIP  Extract, test and list zip archives  (Quillbox, over libzip)",
        "",
        "Usage: PKUNZIP [options] zipfile [d:\\outpath\\] [@list] [members...]",
        "  -e       extract members into the target, without their directories (the default)",
        "  -d       extract members with their directories",
        "  -o       overwrite existing files without asking (otherwise each one is asked [Y/N])",
        "  -sPASSWORD  password of encrypted members (traditional zip encryption only keeps",
        "           casual readers out)",
        "  -t       test the members' data",
        "  -c       print the members on standard output",
        "  -p, -pa  print the members on the printer",
        "  -v       list the members (the same listing as PKZIP -vb)",
        "  -@FILE   write the member names into FILE, one per line, and extract nothing",
        "  -cpNNN   code page of names stored without a UTF-8 mark (default 850)",
        "Members may be named by their real names, DOS wildcards or the aliases the listing shows.",
        "Nothing is ever written outside the target directory.",
    };
}

// Checks the switches, sorts the words into a Request, opens the archive and runs the actions. -@
// can be joined with one other action; of the others only one runs, picked in the order list,
// test, standard output, printer, extract, whatever their order on the command line.
int runPkunzip(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console,
               Input input) {
    const auto parsed = standin::parseCommandLine(args, pkunzipSpec(paths.inDos()));
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, pkunzipUsage(), console);
    const standin::CommandLine& cl = *parsed.line;
    // Comes before the check for a zipfile, so help and version can be asked for without naming
    // one.
    if (standin::answerHelpOrVersion(cl, pkunzipUsage(), kVersion, console))
        return standin::kExitOk;
    // The code below takes the first word as the zipfile and needs at least one.
    if (cl.words.empty())
        return standin::refuseCommandLine("no zipfile was named", pkunzipUsage(), console);
    const std::string codePage = cl.value("cp").value_or(std::string(standin::kDosCodePage));
    if (!standin::knownCodePage(codePage))
        return standin::refuseCommandLine("unknown code page " + codePage, pkunzipUsage(), console);
    // As p takes a glued value, any word starting with "-p" gets here. "-pa" passes, while
    // "-print" has the value "rint" and is refused as unknown.
    if (auto p = cl.value("p"); p && p->find_first_not_of("abcABC123") != std::string::npos)
        return standin::refuseCommandLine("unknown switch -p" + *p, pkunzipUsage(), console);

    Request rq;
    std::string why;
    const auto archive = archiveForReading(paths, cl.words.front(), why);
    if (!archive) {
        console.error(why);
        return standin::kExitFailure;
    }
    rq.archive = *archive;
    rq.shownArchive = paths.shown(*archive);
    rq.password = cl.value("s").value_or("");
    rq.overwrite = cl.has("o");
    rq.withPaths = cl.has("d");
    // The target directory: the first word after the zipfile that has a directory's form ("C:\OUT\",
    // "D:") or names an existing directory ("C:\OUT"); the other words are members.
    for (std::size_t i = 1; i < cl.words.size(); ++i) {
        const std::string& w = cl.words[i];
        std::string ignored;
        // Words with wildcards are not looked up on disk. The reason for a failed lookup is
        // dropped, because a word that names nothing on disk is simply a member.
        const auto host = standin::hasWildcard(w) ? std::nullopt : paths.existing(w, ignored);
        std::error_code ec;
        if (rq.target.empty() && (standin::looksLikeDirectory(w) || (host && fs::is_directory(*host, ec))))
            rq.target = w;
        else
            rq.memberArgs.push_back(w);
    }
    auto listed = standin::readListFiles(paths, cl.listFiles, why);
    if (!listed) {
        console.error(why);
        return standin::kExitFailure;
    }
    // Added after the loop above, so an entry of a list file is always a member and never becomes
    // the target.
    rq.memberArgs.insert(rq.memberArgs.end(), listed->begin(), listed->end());

    auto reader = ZipReader::open(*archive, why, codePage);
    if (!reader) {
        console.error(rq.shownArchive + ": " + why);
        return standin::kExitFailure;
    }
    // True when an action was asked for by name. -o, -s and -cp only change how an action works,
    // so together with -@ they do not set off an extraction.
    const bool verb = cl.has("e") || cl.has("d") || cl.has("t") || cl.has("c") || cl.has("cm") ||
                      cl.has("p") || cl.has("v") || cl.has("vb");
    standin::ExitStatus status;
    if (auto nameFile = cl.value("@")) {
        if (nameFile->empty())
            return standin::refuseCommandLine("-@ needs the name of the file to write (-@FILE)",
                                              pkunzipUsage(), console);
        status.fail(writeNameFile(*reader, rq.shownArchive, *nameFile, paths, console));
        // With -@ alone the work ends here. With "-t -@FILE" the names are written first and the
        // test follows, even if the writing failed.
        if (!verb)
            return status.code;
    }
    if (cl.has("v") || cl.has("vb")) {
        // Passing an error_code keeps file_size from throwing if the archive's size cannot be
        // read.
        std::error_code ec;
        console.lines(verboseListing(rq.shownArchive, fs::file_size(*archive, ec),
                                     MemberNames(reader->members()), reader->comment()));
    } else if (cl.has("t")) {
        status.fail(test(*reader, rq, console));
    } else if (cl.has("c") || cl.has("cm")) {
        status.fail(print(*reader, rq, paths, console, false));
    } else if (cl.has("p")) {
        status.fail(print(*reader, rq, paths, console, true));
    } else {
        // Reached with -e, with -d or with no action at all, which makes extraction the default.
        // Giving -e and -d together keeps the directories, since only -d sets withPaths.
        status.fail(extract(*reader, rq, paths, console, input));
    }
    return status.code;
}

} // namespace ziptool
