// e, x, t and p: the members' data decoded by liblhasa and checked against their CRC. A damaged member is
// named and skipped, the others are still written; the exit code is 1 when any member failed.
#include "tools/lha/lha_tool.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"

#include <algorithm>

namespace lha {

namespace {

// The return after the switch covers a value outside the enumerators. Extraction uses its own text
// for WriteFailed, because it knows the reason.
const char* describe(DataResult r) {
    switch (r) {
    case DataResult::Ok:
        return "OK";
    case DataResult::CrcMismatch:
        return "CRC error: the member is damaged";
    case DataResult::Truncated:
        return "the member's data is damaged or cut short";
    case DataResult::UnknownMethod:
        return "unknown compression method";
    case DataResult::WriteFailed:
        return "could not be written";
    }
    return "failed";
}

std::string dosForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Which members a request names: all when it names none.
std::optional<std::vector<bool>> selection(const Request& r, const standin::Paths& paths,
                                           const ArchiveContents& contents, standin::Console& console,
                                           standin::ExitStatus& status) {
    // nullopt is returned only when the arguments cannot be read. A name that matches nothing is
    // reported and fails `status`, yet the members matched by other names are still processed.
    std::string why;
    const std::optional<std::vector<std::string>> args = memberArguments(r, paths, why);
    if (!args) {
        console.error(why);
        return std::nullopt;
    }
    // args->empty() is the starting value of every flag: true for all members when nothing was
    // named, false for all when names follow to switch them on.
    std::vector<bool> chosen(contents.members.size(), args->empty());
    if (args->empty())
        return chosen;
    // Built from all members in archive order, so the index given to matches() is the member's
    // own.
    const standin::ShownNames shown(memberPaths(contents), 12);
    for (const std::string& a : *args) {
        bool any = false;
        for (std::size_t i = 0; i < contents.members.size(); ++i)
            if (shown.matches(a, i)) {
                chosen[i] = true;
                any = true;
            }
        if (!any) {
            console.error(a + ": no such member in the archive");
            status.fail();
        }
    }
    return chosen;
}

// The full member list beside a reader that has not yet moved. Callers step both together, so
// contents.members[i] describes the member the reader is on after its (i + 1)th next().
struct OpenArchive {
    std::filesystem::path host;
    ArchiveContents contents;
    std::unique_ptr<LzhReader> reader;
};

// Unlike the commands that rewrite an archive, this accepts one marked damaged: the members that
// could be read are still of use, and reportDamage tells of the rest.
std::optional<OpenArchive> openArchive(const Request& r, const standin::Paths& paths,
                                       standin::Console& console) {
    std::string why;
    // A host path already set in the request is used as it is; otherwise the name in r.archive is
    // looked up.
    const std::optional<std::filesystem::path> archive =
        r.archiveHost ? r.archiveHost : paths.existing(r.archive, why);
    if (!archive) {
        console.error(why);
        return std::nullopt;
    }
    std::optional<ArchiveContents> contents = readContents(*archive, r.codePage, why, r.archiveStart);
    if (!contents) {
        console.error(paths.shown(*archive) + ": " + why);
        return std::nullopt;
    }
    // readContents has run its own reader to the end, so a second one is opened for the data. Both
    // get the same archiveStart; with different starts the list and the reader would fall out of
    // step.
    std::unique_ptr<LzhReader> reader = LzhReader::open(*archive, &why, r.archiveStart);
    if (!reader) {
        console.error(paths.shown(*archive) + ": " + why);
        return std::nullopt;
    }
    return OpenArchive{*archive, std::move(*contents), std::move(reader)};
}

// Called after the member loop, so the readable members are handled first. Damage fails the exit
// code even when every chosen member was fine.
void reportDamage(const OpenArchive& a, const standin::Paths& paths, standin::Console& console,
                  standin::ExitStatus& status) {
    if (!a.contents.damaged)
        return;
    status.fail();
    // Both kinds of damage can be present, and each then gets its own message.
    if (a.contents.damagedStart)
        console.error(paths.shown(a.host) + ": " + kDamagedStartText);
    if (!a.contents.damagedEnd)
        return;
    // back() needs at least one member, hence the other text for an empty list.
    const std::string after =
        a.contents.members.empty() ? std::string("its start") : dosForm(a.contents.members.back().realPath);
    console.error(paths.shown(a.host) + ": damaged archive: no member after " + after + " can be read");
}

} // namespace

// Each member passes a chain of checks, and a failed one is reported, fails the exit code and
// moves on to the next member. Only an unusable archive, selection or target directory ends the
// command early.
int extractArchive(const Request& r, const standin::Paths& paths, standin::Console& console) {
    std::optional<OpenArchive> a = openArchive(r, paths, console);
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    const std::optional<std::vector<bool>> chosen = selection(r, paths, a->contents, console, status);
    if (!chosen)
        return standin::kExitFailure;

    std::string why;
    std::optional<std::filesystem::path> targetDir;
    // Without a target the files go to the current directory; a given one is resolved through
    // `paths`, which supplies the message on failure.
    if (r.target.empty())
        targetDir = std::filesystem::current_path();
    else
        targetDir = paths.resolve(r.target, why);
    if (!targetDir) {
        console.error(why);
        return standin::kExitFailure;
    }
    std::optional<standin::ExtractTarget> target = standin::ExtractTarget::open(*targetDir, true, why);
    if (!target) {
        console.error(why);
        return standin::kExitFailure;
    }

    for (std::size_t i = 0; i < a->contents.members.size(); ++i) {
        const Member& m = a->contents.members[i];
        // next() must run for every member, before any `continue`. If it were called only for
        // chosen members, the reader would stand on another member than m, and data would be
        // written under the wrong name.
        if (!a->reader->next())
            break;
        if (!(*chosen)[i])
            continue;
        const std::string shownPath = dosForm(m.realPath);
        if (m.info.isSymlink) {
            console.error(shownPath + " is a link; links are not extracted");
            status.fail();
            continue;
        }
        // Tested before e cuts the directories off: "..\a.txt" would be reduced to "a.txt", and
        // nothing in the remaining name would show the "..".
        if (m.info.storedDotDot) {
            console.error(shownPath + ": not extracted: path with \"..\" refused");
            status.fail();
            continue;
        }
        std::string member = m.realPath;
        // e drops the stored directories: "docs\a.txt" is written as "a.txt" directly in the
        // target, and directory members have nothing left to create. The other commands that come
        // here keep the whole path.
        if (r.command == 'e') {
            if (m.info.isDirectory)
                continue;
            const auto cut = member.find_last_of('/');
            if (cut != std::string::npos)
                member = member.substr(cut + 1);
        }
        // From here on the target is given only these checked components, never the name as
        // stored. A refusal concerns this member alone.
        std::optional<std::vector<std::string>> components = standin::safeComponents(member, why);
        if (!components) {
            console.error(shownPath + ": not extracted: " + why);
            status.fail();
            continue;
        }
        // Directories are done at this point: they have no data, so the method check and the
        // overwrite question below do not apply to them.
        if (m.info.isDirectory) {
            if (!target->makeDirectory(*components, why)) {
                console.error(shownPath + ": " + why);
                status.fail();
            }
            continue;
        }
        // Comes before the look at the existing file, so the user is not asked to overwrite
        // something with a member that cannot be decoded.
        if (!m.info.methodKnown) {
            console.error(shownPath + ": not extracted: unknown compression method " + m.info.method);
            status.fail();
            continue;
        }
        // These three cases are refused even when overwriting is allowed; r.overwrite applies to
        // plain files only.
        const standin::Existing existing = target->existing(*components);
        if (existing == standin::Existing::Directory || existing == standin::Existing::Link ||
            existing == standin::Existing::Other) {
            console.error(shownPath + ": not extracted: a directory or link of that name is in the way");
            status.fail();
            continue;
        }
        // The order of the conditions matters: the question is put only when a file exists and the
        // request does not already allow overwriting. A "no" skips the member without failing the
        // exit code.
        if (existing == standin::Existing::File && !r.overwrite &&
            !console.askYesNo(shownPath + " already exists. Overwrite?")) {
            console.line("Skipped  " + shownPath);
            continue;
        }
        // Unnamed until complete: nothing half-written is ever seen under a name, and no temporary name
        // has to be made and renamed for each of many small files.
        std::optional<standin::PendingFile> out = target->createFile(*components, why, true);
        // No data has been read for this member yet; the next() of the following round moves the
        // reader past it.
        if (!out) {
            console.error(shownPath + ": " + why);
            status.fail();
            continue;
        }
        // The rename keeps half-written files out of sight; waiting for the disk at every member would
        // cost more than the extraction itself.
        out->setDurable(false);
        console.part("Extracting " + shownPath + " ...");
        std::string writeWhy;
        // The pieces go to the pending file as they are decoded, so a large member need not be
        // held in memory. The callback leaves the reason for a failed write in writeWhy.
        const DataResult result = a->reader->readData([&](std::span<const std::uint8_t> piece) {
            return out->write(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()),
                              writeWhy);
        });
        // A CRC can be judged only after all the data has passed, so by now the bad bytes may be
        // in the pending file. discard() drops them, and the file that was to be replaced stays.
        if (result != DataResult::Ok) {
            out->discard();
            console.line(" failed");
            console.error(shownPath + ": not extracted: " +
                          (result == DataResult::WriteFailed ? writeWhy : std::string(describe(result))));
            status.fail();
            continue;
        }
        // Set while the file is still pending, so it appears under its name with the member's
        // time.
        out->setModified(static_cast<std::time_t>(m.info.timestamp));
        // The step that gives the file its name. It can still fail after all data was written, so
        // "OK" is printed only after it.
        if (!out->commit(why)) {
            console.line(" failed");
            console.error(shownPath + ": " + why);
            status.fail();
            continue;
        }
        console.line(" OK");
    }
    reportDamage(*a, paths, console, status);
    return status.code;
}

// Runs the same decoding and CRC check as extraction but needs no target directory, so the checks
// on names and existing files do not apply.
int testArchive(const Request& r, const standin::Paths& paths, standin::Console& console) {
    std::optional<OpenArchive> a = openArchive(r, paths, console);
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    const std::optional<std::vector<bool>> chosen = selection(r, paths, a->contents, console, status);
    if (!chosen)
        return standin::kExitFailure;
    // Counts only members whose data failed. An unmatched name or damage to the archive fails
    // `status` without adding to it.
    std::size_t bad = 0;
    for (std::size_t i = 0; i < a->contents.members.size(); ++i) {
        const Member& m = a->contents.members[i];
        if (!a->reader->next())
            break;
        // Tested after next(), so that the reader keeps step with the list. Directories and links
        // are passed over without a message, even when named.
        if (!(*chosen)[i] || m.info.isDirectory || m.info.isSymlink)
            continue;
        const std::string shownPath = dosForm(m.realPath);
        console.part("Testing " + shownPath + " ...");
        // The pieces are thrown away; returning true for each lets the decoding run to the end,
        // where the result is settled.
        const DataResult result = a->reader->readData([](std::span<const std::uint8_t>) { return true; });
        if (result == DataResult::Ok) {
            console.line(" OK");
            continue;
        }
        console.line(" failed");
        console.error(shownPath + ": " + describe(result));
        status.fail();
        ++bad;
    }
    reportDamage(*a, paths, console, status);
    // Three endings: no failure at all, damaged members with their number, or a failure with `bad`
    // still 0, such as an unmatched name or a damaged end of the archive.
    if (status.ok())
        console.line("No errors in " + paths.shown(a->host));
    else if (bad > 0)
        console.line(std::to_string(bad) + " damaged member(s) in " + paths.shown(a->host));
    else
        console.line("Errors found in " + paths.shown(a->host));
    return status.code;
}

// Writes the chosen members one after another in archive order, with no heading or separator
// between them.
int printMembers(const Request& r, const standin::Paths& paths, standin::Console& console) {
    std::optional<OpenArchive> a = openArchive(r, paths, console);
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    const std::optional<std::vector<bool>> chosen = selection(r, paths, a->contents, console, status);
    if (!chosen)
        return standin::kExitFailure;
    for (std::size_t i = 0; i < a->contents.members.size(); ++i) {
        const Member& m = a->contents.members[i];
        if (!a->reader->next())
            break;
        if (!(*chosen)[i] || m.info.isDirectory || m.info.isSymlink)
            continue;
        // Pieces are passed on as they are decoded, before the CRC is known. Output from a damaged
        // member has therefore already been sent when the error below is reported, and cannot be
        // taken back as a pending file can.
        const DataResult result = a->reader->readData([&](std::span<const std::uint8_t> piece) {
            console.bytes(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
            return true;
        });
        if (result != DataResult::Ok) {
            console.error(dosForm(m.realPath) + ": " + describe(result));
            status.fail();
        }
    }
    reportDamage(*a, paths, console, status);
    return status.code;
}

} // namespace lha
