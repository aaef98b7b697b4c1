// vexcodec MODE IN OUT: encode or decode one member's data, for timing against other command-line coders.
//   encode10 / encode11  write the method's stream of IN (no verification)
//   best                 write the chosen method's stream (first byte: the method number)
//   decode10 / decode11  expand IN through the resumable decoder, in the extractor's pieces: input blocks
//                        of 65,024 bytes, 4,096 bytes of output room per call, output written in 32 KiB
//                        blocks
#include "vexformat/decoders/decoders.h"
#include "vexformat/encoders/codec.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readAll(const char* path) {
    std::vector<std::uint8_t> data;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        return data;
    }
    // Sized once from the file's length where it has one, so the buffer is not grown (and its pages
    // touched) again and again while it is read.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) {
            data.reserve(static_cast<std::size_t>(size));
        }
        std::rewind(f);
    }
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.insert(data.end(), buf, buf + n);
    }
    std::fclose(f);
    return data;
}

int decode(int method, const std::vector<std::uint8_t>& packed, std::FILE* out) {
    constexpr std::size_t kInBlock = 65024, kOutSize = 32768, kRoom = 4096;
    std::vector<std::uint8_t> work(vex::workAreaSize());
    const bool lzw = method == 10;
    (lzw ? vex::resetLzw : vex::resetWindow)(work.data());
    const vex::DecoderCall call = lzw ? vex::decodeLzw : vex::decodeWindow;
    std::vector<std::uint8_t> outBuf(kOutSize);
    std::size_t fill = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t block = std::min(kInBlock, packed.size() - pos);
        const int last = pos + block == packed.size();
        std::size_t offset = 0;
        int done = 0;
        do {
            if (kOutSize - fill <= 500) {
                std::fwrite(outBuf.data(), 1, fill, out);
                fill = 0;
            }
            std::size_t in = block - offset;
            std::size_t room = std::min(kOutSize - fill, kRoom);
            done = call(packed.data() + pos + offset, in, outBuf.data() + fill, room, work.data(), last);
            fill += room;
            offset += in;
        } while (!done && offset < block);
        pos += block;
        if (done || (last && block == 0)) {
            break;
        }
    }
    std::fwrite(outBuf.data(), 1, fill, out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vexcodec encode10|encode11|best|decode10|decode11 IN OUT\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::vector<std::uint8_t> data = readAll(argv[2]);
    std::FILE* out = std::strcmp(argv[3], "-") == 0 ? stdout : std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if (mode == "encode10") {
        bytes = vex::codec::encodeLzw(data);
    } else if (mode == "encode11") {
        bytes = vex::codec::encodeWindow(data);
    } else if (mode == "best") {
        const auto e = vex::codec::encodeMember(data);
        bytes.push_back(e.method);
        bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    } else if (mode == "decode10" || mode == "decode11") {
        return decode(mode == "decode10" ? 10 : 11, data, out);
    } else {
        std::fprintf(stderr, "vexcodec: unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
