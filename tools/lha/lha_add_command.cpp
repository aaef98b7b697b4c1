// a, u, m and s with files: the files packed into new members; members of the same name are replaced
// (by u only when the file is newer), the other members copied unchanged; the archive replaced only once
// the new one is complete, and for m the sources deleted only after that.
#include "tools/lha/archive_rewrite.h"
#include "tools/lha/lha_tool.h"
#include "tools/lha/lzh_member.h"
#include "tools/lha/stored_names.h"
#include "tools/standin/file_sources.h"
#include "tools/standin/safe_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

namespace lha {

namespace {

namespace fs = std::filesystem;

// Folds case byte by byte, for name comparison only. The cast to unsigned char is needed because
// std::tolower is undefined for negative values, which the bytes of a UTF-8 sequence are where
// char is signed.
std::string folded(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Serves both the names shown to the user and the directory field of the member header, so a
// change here alters what is stored.
std::string dosForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Upper case and without the dot: "docs/photo.jpg" gives "JPG" and "a.tar.gz" gives "GZ". A dot
// before the last slash belongs to a directory, so "v1.2/readme" has no extension. A leading dot
// counts like any other: ".profile" gives "PROFILE".
std::string extensionOf(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string e = name.substr(dot + 1);
    for (char& c : e)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

// A file as it was when gathered. Nothing is read yet, so size is an expectation that readWhole
// checks later.
struct Source {
    fs::path host;
    std::string memberPath; // UTF-8, '/' separated
    std::time_t mtime = 0;
    bool readOnly = false;
    bool hidden = false; // a name starting with ".", the host's form of the DOS hidden attribute
    std::uintmax_t size = 0;
};

// Succeeds only when the file holds exactly `size` bytes: a shorter one fails the read, and a
// longer one is noticed by the peek, which must hit the end of the file. An empty file passes with
// an empty vector.
std::optional<std::vector<std::uint8_t>> readWhole(const fs::path& p, std::uintmax_t size, std::string& why) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
        why = "cannot be read (or changed while it was read)";
        return std::nullopt;
    }
    return data;
}

} // namespace

// Trouble with the archive or the choice of files returns at once, before anything is written.
// Trouble with a single file only marks `status`, so the other files are still stored and the exit
// code tells of the failure at the end.
int addFiles(const Request& r, const standin::Paths& paths, standin::Console& console,
             const fs::path& stubPath) {
    standin::ExitStatus status;
    std::string why;
    const std::optional<fs::path> archive = paths.forCreate(r.archive, why);
    if (!archive) {
        console.error(why);
        return standin::kExitFailure;
    }
    std::error_code ec;
    const bool exists = fs::exists(*archive, ec);
    ArchiveContents old;
    if (exists) {
        // A damaged archive is refused because the rewrite copies just the members listed in
        // `old`; whatever lies beyond the damage would be lost from the new archive.
        std::optional<ArchiveContents> c = readContents(*archive, r.codePage, why);
        if (!c || c->damaged) {
            console.error(paths.shown(*archive) + ": " + (c ? std::string("damaged archive") : why) +
                          "; it was left unchanged");
            return standin::kExitFailure;
        }
        old = std::move(*c);
    }

    // The files named, in the order given, each once, never the archive itself.
    standin::SourceChoice choice;
    choice.names = r.names;
    choice.listFiles = r.listFiles;
    choice.recurse = r.recurse;
    choice.includeHidden = r.allAttributes;
    choice.never = {*archive};
    const std::optional<standin::GatheredSources> gathered = standin::gatherSources(paths, choice, why);
    if (!gathered) {
        console.error(why);
        return standin::kExitFailure;
    }
    for (const std::string& problem : gathered->problems)
        console.error(problem);
    // An incomplete gathering is no reason to stop: the files that were found are still added, and
    // the exit code reports the rest.
    if (!gathered->complete)
        status.fail();
    std::vector<Source> sources;
    for (const standin::SourceFile& f : gathered->files) {
        Source s;
        s.host = f.host;
        // With no slash in the name, find_last_of gives npos, and npos + 1 wraps to 0, so substr
        // keeps the whole name. "docs/a.txt" becomes "a.txt" when paths are not stored.
        s.memberPath = r.storePaths ? f.relative : f.relative.substr(f.relative.find_last_of('/') + 1);
        s.mtime = f.st.st_mtime;
        s.size = static_cast<std::uintmax_t>(f.st.st_size);
        // Only the owner's write bit decides; the group and other bits play no part.
        s.readOnly = (f.st.st_mode & S_IWUSR) == 0;
        s.hidden = f.host.filename().string().starts_with(".");
        sources.push_back(std::move(s));
    }
    if (sources.empty()) {
        console.error("no files to add; " + (exists ? paths.shown(*archive) + " was left unchanged"
                                                    : std::string("no archive was made")));
        return standin::kExitFailure;
    }

    // Old members in their places; a replaced one gives its place to the new member.
    std::vector<OutputMember> out;
    // Maps an index in old.members to its index in `out`. It stays valid through the loop below
    // because entries are only overwritten in place or appended, never erased.
    std::vector<std::size_t> slotOfOld(old.members.size());
    for (std::size_t i = 0; i < old.members.size(); ++i) {
        slotOfOld[i] = out.size();
        out.emplace_back(CopiedMember{i});
    }
    std::vector<fs::path> added;
    for (const Source& s : sources) {
        // Case is ignored, so "README.TXT" replaces a stored "readme.txt". The loop does not stop
        // at the first hit: when the archive holds several members of that name, the last one is
        // replaced and the others stay. Directory entries are never replaced.
        std::optional<std::size_t> replaces;
        for (std::size_t i = 0; i < old.members.size(); ++i)
            if (!old.members[i].info.isDirectory && folded(old.members[i].realPath) == folded(s.memberPath))
                replaces = i;
        const std::string shown = dosForm(s.memberPath);
        // With u an equal time counts as not newer, so running it again on untouched files skips
        // them. A file with no member of its name passes this test and is added. A skip is not a
        // failure.
        if (replaces && r.command == 'u' &&
            s.mtime <= static_cast<std::time_t>(old.members[*replaces].info.timestamp)) {
            console.line("Skipping " + shown + ": the archive's copy is not older");
            continue;
        }
        // Checked before the read, so no buffer of that size is allocated. The largest size let
        // through is 4294967295 bytes, the most a 32-bit field can hold.
        if (s.size > 0xFFFFFFFFULL) {
            console.error(paths.shown(s.host) + ": 4 GiB or larger, too large for an .lzh member; not added");
            status.fail();
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> data = readWhole(s.host, s.size, why);
        if (!data) {
            console.error(paths.shown(s.host) + " " + why + "; not added");
            status.fail();
            continue;
        }
        console.part((replaces ? "Replacing " : "Adding ") + shown + " ...");
        const StoredName stored = encodeStoredName(s.memberPath);
        MemberFields f;
        // The stored name is split at its last slash: "docs/a/read.txt" gives the file name
        // "read.txt" and the directory "docs\a", with no separator at its end. A name without a
        // slash leaves the directory empty.
        const auto cut = stored.bytes.find_last_of('/');
        f.fileName = cut == std::string::npos ? stored.bytes : stored.bytes.substr(cut + 1);
        f.directory = cut == std::string::npos ? std::string() : dosForm(stored.bytes.substr(0, cut));
        f.osType = stored.osType;
        // A time before 1970 is negative and would wrap to a date far in the future when made
        // unsigned, so it is stored as 0.
        f.mtime = static_cast<std::uint32_t>(std::max<std::time_t>(s.mtime, 0));
        // DOS attribute bits: 0x20 archive, 0x01 read-only, 0x02 hidden. A read-only file whose
        // name starts with a dot gets 0x23.
        f.dosAttributes = static_cast<std::uint16_t>(0x20 | (s.readOnly ? 0x01 : 0) | (s.hidden ? 0x02 : 0));
        const std::string ext = extensionOf(s.memberPath);
        // The comparison is exact and extensionOf returns upper case without a dot, so the entries
        // of storeExtensions match only in that form.
        const bool store =
            std::find(r.storeExtensions.begin(), r.storeExtensions.end(), ext) != r.storeExtensions.end();
        PackedMember packed;
        try {
            // A std::length_error costs only this file. An old member of the same name keeps its
            // slot as a CopiedMember, since `out` is changed only after packing has succeeded.
            packed = packMember(*data, f, store);
        } catch (const std::length_error& e) {
            console.line(" failed");
            console.error(shown + ": " + e.what() + "; not added");
            status.fail();
            continue;
        }
        std::vector<std::uint8_t> bytes = memberBytes(packed);
        // The packed size as a share of the original, rounded down: 333 of 1000 bytes shows 33%.
        // An empty file is handled apart because the division would be by zero.
        console.line(" " + packed.fields.method + " " +
                     (data->empty()
                          ? std::string("0%")
                          : std::to_string(packed.fields.packedSize * 100ULL / data->size()) + "%"));
        if (replaces)
            out[slotOfOld[*replaces]] = std::move(bytes);
        else
            out.emplace_back(std::move(bytes));
        // Recorded only once the member is in `out`. m deletes exactly the files in this list, so
        // a skipped or failed source must not get here.
        added.push_back(s.host);
    }
    // With an existing archive and nothing added, as when u skips every file, the code goes on:
    // the archive is not rewritten, but s still makes its self-extracting file from it.
    if (added.empty() && !exists) {
        console.error("no file could be added; no archive was made");
        return standin::kExitFailure;
    }
    if (!added.empty()) {
        // `old` must go along with `out`, since each CopiedMember is only an index into its
        // members.
        if (!writeArchive(*archive, *archive, old, out, why)) {
            console.error(paths.shown(*archive) + ": " + why + "; " +
                          (exists ? "the archive was left unchanged" : "no archive was made"));
            return standin::kExitFailure;
        }
        console.line(std::to_string(added.size()) + " file(s) stored in " + paths.shown(*archive));
    }
    // A failed writeArchive has returned above, so no source is removed unless its member is in
    // the finished archive. A source that cannot be removed is reported and fails the command, but
    // the archive stays.
    if (r.command == 'm') {
        for (const std::string& e : standin::removeMovedSources(added)) {
            console.error(e);
            status.fail();
        }
    }
    if (r.command == 's') {
        // Works from the archive on disk, so it has to come after writeArchive.
        const int rc = makeSelfExtractingFile(*archive, paths, console, stubPath);
        if (rc != standin::kExitOk)
            status.fail(rc);
    }
    return status.code;
}

} // namespace lha
