/*
 * Builds the list of named members the codec tests run on, first from files on disk, then from one
 * generator with a fixed seed. The made members share that generator, so an added or moved draw
 * changes the contents of the random ones after it.
 */
#include "test_corpus.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace codectest {
namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

// Tests take the first two members by position and find "random" by name, so new members belong
// after those two.
std::vector<Member> corpus() {
    const std::filesystem::path top = CODEC_TEST_SOURCE_DIR;
    std::vector<Member> out;
    out.push_back({"README", readFile(top / "README.md")});
    Member sources{"sources", {}};
    for (const char* f :
         {"vexformat/decoders/lzw_rle_decoder.cpp", "vexformat/decoders/window_tree_decoder.cpp",
          "vexformat/encoders/lzw_rle_encoder.cpp", "vexformat/encoders/window_tree_encoder.cpp"}) {
        const auto bytes = readFile(top / f);
        sources.data.insert(sources.data.end(), bytes.begin(), bytes.end());
    }
    out.push_back(sources);
    if (std::filesystem::exists("/usr/share/dict/words")) {
        auto words = readFile("/usr/share/dict/words");
        // The minimum keeps resize from padding a shorter list with zeros.
        words.resize(std::min<std::size_t>(words.size(), 400000));
        out.push_back({"dictionary", words});
    }

    std::mt19937 rng(2024);
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    out.push_back({"empty", {}});
    out.push_back({"one byte", {0x90}});
    out.push_back({"zeros", std::vector<std::uint8_t>(100000, 0)});
    out.push_back({"spaces", std::vector<std::uint8_t>(20000, ' ')});
    Member random{"random", {}};
    for (int i = 0; i < 40000; ++i) {
        random.data.push_back(byte());
    }
    out.push_back(random);
    Member runs{"runs and escapes", {}};
    for (int i = 0; i < 3000; ++i) {
        const std::uint8_t b = rng() % 3 == 0 ? 0x90 : byte();
        // Lengths are 1 to 6, or up to 700 for about one run in eight.
        runs.data.insert(runs.data.end(), 1 + rng() % (rng() % 8 == 0 ? 700 : 6), b);
    }
    out.push_back(runs);
    Member small{"four letters", {}};
    for (int i = 0; i < 300000; ++i) {
        small.data.push_back(static_cast<std::uint8_t>("acgt"[rng() % 4]));
    }
    out.push_back(small);
    Member repeated{"repeated block", {}};
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 1500; ++i) {
        block.push_back(byte());
    }
    // The block's own bytes are random, so the redundancy lies in repeats 1500 bytes apart, 150000
    // bytes in all.
    for (int i = 0; i < 100; ++i) {
        repeated.data.insert(repeated.data.end(), block.begin(), block.end());
    }
    out.push_back(repeated);
    return out;
}

} // namespace codectest
