// In-process decoding speed of methods 10 and 11 through the resumable call (4,096 bytes of output room
// per call, as the extractor offers), against a plain copy of the expanded bytes. Set CODEC_BENCH_FILE
// to a file to measure; by default the word list, or this project's sources when it is missing.
#include "vexformat/decoders/decoders.h"
#include "vexformat/encoders/codec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Times the resumable decoders of methods 10 and 11 against a memcpy of the same data. The sample
// is loaded once, on first use, and shared by the three benchmarks. run packs it and allocates the
// buffers before the timed loop; each iteration then resets the work area and expands the whole
// stream through decodeAll. Speeds are counted in expanded bytes, so the three rates compare
// directly.
const std::vector<std::uint8_t>& sample() {
    static const std::vector<std::uint8_t> data = [] {
        const char* env = std::getenv("CODEC_BENCH_FILE");
        std::ifstream f(env ? env : "/usr/share/dict/words", std::ios::binary);
        std::vector<std::uint8_t> d{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        // A missing or empty file, including one named by CODEC_BENCH_FILE, gives 1,048,576 bytes
        // of 'a' instead.
        if (d.empty()) {
            d.assign(1 << 20, 'a');
        }
        return d;
    }();
    return data;
}

void decodeAll(vex::ResetCall reset, vex::DecoderCall call, const std::vector<std::uint8_t>& packed,
               std::vector<std::uint8_t>& work, std::vector<std::uint8_t>& out) {
    reset(work.data());
    std::size_t pos = 0;
    std::size_t fill = 0;
    for (;;) {
        std::size_t in = packed.size() - pos;
        // in and room go in as the bytes available and come back as the bytes used, so they are
        // set afresh for each call and then added to pos and fill.
        std::size_t room = std::min<std::size_t>(4096, out.size() - fill);
        const int done = call(packed.data() + pos, in, out.data() + fill, room, work.data(), 1);
        pos += in;
        fill += room;
        if (done) {
            break;
        }
    }
    benchmark::DoNotOptimize(out.data());
}

void run(benchmark::State& state, int method) {
    const auto& data = sample();
    const std::vector<std::uint8_t> packed =
        method == 10 ? vex::codec::encodeLzw(data) : vex::codec::encodeWindow(data);
    std::vector<std::uint8_t> work(vex::workAreaSize());
    // The spare 4,096 bytes keep room above zero once all data is out: with 10,000 bytes expanded,
    // fill stands at 10,000 of 14,096 and a further call can still report the end.
    std::vector<std::uint8_t> out(data.size() + 4096);
    for (auto _ : state) {
        if (method == 10) {
            decodeAll(vex::resetLzw, vex::decodeLzw, packed, work, out);
        } else {
            decodeAll(vex::resetWindow, vex::decodeWindow, packed, work, out);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["packed"] = static_cast<double>(packed.size());
}

void BM_DecodeMethod10(benchmark::State& state) {
    run(state, 10);
}
void BM_DecodeMethod11(benchmark::State& state) {
    run(state, 11);
}

void BM_PlainCopy(benchmark::State& state) {
    const auto& data = sample();
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_DecodeMethod10);
BENCHMARK(BM_DecodeMethod11);
BENCHMARK(BM_PlainCopy);

} // namespace
