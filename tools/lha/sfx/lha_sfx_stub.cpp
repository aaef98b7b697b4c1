// qb-lha-sfx: the program part of a self-extracting .lzh file. It finds the archive appended to its own
// image through its offset field and extracts every member, with its directories, into the current
// directory or the one named, asking before it replaces a file unless -c1 is given. It links liblhasa
// statically, so it needs no LHA program on the machine.
#include "tools/lha/lha_tool.h"
#include "tools/lha/sfx/lha_sfx_signature.h"

#include <iostream>

// Volatile so the offset is read from the patched image instead of the built-in 0.
[[gnu::used]] volatile lha::SfxField gSfxField = lha::unpatchedSfxField();

namespace {

std::uint32_t archiveStart() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(gSfxField.archiveStart[i]) << (8 * i);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    standin::Console console("lha-sfx", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> usage = {
        "Self-extracting LHA archive",
        "Usage: PROGRAM [-c1] [target\\]",
        "  Extracts every file, with its directories, into the target (default: the current directory).",
        "  -c1  overwrite existing files without asking",
    };
    lha::Request r;
    r.command = 'x';
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-?" || a == "/?") {
            console.lines(usage);
            return standin::kExitOk;
        }
        if (a == "-c1" || a == "/c1" || a == "-C1" || a == "/C1")
            r.overwrite = true;
        else if (r.target.empty() && !a.empty() && a[0] != '-')
            r.target = a;
        else
            return standin::refuseCommandLine("unexpected argument " + a, usage, console);
    }
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
        if (ec) {
            console.error(ec.message());
            return standin::kExitFailure;
        }
        const std::uint32_t start = archiveStart();
        if (start == 0 || start >= std::filesystem::file_size(self, ec)) {
            console.error("no archive is appended to this program");
            return standin::kExitFailure;
        }
        r.archiveHost = self;
        r.archiveStart = start;
        return lha::extractArchive(r, paths, console);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
