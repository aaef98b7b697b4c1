// Fuzzes the unpacking of an ARJ archive of any bytes into a directory, as REARJ (and RCVT for ARJ
// sources) and ARJ.EXE x do it: the archive is expanded into a target inside a directory of this run's
// own (made with mkdtemp), and nothing may appear beside the target. The first byte chooses paths kept or
// not and a password for garbled members.
#include "tools/arj/arj_extract.h"
#include "tools/arj/arj_format.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A directory of this run's own, removed when the run ends.
std::filesystem::path gDir;

void removeDir() {
    std::error_code ec;
    std::filesystem::remove_all(gDir, ec);
}

const std::filesystem::path& runDir() {
    if (gDir.empty()) {
        std::string t = (std::filesystem::temp_directory_path() / "arj-unpack-fuzz-XXXXXX").string();
        if (::mkdtemp(t.data()) == nullptr)
            std::abort();
        gDir = t;
        std::atexit(removeDir);
    }
    return gDir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const arj::MemorySource src({data + 1, size - 1});
    const arj::ArchiveRead read = arj::readArchive(src);
    if (!read.archive)
        return 0;
    for (const arj::Entry& e : read.archive->members)
        if (e.header.originalSize > (4u << 20))
            return 0; // keeps each run short; the decoder fuzzer covers large claims
    const fs::path target = runDir() / "target";
    std::error_code ec;
    fs::remove_all(target, ec);
    std::string why;
    auto t = standin::ExtractTarget::open(target, true, why);
    if (!t)
        std::abort();
    arj::ExtractOptions options;
    options.withPaths = (data[0] & 1) != 0;
    options.overwrite = arj::Overwrite::Always;
    if (data[0] & 2)
        options.password = "clave";
    std::ostringstream out, err;
    standin::Console console("fuzz", out, err, standin::ConsoleText::Host);
    arj::extractAll(src, *read.archive, &*t, options, console);
    // Nothing beside the target, and no control character reached the console.
    for (const auto& entry : fs::directory_iterator(runDir()))
        if (entry.path() != target)
            __builtin_trap();
    for (const char ch : out.str() + err.str())
        if (ch == '\x1b')
            __builtin_trap();
    return 0;
}
