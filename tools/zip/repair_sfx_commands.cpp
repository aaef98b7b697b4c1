// PKZIPFIX (a repaired copy PKFIXED.ZIP beside a damaged archive) and ZIP2EXE (a self-extracting
// program from an archive).
//
// Repair: libzip cannot open an archive whose directory at the end is missing or damaged, which is what a
// cut-short download or copy leaves; Info-ZIP's "zip -FF" scans the local headers and rebuilds the
// directory, so it recovers more. Its result may still hold a member whose data was cut, so every member
// is then read back through libzip and those that fail their CRC are dropped.
//
// Self-extracting program: our own static stub (zip-sfx-stub, beside ZIP2EXE) with the archive appended,
// its offset field patched and the archive's offsets fixed with "zip -A", so the program runs on this
// system and expands the archive with no zip tools installed.
#include "sfx/self_extracting.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/host_program.h"
#include "tools/zip/sfx/zip_sfx_signature.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_directory.h"
#include "tools/zip/zip_listing.h"
#include "tools/zip/zip_paths.h"
#include "tools/zip/zip_repair.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace ziptool {

namespace {

std::optional<std::string> readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return s;
}

const char* const kZipfixVersion = "PKZIPFIX (Quillbox) 1.0";
const char* const kZip2exeVersion = "ZIP2EXE (Quillbox) 1.0";

// The one archive argument of PKZIPFIX and ZIP2EXE.
std::optional<fs::path> onlyArchive(const std::vector<std::string>& args,
                                    const std::vector<std::string>& usage, std::string_view version,
                                    const standin::Paths& paths, standin::Console& console, int& rc) {
    standin::ParseSpec spec;
    spec.exclusionSwitch = false;
    spec.listMarkers.clear();
    spec.slashStartsSwitch = paths.inDos();
    const auto parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line) {
        rc = standin::refuseCommandLine(parsed.error, usage, console);
        return std::nullopt;
    }
    if (standin::answerHelpOrVersion(*parsed.line, usage, version, console)) {
        rc = standin::kExitOk;
        return std::nullopt;
    }
    if (parsed.line->words.size() != 1) {
        rc = standin::refuseCommandLine("name exactly one zipfile", usage, console);
        return std::nullopt;
    }
    std::string why;
    auto archive = archiveForReading(paths, parsed.line->words.front(), why);
    if (!archive) {
        console.error(why);
        rc = standin::kExitFailure;
    }
    return archive;
}

} // namespace

// The raw names whose local headers in a (damaged) archive carry the UTF-8 flag, found by scanning the
// file for local header signatures: the directory may be gone.
std::set<std::string> utf8MarkedNames(const fs::path& archive) {
    std::set<std::string> out;
    std::ifstream in(archive, std::ios::binary);
    constexpr std::size_t kChunk = 1 << 20;
    constexpr std::size_t kHeader = 30;
    std::string window; // the chunk and the bytes of the last header that may run into the next one
    std::vector<char> buf(kChunk);
    std::size_t keep = 0;
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        window.erase(0, window.size() - keep);
        window.append(buf.data(), got);
        keep = 0;
        for (std::size_t at = window.find("PK\x03\x04"); at != std::string::npos;
             at = window.find("PK\x03\x04", at + 1)) {
            const std::size_t nameSize = at + kHeader <= window.size() ? le16(window, at + 26) : 0;
            if (at + kHeader + nameSize > window.size()) {
                keep = window.size() - at; // read on: the header runs past this chunk
                break;
            }
            if (le16(window, at + 6) & 0x0800)
                out.insert(window.substr(at + kHeader, nameSize));
        }
        if (keep == 0)
            keep = std::min<std::size_t>(window.size(), 3); // a signature cut by the chunk's end
    }
    return out;
}

// Info-ZIP's zip -FF writes the rebuilt headers without the UTF-8 flag: it is set again on every member
// whose local header in the damaged archive had it, in the rebuilt file's local and central headers.
bool restoreUtf8Flags(const fs::path& rebuilt, const std::set<std::string>& marked, std::string& why) {
    if (marked.empty())
        return true;
    std::fstream f(rebuilt, std::ios::binary | std::ios::in | std::ios::out);
    const auto bytes = readWhole(rebuilt);
    if (!f || !bytes) {
        why = "the rebuilt archive cannot be read";
        return false;
    }
    auto dir = readDirectory(*bytes, why);
    if (!dir)
        return false;
    auto setFlag = [&](std::uint64_t at) {
        if (at + 2 > bytes->size())
            return;
        const std::uint16_t flags = le16(*bytes, static_cast<std::size_t>(at)) | 0x0800;
        const char out[2] = {static_cast<char>(flags & 0xFF), static_cast<char>(flags >> 8)};
        f.seekp(static_cast<std::streamoff>(at));
        f.write(out, 2);
    };
    for (const DirectoryEntry& e : dir->entries) {
        if (!marked.contains(e.rawName) || (e.flags & 0x0800))
            continue;
        setFlag(e.centralAt + 8);
        setFlag(dir->shift + e.localOffset + 6);
    }
    if (!f.flush()) {
        why = "the rebuilt archive cannot be written";
        return false;
    }
    return true;
}

std::vector<std::string> pkzipfixUsage() {
    return {
        "PKZIPFIX  Repair a damaged zip archive  (Quillbox, over Info-ZIP zip -FF and libzip)",
        "",
        "Usage: PKZIPFIX zipfile",
        "Writes PKFIXED.ZIP beside the zipfile with every member whose data is intact; the",
        "damaged zipfile itself is never changed. An existing PKFIXED.ZIP there is replaced.",
    };
}

std::vector<std::string> zip2exeUsage() {
    return {
        "ZIP2EXE  Make a self-extracting program from a zip archive  (Quillbox)",
        "",
        "Usage: ZIP2EXE zipfile",
        "Writes the program beside the zipfile under the same name with the extension .EXE;",
        "run it to expand the archive into the current directory (no zip tools needed);",
        "PROGRAM -? tells its switches (-t test, -o and -n overwrite, -d DIR target).",
    };
}

int runPkzipfix(const std::vector<std::string>& args, const standin::Paths& paths,
                standin::Console& console) {
    int rc = standin::kExitFailure;
    const auto archive = onlyArchive(args, pkzipfixUsage(), kZipfixVersion, paths, console, rc);
    if (!archive)
        return rc;
    const fs::path fixed = archive->parent_path() / "PKFIXED.ZIP";
    const auto zip = findOnPath("zip");
    if (!zip) {
        console.error("Info-ZIP's zip is not installed (Debian package zip); nothing was repaired");
        return standin::kExitFailure;
    }
    std::string why;
    auto work = standin::WorkDirectory::createBeside(fixed, why);
    if (!work) {
        console.error(why + "; nothing was repaired");
        return standin::kExitFailure;
    }
    console.line("Repairing " + paths.shown(*archive));
    const fs::path rebuilt = work->path() / "rebuilt.zip";
    // zip asks whether a damaged archive was a single disk ("y") and, should it look for further
    // pieces, is told to end the archive there ("e").
    const auto zrc =
        runHostProgram({zip->string(), "-FF", archive->string(), "--out", rebuilt.string()}, "y\ne\ne\ne\n");
    std::string flagWhy;
    if (zrc && *zrc == 0 && fs::exists(rebuilt) &&
        !restoreUtf8Flags(rebuilt, utf8MarkedNames(*archive), flagWhy)) {
        console.error(flagWhy + "; no repaired copy was written");
        return standin::kExitFailure;
    }
    auto reader = fs::exists(rebuilt) ? ZipReader::open(rebuilt, why) : nullptr;
    if (!zrc || *zrc != 0 || !reader) {
        console.error("nothing could be recovered from " + paths.shown(*archive) +
                      "; no repaired copy was written");
        return standin::kExitFailure;
    }
    std::vector<std::string> dropped;
    std::vector<std::string> lost;
    std::size_t kept = 0;
    for (const Member& m : reader->members()) {
        if (m.directory) {
            ++kept;
            continue;
        }
        std::string rwhy;
        // An encrypted member cannot be checked without its password; it is kept as it was found.
        const ReadStatus rs = m.encrypted ? ReadStatus::Ok
                                          : reader->read(
                                                m, "", [](const char*, std::size_t) { return true; }, rwhy);
        if (rs == ReadStatus::Ok) {
            console.line("  Recovered: " + m.name);
            ++kept;
        } else {
            console.line("  Lost:      " + m.name + " (" + rwhy + ")");
            dropped.push_back(m.rawName);
            lost.push_back(m.name);
        }
    }
    reader.reset();
    if (kept == 0) {
        console.error("no member of " + paths.shown(*archive) + " is intact; no repaired copy was written");
        return standin::kExitFailure;
    }
    if (!dropped.empty() && !writeArchive(rebuilt, {}, dropped, WriteOptions{}, {}, why)) {
        console.error(why + "; no repaired copy was written");
        return standin::kExitFailure;
    }
    if (!work->commitFile("rebuilt.zip", why)) {
        console.error(paths.shown(fixed) + ": " + why);
        return standin::kExitFailure;
    }
    console.line("The repaired copy is " + paths.shown(fixed) + " (" + std::to_string(kept) +
                 " members kept, " + std::to_string(lost.size()) + " lost); " + paths.shown(*archive) +
                 " was not changed.");
    if (!lost.empty()) {
        // The copy is written, but the repair did not give back every member.
        console.error(std::to_string(lost.size()) + " damaged member" +
                      (lost.size() == 1 ? " was" : "s were") + " left out of " + paths.shown(fixed));
        return standin::kExitFailure;
    }
    return standin::kExitOk;
}

int runZip2exe(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console) {
    int rc = standin::kExitFailure;
    const auto archive = onlyArchive(args, zip2exeUsage(), kZip2exeVersion, paths, console, rc);
    if (!archive)
        return rc;
    std::string why;
    const auto reader = ZipReader::open(*archive, why);
    if (!reader) {
        console.error(paths.shown(*archive) + ": " + why);
        return standin::kExitFailure;
    }
    // The program reads stored and deflated members and asks for no password: an archive with other
    // members would give a program that cannot extract them, so it is refused before anything is written.
    for (const Member& m : reader->members()) {
        if (m.encrypted) {
            console.error(paths.shown(*archive) +
                          " has encrypted members and the self-extracting program cannot decrypt them; "
                          "extract it with PKUNZIP and the password instead; nothing was made");
            return standin::kExitFailure;
        }
        if (!m.directory && m.method != 0 && m.method != 8) {
            console.error(paths.shown(*archive) + ": " + m.name + " is compressed with " +
                          methodName(m.method) +
                          ", which the self-extracting program cannot read (it reads stored and deflated "
                          "members); extract it with PKUNZIP instead; nothing was made");
            return standin::kExitFailure;
        }
    }
    const std::string ext = archive->extension().string();
    const bool upper = !ext.empty() && ext == dos::upper(ext);
    fs::path program = *archive;
    program.replace_extension(upper ? ".EXE" : ".exe");
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    const fs::path stub = self.parent_path() / "zip-sfx-stub";
    const auto stubBytes = ec ? std::nullopt : readWhole(stub);
    const auto zip = findOnPath("zip");
    if (!stubBytes || !zip) {
        console.error(!stubBytes ? "the self-extractor stub (zip-sfx-stub) is not installed beside ZIP2EXE; "
                                   "nothing was made"
                                 : "Info-ZIP's zip (package zip) is needed; nothing was made");
        return standin::kExitFailure;
    }
    std::vector<std::uint8_t> image(stubBytes->begin(), stubBytes->end());
    if (!sfx::patchOffsetField(image, kSfxSignature, static_cast<std::uint32_t>(image.size()))) {
        console.error("the self-extractor stub " + stub.string() +
                      " carries no offset field; nothing was made");
        return standin::kExitFailure;
    }
    // A file of that name is replaced only when it is a self-extracting program this command made (its
    // first stub-length bytes carry the stub's field), so a user can rebuild it; a user's own program,
    // a foreign self-extractor or any other file of that name is never destroyed.
    if (fs::exists(program, ec) || fs::is_symlink(program, ec)) {
        std::vector<std::uint8_t> head;
        if (!fs::is_symlink(program, ec)) {
            std::ifstream in(program, std::ios::binary);
            head.resize(image.size());
            in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
        }
        if (sfx::findOffsetField(head, kSfxSignature) < 0) {
            console.error(
                paths.shown(program) +
                " exists and is not a self-extracting program made by ZIP2EXE; it was left unchanged "
                "and no self-extracting program was made");
            return standin::kExitFailure;
        }
    }
    const auto archiveBytes = readWhole(*archive);
    if (!archiveBytes) {
        console.error(paths.shown(*archive) + " cannot be read; nothing was made");
        return standin::kExitFailure;
    }
    auto work = standin::WorkDirectory::createBeside(*archive, why);
    if (!work) {
        console.error(why + "; nothing was made");
        return standin::kExitFailure;
    }
    const fs::path joined = work->path() / "sfx.exe";
    {
        std::ofstream out(joined, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out << *archiveBytes;
        if (!out.flush()) {
            console.error("the work file cannot be written; nothing was made");
            return standin::kExitFailure;
        }
    }
    // The archive's offsets count from its own start; "zip -A" makes them count from the program's, so
    // the program is also a zip archive every zip tool opens.
    const auto zrc = runHostProgram({zip->string(), "-A", joined.string()}, "");
    if (!zrc || *zrc != 0) {
        console.error("zip -A could not fix the offsets of the program; nothing was made");
        return standin::kExitFailure;
    }
    if (!work->commitFile("sfx.exe", why, true, program.filename().string())) {
        console.error(paths.shown(program) + ": " + why);
        return standin::kExitFailure;
    }
    // A program: executable by whoever may read it.
    const fs::perms p = fs::status(program, ec).permissions();
    fs::perms exec = fs::perms::none;
    if ((p & fs::perms::owner_read) != fs::perms::none)
        exec |= fs::perms::owner_exec;
    if ((p & fs::perms::group_read) != fs::perms::none)
        exec |= fs::perms::group_exec;
    if ((p & fs::perms::others_read) != fs::perms::none)
        exec |= fs::perms::others_exec;
    fs::permissions(program, exec, fs::perm_options::add, ec);
    if (ec) {
        console.error(paths.shown(program) + ": cannot be made executable (" + ec.message() + ")");
        return standin::kExitFailure;
    }
    console.line("Self-extracting program " + paths.shown(program) + " made from " + paths.shown(*archive));
    return standin::kExitOk;
}

} // namespace ziptool
