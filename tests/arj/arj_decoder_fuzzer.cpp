// Fuzzes the archive walk and the method decoders: the input is either a whole archive (first byte even)
// or, behind a method byte and a 24-bit size claim, the compressed data of one member. Claims go up to
// 16 MiB, past the decoder's 1 MiB output room, where a claim larger than the data once ran on; output
// never passes the claim nor what the packed bytes can give.
#include "tools/arj/arj_decoder.h"
#include "tools/arj/arj_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    std::uint64_t produced = 0;
    const arj::Sink sink = [&](const std::uint8_t*, std::size_t n) {
        produced += n;
        return true;
    };
    arj::Decoder decoder;
    if ((data[0] & 1) == 0) {
        const arj::MemorySource src({data + 1, size - 1});
        const arj::ArchiveRead read = arj::readArchive(src);
        if (!read.archive)
            return 0;
        for (const arj::Entry& e : read.archive->members) {
            if (e.header.originalSize > (16u << 20))
                continue;
            produced = 0;
            decoder.decode(src, e, sink);
            if (produced > e.header.originalSize)
                __builtin_trap();
        }
        return 0;
    }
    const std::uint8_t method = static_cast<std::uint8_t>((data[1] % 5));
    const std::uint32_t original = static_cast<std::uint32_t>(data[2] | (data[3] << 8) | (data[4] << 16));
    const auto packed = static_cast<std::uint32_t>(size - 5);
    const arj::MemorySource src({data + 5, size - 5});
    const auto r = decoder.decode(src, 0, packed, original, method, sink);
    const std::uint64_t most = std::min<std::uint64_t>(original, arj::largestExpansion(method, packed));
    if (produced > most || (r.status == arj::DecodeStatus::Ok && produced != original))
        __builtin_trap();
    return 0;
}
