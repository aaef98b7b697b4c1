// REARJ.EXE (host name rearj): converts .arj, .lzh, .vex, .rar and .zip archives into .arj archives of the
// same name beside them.
//
// The source is unpacked into a work directory beside it: .zip, .rar and .lzh by libarchive, .arj by
// Debian's arj, .vex by the Vex archiver (VEX.EXE in this program's directory, where Quillbox puts it, or
// the vex program beside this one). ARJ.EXE packs the work directory into a new archive, which is tested
// and compared with what was unpacked (number of files and bytes) before it takes its place.
#include "tools/arj/adapter/arj_program.h"
#include "tools/arj/arj_format.h"
#include "tools/arj/rearj/rearj_config.h"
#include "tools/standin/command_line.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/standin/safe_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kUsage = {
    "Usage: REARJ <archive>...",
    "  Converts .arj, .lzh, .vex, .rar and .zip archives into .arj archives of the same name.",
    "  What to do with the source, the switches of the new archive and the code page of DOS names are",
    "  read from REARJ.CFG in this program's directory.",
};

// The directories where this program looks for its configuration and the programs it runs: the
// directory it was started from (in the DOS world C:\QUILLBOX\PROGRAMAS), then the directory of its own
// file.
std::vector<fs::path> ownDirectories(const char* argv0) {
    std::vector<fs::path> dirs;
    std::error_code ec;
    if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr)
        dirs.push_back(fs::absolute(fs::path(argv0), ec).parent_path());
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        dirs.push_back(self.parent_path());
    return dirs;
}

// A file of one of the names (compared without regard to case) in one of the directories.
std::optional<fs::path> findIn(const std::vector<fs::path>& dirs, const std::vector<std::string>& names) {
    for (const fs::path& d : dirs) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(d, ec)) {
            const std::string n = entry.path().filename().string();
            for (const std::string& want : names)
                if (strcasecmp(n.c_str(), want.c_str()) == 0 && fs::is_regular_file(entry.path(), ec))
                    return entry.path();
        }
    }
    return std::nullopt;
}

struct Tally {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};

// Counts the regular files below dir (the unpackers leave links and special files out).
Tally tally(const fs::path& dir) {
    Tally t;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto st = it->symlink_status(ec);
        if (fs::is_regular_file(st)) {
            ++t.files;
            t.bytes += fs::file_size(it->path(), ec);
        }
    }
    return t;
}

// Unpacks a zip, rar or lzh archive into dir with libarchive; no path leaves dir.
bool unpackWithLibarchive(const fs::path& archive, const fs::path& dir, std::string& why) {
    struct archive* in = archive_read_new();
    archive_read_support_format_zip(in);
    archive_read_support_format_rar(in);
    archive_read_support_format_rar5(in);
    archive_read_support_format_lha(in);
    archive_read_support_filter_all(in);
    struct archive* out = archive_write_disk_new();
    archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                            ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                            ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    bool ok = archive_read_open_filename(in, archive.c_str(), 64 * 1024) == ARCHIVE_OK;
    if (!ok)
        why = archive_error_string(in) ? archive_error_string(in) : "cannot be opened";
    archive_entry* entry = nullptr;
    while (ok) {
        const int r = archive_read_next_header(in, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            why = archive_error_string(in) ? archive_error_string(in) : "a damaged header";
            ok = false;
            break;
        }
        // The name goes below dir: a leading "/" is dropped (as unzip does), ".." is refused by the writer.
        std::string name = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        while (!name.empty() && (name.front() == '/' || name.front() == '\\'))
            name.erase(0, 1);
        // Links and special files are not carried over.
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR)
            continue;
        archive_entry_set_pathname(entry, (dir / name).c_str());
        if (archive_write_header(out, entry) != ARCHIVE_OK) {
            why = name + ": " + (archive_error_string(out) ? archive_error_string(out) : "cannot be written");
            ok = false;
            break;
        }
        if (type == AE_IFDIR) {
            archive_write_finish_entry(out);
            continue;
        }
        const void* buf = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int d = archive_read_data_block(in, &buf, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d != ARCHIVE_OK) {
                why = name + ": " + (archive_error_string(in) ? archive_error_string(in) : "damaged");
                ok = false;
                break;
            }
            if (archive_write_data_block(out, buf, size, offset) != ARCHIVE_OK) {
                why = name + ": " +
                      (archive_error_string(out) ? archive_error_string(out) : "cannot be written");
                ok = false;
                break;
            }
        }
        if (ok && archive_write_finish_entry(out) != ARCHIVE_OK) {
            why = name + ": cannot be written";
            ok = false;
        }
    }
    archive_read_free(in);
    archive_write_free(out);
    return ok;
}

int runQuiet(const arj::ArjRun& run, standin::Console& console, std::string& why) {
    return arj::runArj(
        run, [&](const std::string& line) { console.line("  " + line); }, why);
}

int convert(const std::string& arg, const standin::Paths& paths, const rearj::Config& cfg,
            const std::vector<fs::path>& dirs, standin::Console& console) {
    std::string why;
    auto found = paths.existing(arg, why);
    if (!found) {
        console.error(why + "; nothing converted");
        return standin::kExitFailure;
    }
    const fs::path source = fs::absolute(*found);
    std::string ext = source.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".arj" && ext != ".lzh" && ext != ".vex" && ext != ".rar" && ext != ".zip") {
        console.error(arg + " is not an .arj, .lzh, .vex, .rar or .zip archive; nothing converted");
        return standin::kExitFailure;
    }
    fs::path target = source;
    target.replace_extension(
        std::isupper(static_cast<unsigned char>(source.extension().string().back())) ? ".ARJ" : ".arj");
    std::error_code ec;
    const bool inPlace = ext == ".arj";
    if (!inPlace && fs::exists(target, ec) && !cfg.overwriteTarget) {
        console.error(paths.shown(target) +
                      " already exists (overwrite_target=no in REARJ.CFG); nothing converted");
        return standin::kExitFailure;
    }

    auto workDir = standin::WorkDirectory::createBeside(source, why);
    if (!workDir) {
        console.error("cannot make a work directory beside " + arg + ": " + why);
        return standin::kExitFailure;
    }
    const fs::path work = workDir->path();
    const fs::path files = work / "files";
    fs::create_directory(files, ec);

    console.line("Unpacking " + arg);
    bool unpacked = false;
    if (ext == ".arj" || ext == ".vex") {
        arj::ArjRun run;
        run.hostPaths = true;
        run.cwd = files;
        if (ext == ".arj") {
            const auto program = arj::findArjProgram();
            if (!program) {
                console.error("Debian's arj is not installed; nothing converted");
                return standin::kExitFailure;
            }
            run.program = *program;
            run.args = {"x", "-y", "-i", source.string(), files.string() + "/"};
        } else {
            const auto vex = findIn(dirs, {"VEX.EXE", "vex"});
            if (!vex) {
                console.error("the Vex archiver (VEX.EXE) is not in REARJ's directory; nothing converted");
                return standin::kExitFailure;
            }
            run.program = *vex;
            run.args = {"e", "/path", source.string(), files.string() + "/"};
        }
        const int code = runQuiet(run, console, why);
        unpacked = code == 0;
        if (!unpacked && why.empty())
            why = "the unpacker ended with code " + std::to_string(code);
    } else {
        unpacked = unpackWithLibarchive(source, files, why);
    }
    if (!unpacked) {
        console.error(arg + " could not be unpacked (" + why + "); nothing converted");
        return standin::kExitFailure;
    }
    const Tally before = tally(files);

    const auto packer = findIn(dirs, {"ARJ.EXE", "qb-arj"});
    if (!packer) {
        console.error("ARJ.EXE is not in REARJ's directory; nothing converted");
        return standin::kExitFailure;
    }
    const fs::path packed = work / "new.arj";
    console.line("Packing " + paths.shown(target));
    if (before.files > 0) {
        arj::ArjRun pack;
        pack.hostPaths = true;
        pack.program = *packer;
        pack.cwd = work;
        pack.args = {"a", packed.string(), "-r", "-e1", "-a"};
        pack.args.insert(pack.args.end(), cfg.arjSwitches.begin(), cfg.arjSwitches.end());
        pack.args.push_back(files.string() + "/");
        if (runQuiet(pack, console, why) != 0) {
            console.error("the new archive could not be made" + (why.empty() ? "" : " (" + why + ")") +
                          "; nothing converted");
            return standin::kExitFailure;
        }
    } else {
        // arj makes no archive without files.
        console.error(arg + " holds no files; nothing converted");
        return standin::kExitFailure;
    }
    // The check: arj tests every member, and the new archive holds what was unpacked.
    arj::ArjRun test;
    test.hostPaths = true;
    test.program = *packer;
    test.cwd = work;
    test.args = {"t", packed.string()};
    if (runQuiet(test, console, why) != 0) {
        console.error("the new archive did not test sound; nothing converted");
        return standin::kExitFailure;
    }
    arj::FileSource src(packed.string());
    const arj::ArchiveRead read = arj::readArchive(src);
    Tally after;
    if (read.archive)
        for (const auto& e : read.archive->members)
            if (e.header.fileType == arj::FileType::Binary || e.header.fileType == arj::FileType::Text) {
                ++after.files;
                after.bytes += e.header.originalSize;
            }
    if (!read.archive || after.files != before.files || after.bytes != before.bytes) {
        console.error("the new archive holds " + std::to_string(after.files) + " files (" +
                      std::to_string(after.bytes) + " bytes) where " + std::to_string(before.files) + " (" +
                      std::to_string(before.bytes) + " bytes) were unpacked; nothing converted");
        return standin::kExitFailure;
    }
    if (::rename(packed.c_str(), target.c_str()) != 0) {
        console.error("cannot put " + paths.shown(target) + " in place: " + std::strerror(errno));
        return standin::kExitFailure;
    }
    console.line(arg + " converted into " + paths.shown(target) + " (" + std::to_string(after.files) +
                 " files)");
    if (cfg.deleteSource && !inPlace) {
        if (!fs::remove(source, ec)) {
            console.error(arg + ": not deleted (" + ec.message() + ")");
            return standin::kExitFailure;
        }
        console.line(arg + " deleted");
    }
    return standin::kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    standin::Console console("REARJ", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    standin::ParseSpec spec;
    spec.listMarkers = "";
    spec.exclusionSwitch = false;
    spec.slashStartsSwitch = false;
    const auto parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, kUsage, console);
    if (standin::answerHelpOrVersion(*parsed.line, kUsage, "REARJ 1.0 (Quillbox), archives to ARJ", console))
        return standin::kExitOk;
    if (parsed.line->words.empty())
        return standin::refuseCommandLine("no archive named", kUsage, console);

    const std::vector<fs::path> dirs = ownDirectories(argv[0]);
    rearj::Config cfg;
    if (const auto cfgPath = findIn(dirs, {"REARJ.CFG"})) {
        std::ifstream in(*cfgPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        auto parsedCfg = rearj::parseConfig(text.str(), why);
        if (!parsedCfg) {
            console.error("REARJ.CFG: " + why + "; nothing converted");
            return standin::kExitFailure;
        }
        cfg = *parsedCfg;
    }
    standin::ExitStatus status;
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        for (const std::string& a : parsed.line->words)
            if (convert(a, paths, cfg, dirs, console) != standin::kExitOk)
                status.fail();
    } catch (const std::exception& e) {
        console.error(std::string(e.what()) + "; nothing converted");
        return standin::kExitFailure;
    }
    return status.code;
}
