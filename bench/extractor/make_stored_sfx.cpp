// Writes a self-extracting file whose stored members hold the given number of megabytes, and the same
// bytes as one plain file, for timing the extractor against a plain copy of them. A member can hold at
// most 30,081,023 bytes (the largest size a valid header gives), so the bytes are cut into members of
// 25 MB.
//   vex_bench_make_sfx <stub> <sfx out> <data out> <megabytes>
#include "sfx/vex_self_extracting.h"
#include "vexformat/archive/archive_format.h"
#include "vexformat/archive/crc16.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s STUB SFX DATA MEGABYTES\n", argv[0]);
        return 2;
    }
    const std::size_t size = std::strtoull(argv[4], nullptr, 10) * 1000 * 1000;
    std::vector<std::uint8_t> data(size);
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t v = rng();
        for (int k = 0; k < 8; ++k)
            data[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    }

    constexpr std::size_t kMemberSize = 25 * 1000 * 1000;
    std::vector<std::uint8_t> archive;
    for (std::size_t at = 0, n = 1; at < size; at += kMemberSize, ++n) {
        const std::size_t length = std::min(kMemberSize, size - at);
        vex::EntryHeader h;
        h.method = vex::kMethodStored;
        vex::setEntryName(h, "DATA" + std::to_string(n) + ".BIN");
        h.packedSize = static_cast<std::uint32_t>(length);
        h.size = static_cast<std::uint32_t>(length);
        h.crc = vex::crc16Update(data.data() + at, length, 0);
        h.date = vex::dosDate(2024, 1, 1);
        const auto header = vex::serializeEntryHeader(h);
        archive.insert(archive.end(), header.begin(), header.end());
        archive.insert(archive.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    archive.insert(archive.end(), vex::kEndMarkerBytes.begin(), vex::kEndMarkerBytes.end());
    archive.insert(archive.end(), vex::kExtTerminatorBytes.begin(), vex::kExtTerminatorBytes.end());

    std::string error;
    if (!vex::makeSelfExtracting(argv[1], archive, argv[2], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
