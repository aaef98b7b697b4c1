// PKZIPFIX (a repaired copy PKFIXED.ZIP beside a damaged archive) and ZIP2EXE (a self-extracting
// program from an archive), both over Info-ZIP's programs.
//
// Repair: libzip cannot open an archive whose directory at the end is missing or damaged, which is what a
// cut-short download or copy leaves; Info-ZIP's "zip -FF" scans the local headers and rebuilds the
// directory, so it recovers more. Its result may still hold a member whose data was cut, so every member
// is then read back through libzip and those that fail their CRC are dropped.
//
// Self-extracting program: Debian's unzipsfx with the archive appended, its offsets fixed with "zip -A",
// so the program runs on this system and expands the archive with no zip tools installed.
#include "tools/standin/safe_files.h"
#include "tools/zip/host_program.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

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
        "ZIP2EXE  Make a self-extracting program from a zip archive  (Quillbox, over unzipsfx)",
        "",
        "Usage: ZIP2EXE zipfile",
        "Writes the program beside the zipfile under the same name with the extension .EXE;",
        "run it to expand the archive into the current directory (no zip tools needed).",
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
    // unzipsfx has no decryption: a program made from an encrypted member would skip it and extract
    // nothing, so such an archive is refused before anything is written.
    for (const Member& m : reader->members()) {
        if (m.encrypted) {
            console.error(paths.shown(*archive) +
                          " has encrypted members and the self-extracting program cannot decrypt them; "
                          "extract it with PKUNZIP and the password instead; nothing was made");
            return standin::kExitFailure;
        }
    }
    const std::string ext = archive->extension().string();
    const bool upper = !ext.empty() && ext == dos::upper(ext);
    fs::path program = *archive;
    program.replace_extension(upper ? ".EXE" : ".exe");
    // A file of that name is replaced only when it is a self-extracting program this command made (an
    // ELF program, unzipsfx, with a zip archive behind it), so a user can rebuild it; a user's own
    // program or file of that name is never destroyed.
    std::error_code existsEc;
    if (fs::exists(program, existsEc) || fs::is_symlink(program, existsEc)) {
        std::string notZip;
        const auto head = fs::is_symlink(program, existsEc) ? std::nullopt : readWhole(program);
        const bool ownProgram = head && head->size() >= 4 &&
                                head->compare(0, 4,
                                              "\x7f"
                                              "ELF") == 0 &&
                                ZipReader::open(program, notZip) != nullptr;
        if (!ownProgram) {
            console.error(
                paths.shown(program) +
                " exists and is not a self-extracting program made by ZIP2EXE; it was left unchanged "
                "and no self-extracting program was made");
            return standin::kExitFailure;
        }
    }
    const char* stubEnv = std::getenv("QUILLBOX_UNZIPSFX");
    const auto stub = stubEnv ? std::optional<fs::path>(stubEnv) : findOnPath("unzipsfx");
    const auto zip = findOnPath("zip");
    if (!stub || !zip) {
        console.error("Debian's unzipsfx and zip (packages unzip and zip) are needed; nothing was made");
        return standin::kExitFailure;
    }
    const auto stubBytes = readWhole(*stub);
    const auto archiveBytes = readWhole(*archive);
    if (!stubBytes || !archiveBytes) {
        console.error("the extractor " + stub->string() + " or the archive cannot be read; nothing was made");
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
        out << *stubBytes << *archiveBytes;
        if (!out.flush()) {
            console.error("the work file cannot be written; nothing was made");
            return standin::kExitFailure;
        }
    }
    // The archive's offsets count from its own start; "zip -A" makes them count from the program's.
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
    std::error_code ec;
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
