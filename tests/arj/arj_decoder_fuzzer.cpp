// Fuzzes the archive walk and the method decoders: the input is either a whole archive (first byte even)
// or, behind a method byte and a 16-bit size, the compressed data of one member.
#include "tools/arj/arj_decoder.h"
#include "tools/arj/arj_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::uint64_t produced = 0;
    const arj::Sink sink = [&](const std::uint8_t*, std::size_t n) {
        produced += n;
        return true;
    };
    if ((data[0] & 1) == 0) {
        const arj::MemorySource src({data + 1, size - 1});
        const arj::ArchiveRead read = arj::readArchive(src);
        if (!read.archive)
            return 0;
        for (const arj::Entry& e : read.archive->members) {
            if (e.header.originalSize > (1u << 20))
                continue;
            produced = 0;
            const auto r = arj::decodeMember(src, e, sink);
            if (produced > e.header.originalSize)
                __builtin_trap();
            (void)r;
        }
        return 0;
    }
    const std::uint8_t method = static_cast<std::uint8_t>((data[1] % 5));
    const std::uint32_t original = static_cast<std::uint32_t>(data[2] | (data[3] << 8)) * 4;
    const arj::MemorySource src({data + 4, size - 4});
    const auto r = arj::decodeMember(src, 0, static_cast<std::uint32_t>(size - 4), original, method, sink);
    if (produced > original || (r.status == arj::DecodeStatus::Ok && produced != original))
        __builtin_trap();
    return 0;
}
