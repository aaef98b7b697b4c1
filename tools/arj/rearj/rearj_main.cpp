// REARJ.EXE (host name rearj): converts .arj, .lzh, .vex, .rar and .zip archives into .arj archives of the
// same name beside them.
//
// The source is unpacked into a work directory beside it by the reader of its own format, chosen by its
// extension and never guessed from its bytes (an .lzh may well hold a stored .zip): .arj by our own ARJ
// reader, .zip, .lzh, .rar and .vex by the stand-ins PKUNZIP.EXE, LHA.EXE, RAR.EXE and VEX.EXE that
// Quillbox puts beside REARJ, so every check they make on hostile archives holds here too. ARJ.EXE packs
// the work directory into a new archive, which takes the source's place only when it holds the same
// files: every name, size and CRC-32 of the unpacked tree, and its data tests sound.
#include "tools/arj/adapter/arj_commands.h"
#include "tools/arj/adapter/arj_program.h"
#include "tools/arj/arj_extract.h"
#include "tools/arj/arj_format.h"
#include "tools/arj/rearj/rearj_config.h"
#include "tools/standin/command_line.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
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

// Each regular file below dir (path relative to it, "/" between directories) with its size and CRC-32.
struct FileFacts {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const FileFacts&) const = default;
};
using Facts = std::map<std::string, FileFacts>;

Facts unpackedFiles(const fs::path& dir) {
    Facts out;
    std::error_code ec;
    std::vector<char> buf(1 << 16);
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!fs::is_regular_file(it->symlink_status(ec)))
            continue;
        FileFacts f;
        std::ifstream in(it->path(), std::ios::binary);
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            f.crc = arj::crc32(f.crc, buf.data(), got);
            f.size += got;
        }
        out[fs::relative(it->path(), dir, ec).generic_string()] = f;
    }
    return out;
}

// The files of the new archive as its headers give them.
Facts packedFiles(const arj::Archive& a) {
    Facts out;
    for (const arj::Entry& e : a.members)
        if (e.header.fileType == arj::FileType::Binary || e.header.fileType == arj::FileType::Text)
            out[arj::hostName(e.header, "850")] = {e.header.originalSize, e.header.crc};
    return out;
}

// The first name (in order) present on one side only or with other contents; "" when both agree.
std::string firstDifference(const Facts& unpacked, const Facts& packed) {
    for (const auto& [name, f] : unpacked) {
        const auto it = packed.find(name);
        if (it == packed.end() || !(it->second == f))
            return name;
    }
    for (const auto& [name, f] : packed)
        if (!unpacked.count(name))
            return name;
    return "";
}

int runQuiet(const arj::ArjRun& run, standin::Console& console, std::string& why) {
    return arj::runArj(
        run, [&](const std::string& line) { console.line("  " + line); }, why);
}

// Unpacks the source into dir with the reader of its format (ext in lower case, with its dot).
bool unpack(const std::string& ext, const fs::path& source, const fs::path& dir,
            const std::vector<fs::path>& dirs, standin::Console& console, std::string& why) {
    if (ext == ".arj") {
        arj::FileSource src(source.string());
        const arj::ArchiveRead read =
            src.ok() ? arj::readArchive(src) : arj::ArchiveRead{std::nullopt, "cannot be read"};
        if (!read.archive) {
            why = "it " + read.error;
            return false;
        }
        auto target = standin::ExtractTarget::open(dir, false, why);
        if (!target)
            return false;
        arj::ExtractOptions options;
        options.overwrite = arj::Overwrite::Never;
        options.lines = arj::LineStyle::Arj;
        const arj::ExtractSummary sum = arj::extractAll(src, *read.archive, &*target, options, console);
        if (sum.failed > 0 || sum.skipped > 0) {
            why = std::to_string(sum.failed + sum.skipped) + " member(s) not extracted";
            return false;
        }
        return true;
    }
    // The stand-in of the format and its command that extracts with directories into a target.
    struct Unpacker {
        const char* ext;
        std::vector<std::string> names; // its DOS name beside REARJ, its host name
        std::vector<std::string> verb;  // the arguments in front of the archive
    };
    static const std::vector<Unpacker> kUnpackers = {
        {".zip", {"PKUNZIP.EXE", "pkunzip"}, {"-d"}},
        {".lzh", {"LHA.EXE", "qb-lha"}, {"x"}},
        {".rar", {"RAR.EXE", "qb-rar"}, {"x"}},
        {".vex", {"VEX.EXE", "vex"}, {"e", "/path"}},
    };
    const auto u =
        std::find_if(kUnpackers.begin(), kUnpackers.end(), [&](const Unpacker& k) { return ext == k.ext; });
    if (u == kUnpackers.end()) {
        why = "no reader for " + ext;
        return false;
    }
    const auto program = findIn(dirs, u->names);
    if (!program) {
        why = u->names.front() + " is not in REARJ's directory";
        return false;
    }
    arj::ArjRun run;
    run.hostPaths = true;
    run.cwd = dir;
    run.program = *program;
    run.args = u->verb;
    run.args.push_back(source.string());
    run.args.push_back(dir.string() + "/");
    const int code = runQuiet(run, console, why);
    if (code != 0 && why.empty())
        why = u->names.front() + " ended with code " + std::to_string(code);
    return code == 0;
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
        console.error(arj::workDirectoryFailure(source.parent_path(), why, paths) + "; nothing converted");
        return standin::kExitFailure;
    }
    const fs::path work = workDir->path();
    const fs::path files = work / "files";
    fs::create_directory(files, ec);

    console.line("Unpacking " + arg);
    if (!unpack(ext, source, files, dirs, console, why)) {
        console.error(arg + " could not be unpacked (" + why + "); nothing converted");
        return standin::kExitFailure;
    }
    const Facts before = unpackedFiles(files);

    const auto packer = findIn(dirs, {"ARJ.EXE", "qb-arj"});
    if (!packer) {
        console.error("ARJ.EXE is not in REARJ's directory; nothing converted");
        return standin::kExitFailure;
    }
    const fs::path packed = work / "new.arj";
    console.line("Packing " + paths.shown(target));
    if (!before.empty()) {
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
    // The check: the new archive tests sound with our own reader and holds exactly the unpacked files.
    arj::FileSource src(packed.string());
    const arj::ArchiveRead read = arj::readArchive(src);
    if (!read.archive) {
        console.error("the new archive " + read.error + "; nothing converted");
        return standin::kExitFailure;
    }
    arj::ExtractOptions testing;
    testing.testOnly = true;
    testing.lines = arj::LineStyle::Arj;
    if (arj::extractAll(src, *read.archive, nullptr, testing, console).failed > 0) {
        console.error("the new archive did not test sound; nothing converted");
        return standin::kExitFailure;
    }
    const Facts after = packedFiles(*read.archive);
    if (const std::string diff = firstDifference(before, after); !diff.empty()) {
        console.error("the new archive does not hold what " + arg + " holds (" + diff +
                      " differs); nothing converted");
        return standin::kExitFailure;
    }
    if (::rename(packed.c_str(), target.c_str()) != 0) {
        console.error("cannot put " + paths.shown(target) + " in place: " + std::strerror(errno));
        return standin::kExitFailure;
    }
    console.line(arg + " converted into " + paths.shown(target) + " (" + std::to_string(after.size()) +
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
