// Fuzzer: any bytes as an .lzh archive. The header walk (member spans, stored names and their decoding)
// and the decoding of every member with its CRC check must neither crash nor read out of bounds, whatever
// sizes the headers claim; a member span we report must lie inside the file.
#include "tools/lha/lha_tool.h"
#include "tools/lha/lzh_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input lives in an anonymous memory file, reached by its /proc path: no file of any fixed name
    // is written, so runs side by side never share one.
    const int fd = ::memfd_create("lha_header_fuzzer", 0);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string why;
    // The commands' view: every stored name decoded (code page 850, or UTF-8 for Unix entries).
    if (const auto contents = lha::readContents(path, "", why))
        for (const lha::Member& m : contents->members)
            if (m.realPath.size() > size * 4 + 16)
                std::abort();
    std::unique_ptr<lha::LzhReader> reader = lha::LzhReader::open(path, &why);
    if (!reader) {
        ::close(fd);
        return 0;
    }
    std::size_t members = 0;
    while (std::optional<lha::MemberInfo> m = reader->next()) {
        if (m->copyable && m->offset + m->length > size)
            std::abort();
        std::uint64_t total = 0;
        // Stop early on absurd claimed sizes: the read itself must stay bounded by the input.
        reader->readData([&](std::span<const std::uint8_t> piece) {
            total += piece.size();
            return total <= (std::uint64_t{1} << 24);
        });
        if (++members > 10000)
            break;
    }
    reader.reset();
    ::close(fd);
    return 0;
}
