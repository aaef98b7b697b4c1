// The ARJ self-extractor: this program with an ARJ archive appended behind its image. Run, it expands
// every member into the current directory (or the directory named), keeping the stored directories.
#include "tools/arj/arj_extract.h"
#include "tools/standin/command_line.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/standin/names.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The offset field; volatile so the compiler reads the patched bytes instead of folding the built-in 0.
// The signature bytes are spelled out here so the image holds them exactly once.
struct OffsetField {
    // Fifteen characters and the NUL fill the array, and byte arrays need no padding, so the
    // offset starts exactly 16 bytes after the signature does.
    char signature[16];
    std::uint8_t offset[4];
};
// Marked used so that the object is kept in the image. An offset of four zero bytes stands for a
// program without an archive.
[[gnu::used]] volatile OffsetField gOffsetField = {
    {'Q', 'B', '-', 'A', 'R', 'J', 'S', 'F', 'X', '-', 'S', 'T', 'A', 'R', 'T', '\0'}, {0, 0, 0, 0}};

// Puts the four bytes together lowest first, whatever the host's byte order: 00 20 01 00 gives
// 0x12000, or 73728.
std::uint32_t archiveOffset() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(gOffsetField.offset[i]) << (8 * i);
    return v;
}

const std::vector<std::string> kUsage = {
    "Usage: <program> [-y | -n] [-e] [-t] [<target directory>\\]",
    "  Expands the ARJ archive carried by this program, keeping its directories.",
    "  -y  overwrite existing files without asking",
    "  -n  never overwrite existing files",
    "  -e  extract every file into the target directory, without the stored paths",
    "  -t  test the archive only (write nothing)",
    "  -c<codepage>  code page of names stored by DOS programs (default 850)",
};

} // namespace

// Settles the command line, the archive, the options and the target in that order, and returns at
// the first failure, so extraction begins only when all of them are good.
int main(int argc, char** argv) {
    standin::Console console("sfx", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    // A word that begins with "/" is a switch only when it is one of ours ("/y", "/c850"); any other
    // ("/home/ana/out/") is the target directory, as VEX251 takes it.
    std::vector<std::string> args;
    std::vector<std::string> targets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool ownSwitch =
            a.size() == 2 || ((a[1] == 'c' || a[1] == 'C') && a.find('/', 1) == std::string::npos);
        // "/y" and "/c850" go on to the parser, while "/code/out" is a target because of its
        // second slash.
        if (a.size() > 1 && a[0] == '/' && !ownSwitch)
            targets.push_back(a);
        else
            args.push_back(a);
    }
    standin::ParseSpec spec;
    // The code page is glued to its letter, as in -c850, so a following word is still read as the
    // target directory.
    spec.switches = {{"y"}, {"n"}, {"e"}, {"t"}, {"c", standin::SwitchArg::Glued}};
    spec.listMarkers = "";
    spec.exclusionSwitch = false;
    const standin::ParseOutcome parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, kUsage, console);
    // A copy, because the parsed line is const and the targets set aside are added to its words.
    standin::CommandLine cl = *parsed.line;
    if (standin::answerHelpOrVersion(cl, kUsage, "ARJ self-extractor 1.0 (Quillbox)", console))
        return standin::kExitOk;
    // Joined only after parsing, since the parser would take their leading "/" for a switch. The
    // count below then covers both kinds of target.
    cl.words.insert(cl.words.end(), targets.begin(), targets.end());
    if (cl.words.size() > 1)
        return standin::refuseCommandLine("more than one target directory given", kUsage, console);

    const std::uint32_t offset = archiveOffset();
    // An appended archive cannot start at 0, where the program's own image begins, so 0 is free to
    // mean none.
    if (offset == 0) {
        console.error("no archive is appended to this program");
        return standin::kExitFailure;
    }
    // Linux links this path to the running executable, so the file is found however the program
    // was started.
    arj::FileSource self("/proc/self/exe");
    if (!self.ok()) {
        console.error("cannot read this program's own file");
        return standin::kExitFailure;
    }
    // The search for the main header starts at the offset, so bytes inside the program that look
    // like a header are not considered.
    const arj::ArchiveRead read = arj::readArchive(self, offset);
    if (!read.archive) {
        console.error("the appended archive " + read.error + "; nothing extracted");
        return standin::kExitFailure;
    }

    arj::ExtractOptions options;
    options.withPaths = !cl.has("e");
    options.testOnly = cl.has("t");
    // -y wins when both switches are given; with neither, the default of ExtractOptions stands.
    if (cl.has("y"))
        options.overwrite = arj::Overwrite::Always;
    else if (cl.has("n"))
        options.overwrite = arj::Overwrite::Never;
    if (auto cp = cl.value("c")) {
        if (!standin::knownCodePage(*cp))
            return standin::refuseCommandLine("unknown code page " + *cp, kUsage, console);
        options.codePage = *cp;
    }

    // Stays empty for -t, and extractAll then gets a null target. Otherwise it must outlive that
    // call, which is handed a pointer into it.
    std::optional<standin::ExtractTarget> target;
    if (!options.testOnly) {
        std::string why;
        std::filesystem::path dir = ".";
        if (!cl.words.empty()) {
            const standin::Paths paths = standin::Paths::fromEnvironment();
            auto resolved = paths.resolve(cl.words[0], why);
            if (!resolved) {
                console.error(why);
                return standin::kExitFailure;
            }
            dir = *resolved;
        }
        target = standin::ExtractTarget::open(dir, true, why);
        if (!target) {
            console.error(why + "; nothing extracted");
            return standin::kExitFailure;
        }
    }
    const arj::ExtractSummary sum =
        arj::extractAll(self, *read.archive, target ? &*target : nullptr, options, console);
    // Only failed members decide the exit code; the summary's skipped count is not looked at here.
    if (sum.failed > 0) {
        console.line(std::to_string(sum.failed) + " member(s) not extracted, " + std::to_string(sum.written) +
                     " extracted");
        return standin::kExitFailure;
    }
    console.line(std::to_string(sum.written) +
                 (options.testOnly ? " file(s) tested sound" : " file(s) extracted"));
    return standin::kExitOk;
}
