// zip-sfx-stub: the program part of a self-extracting zip archive (ZIP2EXE's). It finds the archive
// appended to its own image through its offset field and extracts it (tools/zip/sfx/zip_sfx_extract.h).
// It is linked statically and holds no zip library, so it runs where no zip tools are installed.
#include "tools/zip/sfx/zip_sfx_extract.h"
#include "tools/zip/sfx/zip_sfx_signature.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

// Volatile so the offset is read from the patched image instead of the built-in 0.
[[gnu::used]] volatile ziptool::SfxField gSfxField = ziptool::unpatchedSfxField();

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
    standin::Console console("sfx", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-?" || a == "/?" || a == "-h") {
            console.lines(ziptool::sfxUsage());
            return standin::kExitOk;
        }
    std::string why;
    const auto request = ziptool::parseSfxArguments(args, why);
    if (!request)
        return standin::refuseCommandLine(why, ziptool::sfxUsage(), console);
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            console.error(std::string("this program cannot read itself: ") + std::strerror(errno));
            return standin::kExitFailure;
        }
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::uint32_t start = archiveStart();
        if (start == 0 || start >= size) {
            console.error("no archive is appended to this program");
            return standin::kExitFailure;
        }
        const ziptool::ReadAt read = [fd](std::uint64_t offset, std::size_t n, std::string& out) {
            out.resize(n);
            std::size_t done = 0;
            while (done < n) {
                const ssize_t got =
                    ::pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                done += static_cast<std::size_t>(got);
            }
            return true;
        };
        return ziptool::extractAppended(read, size, st.st_mtime, *request, paths, console, 0);
    } catch (const std::exception& e) {
        console.error(e.what());
        return standin::kExitFailure;
    }
}
