/*
 * Reads the command line of a self-extracting program and unpacks or tests the zip archive behind
 * it. The parsed request decides which members are handled and where they go. Extraction reads the
 * directory first, opens the target unless only testing, then takes the members one at a time. A
 * fault in the directory or the target ends the run at once, while a fault in one member is
 * reported, marks the exit status as failed and lets the rest go on.
 */
#include "tools/zip/sfx/zip_sfx_extract.h"

#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/zip_data.h"
#include "tools/zip/zip_member.h"

namespace ziptool {

namespace {

// An empty list chooses everything. Otherwise one hit is enough, and the comparison without case
// lets a word spelled like the member's name choose it even where the wildcard matcher does not.
bool chosen(const Member& m, const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return true;
    for (const std::string& p : patterns)
        if (standin::memberMatches(p, m.name) || dos::equalsNoCase(p, m.name))
            return true;
    return false;
}

} // namespace

std::vector<std::string> sfxUsage() {
    return {
        "Self-extracting zip archive",
        "Usage: PROGRAM [-t] [-o | -n] [-d DIR] [target\\] [members...]",
        "  Extracts every member (or those named; DOS wildcards allowed) with its directories into",
        "  the target (default: the current directory), asking before it replaces a file.",
        "  -t  test the members, write nothing   -o  replace files without asking",
        "  -n  never replace a file              -d DIR  extract into DIR",
    };
}

// Switches are compared in lower case and whole, so -T works but -to is unknown. A lone "-" is too
// short to be a switch and is handled as an ordinary word.
std::optional<SfxRequest> parseSfxArguments(const std::vector<std::string>& args, std::string& why) {
    SfxRequest r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-') {
            const std::string s = dos::lower(a.substr(1));
            if (s == "t")
                r.test = true;
            else if (s == "o")
                r.overwrite = true;
            else if (s == "n")
                r.never = true;
            else if (s == "d" && i + 1 < args.size())
                r.target = args[++i];
            else {
                // A -d that is the last argument also lands here, because the branch above needs a
                // following word to consume.
                why = s == "d" ? "-d needs the directory to extract into" : "unknown switch " + a;
                return std::nullopt;
            }
        } else if (r.target.empty() && standin::looksLikeDirectory(a)) {
            // Only the first word in a directory's form becomes the target; once a target is set,
            // by -d or by a word, later ones are taken as member names.
            r.target = a;
        } else {
            r.members.push_back(a);
        }
    }
    // Checked after the loop so that the order of the two switches does not matter.
    if (r.overwrite && r.never) {
        why = "-o and -n cannot both be given";
        return std::nullopt;
    }
    return r;
}

int extractAppended(const ReadAt& read, std::uint64_t fileSize, std::time_t archiveTime,
                    const SfxRequest& request, const standin::Paths& paths, standin::Console& console,
                    int keyFd) {
    std::string why;
    auto directory = readDirectory(read, fileSize, why);
    if (!directory) {
        console.error("the archive in this program: " + why);
        return standin::kExitFailure;
    }
    // Must come before membersOf, which builds the members from this directory.
    addLocalTimes(*directory, read, fileSize);
    const std::vector<Member> members = membersOf(*directory, standin::kDosCodePage, archiveTime);
    // Stays empty when testing, so code that runs in both modes must check it before use.
    std::optional<standin::ExtractTarget> target;
    if (!request.test) {
        const auto host = paths.resolve(request.target.empty() ? "." : request.target, why);
        if (host)
            target = standin::ExtractTarget::open(*host, true, why);
        // Catches both a path that did not resolve and a target that did not open; why holds the
        // reason from whichever step failed.
        if (!target) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
    }
    standin::ExitStatus status;
    std::size_t done = 0, bad = 0, matched = 0;
    for (const Member& m : members) {
        if (!chosen(m, request.members))
            continue;
        // Counted before the refusals below, so a named member that is refused is not also
        // reported as matching nothing.
        ++matched;
        const std::string shown = m.name;
        auto comps = standin::safeComponents(m.name, why);
        if (!comps) {
            // "./" (an archive may store one) is the target itself.
            if (m.directory && m.name.find_first_not_of("./") == std::string::npos)
                continue;
            console.error(shown + ": " + why + "; not extracted (it would land outside the target)");
            status.fail();
            continue;
        }
        // This refusal and the one for encryption or method stand before the test branch, so they
        // fail a -t run too.
        if (m.symlink) {
            console.error(shown + ": a symbolic link; not extracted");
            status.fail();
            continue;
        }
        if (m.directory) {
            if (target && !target->makeDirectory(*comps, why)) {
                console.error(shown + ": " + why + "; not extracted");
                status.fail();
            }
            continue;
        }
        // Method 0 is stored and 8 is deflated. A member with method 12, for example, is refused
        // with its number, unless it is encrypted, which is named instead.
        if (m.encrypted || (m.method != 0 && m.method != 8)) {
            console.error(shown +
                          (m.encrypted ? ": encrypted" : ": compression method " + std::to_string(m.method)) +
                          "; this program cannot read it (extract it with PKUNZIP)");
            status.fail();
            continue;
        }
        if (request.test) {
            console.part("    testing: " + shown + " ... ");
            // The sink accepts and drops the data, so the member is decoded in full but nothing is
            // written.
            const DataOutcome o = decodeMember(
                read, fileSize, directory->shift, m, [](std::string_view) { return true; }, why);
            if (o == DataOutcome::Ok) {
                console.line("OK");
                ++done;
            } else {
                console.line("failed");
                console.error(shown + ": damaged (" + why + ")");
                ++bad;
                status.fail();
            }
            continue;
        }
        // With -o the lookup is skipped and the name is treated as free. In this switch break goes
        // on to write the file, while continue moves to the next member.
        switch (request.overwrite ? standin::Existing::Nothing : target->existing(*comps)) {
        case standin::Existing::Nothing:
            break;
        case standin::Existing::File:
            // With -n the question is never asked, because the first condition already settles it.
            // Skipping does not mark the run as failed.
            if (request.never || !console.askYesNo(shown + " already exists. Overwrite it?", keyFd)) {
                console.line("  skipping: " + shown);
                continue;
            }
            break;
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
        console.part(std::string(m.method == 0 ? " extracting: " : "  inflating: ") + shown + " ... ");
        // Keeps the reason for a failed write apart from the decoder's why, so the message below
        // can tell a write error from damaged data.
        std::string wwhy;
        const DataOutcome o = decodeMember(
            read, fileSize, directory->shift, m, [&](std::string_view d) { return file->write(d, wwhy); },
            why);
        if (o != DataOutcome::Ok) {
            file->discard();
            console.line("failed");
            console.error(shown + ": " + (o == DataOutcome::WriteFailed ? wwhy : "damaged (" + why + ")") +
                          "; not extracted");
            ++bad;
            status.fail();
            continue;
        }
        file->setModified(m.modified);
        file->setDurable(false);
        // Only the permission bits are kept: 0104755 becomes 0755, without the set-user-ID bit. A
        // member with no permission bits leaves the file's mode alone.
        if (m.unixMode & 0777)
            file->setMode(m.unixMode & 0777);
        if (!file->commit(why)) {
            console.line("failed");
            console.error(shown + ": " + why);
            status.fail();
            continue;
        }
        console.line("OK");
        ++done;
    }
    // An archive without members is an error only when names were given.
    if (matched == 0 && !request.members.empty()) {
        console.error("no member of the archive matches what was named");
        status.fail();
    }
    if (request.test)
        console.line(bad == 0 ? "No errors detected in the archive of this program"
                              : std::to_string(bad) + " damaged member" + (bad == 1 ? "" : "s") + " found");
    return status.code;
}

} // namespace ziptool
