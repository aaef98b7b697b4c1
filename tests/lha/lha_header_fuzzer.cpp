// Fuzzer: any bytes as an .lzh archive. The header walk (member spans, stored names and their decoding)
// and the decoding of every member with its CRC check must neither crash nor read out of bounds, whatever
// sizes the headers claim; a member span we report must lie inside the file.
#include "tools/lha/lha_tool.h"
#include "tools/lha/lzh_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/lha_header_fuzzer." + std::to_string(::getpid()) + ".lzh";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string why;
    // The commands' view: every stored name decoded (code page 850, or UTF-8 for Unix entries).
    if (const auto contents = lha::readContents(path, "", why))
        for (const lha::Member& m : contents->members)
            if (m.realPath.size() > size * 4 + 16)
                std::abort();
    std::unique_ptr<lha::LzhReader> reader = lha::LzhReader::open(path, &why);
    if (!reader)
        return 0;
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
    return 0;
}
