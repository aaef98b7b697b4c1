// The program ZIP2EXE makes, testing the archive appended to it: our directory walk, the local headers,
// stored and deflated data through zlib and every size and CRC check, over a hostile archive. The test
// writes nothing, so the fuzzer runs the whole reading path without touching a disk.
#include "tools/zip/sfx/zip_sfx_extract.h"

#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    const ziptool::ReadAt read = [image](std::uint64_t offset, std::size_t n, std::string& out) {
        if (offset > image.size() || n > image.size() - offset)
            return false;
        out.assign(image.substr(static_cast<std::size_t>(offset), n));
        return true;
    };
    std::ostringstream out, err;
    standin::Console console("sfx", out, err, standin::ConsoleText::Host);
    ziptool::SfxRequest request;
    request.test = true;
    (void)ziptool::extractAppended(read, size, 0, request, standin::Paths::host(), console, -1);
    return 0;
}
