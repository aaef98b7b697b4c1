#include "tools/standin/safe_files.h"
#include "tools/vex/member_codec.h"
#include "tools/vex/parallel_encoder.h"

#include "temp_home.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vextool::ParallelEncoder;
using Kind = ParallelEncoder::Result::Kind;

std::string sampleText(std::size_t n, unsigned seed) {
    static const char* const words[] = {"archivo ", "carta ", "datos ", "nombre ", "texto\r\n", "linea "};
    std::string s;
    for (unsigned x = seed; s.size() < n; x = x * 1103515245u + 12345u)
        s += words[(x >> 16) % 6];
    s.resize(n);
    return s;
}

std::string noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (unsigned x = seed; char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// What the writer would get without workers: encodeInMemory on the file, opened here.
std::optional<vextool::EncodedInMemory> direct(const fs::path& p, int forced, std::string& why) {
    standin::UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        why = "cannot be read";
        return std::nullopt;
    }
    return vextool::encodeInMemory(fd.get(), forced, why);
}

// Many files (text that each method wins on, noise that is stored, empty), a missing file in the middle
// and one past the in-memory limit: every result, taken in order through a window smaller than the job
// list, is what encoding the file directly gives, whatever the method forced.
TEST(VexParallelEncoder, ResultsInOrderAreThoseOfEncodingEachFileDirectly) {
    qbtest::TempHome home;
    std::vector<ParallelEncoder::Job> jobs;
    for (unsigned i = 0; i < 60; ++i) {
        const fs::path p = home.root() / ("f" + std::to_string(i));
        const std::string data = i % 7 == 3    ? noise(3000 + i, i)
                                 : i % 11 == 5 ? std::string{}
                                               : sampleText(100 + 97 * i, i);
        qbtest::writeFile(p, data);
        jobs.push_back({p, data.size()});
    }
    jobs[30] = {home.root() / "missing", 100};
    const fs::path big = home.root() / "big";
    qbtest::writeFile(big, sampleText(vextool::kInMemoryLimit + 1, 9));
    jobs.insert(jobs.begin() + 40, {big, vextool::kInMemoryLimit + 1});

    for (const int forced : {0, 2, 10, 11}) {
        SCOPED_TRACE("forced method " + std::to_string(forced));
        ParallelEncoder ahead(jobs, forced, 3);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            SCOPED_TRACE(jobs[i].source);
            const ParallelEncoder::Result r = ahead.take(i);
            if (jobs[i].source == big) {
                EXPECT_EQ(r.kind, Kind::Stream);
                continue;
            }
            std::string why;
            const auto want = direct(jobs[i].source, forced, why);
            if (!want) {
                EXPECT_EQ(r.kind, Kind::Failed);
                EXPECT_EQ(r.why, why);
                continue;
            }
            ASSERT_EQ(r.kind, Kind::Encoded);
            EXPECT_EQ(r.encoded.bytes, want->bytes);
            EXPECT_EQ(r.encoded.file.method, want->file.method);
            EXPECT_EQ(r.encoded.file.packedSize, want->file.packedSize);
            EXPECT_EQ(r.encoded.file.crc, want->file.crc);
            EXPECT_EQ(r.encoded.file.size, want->file.size);
        }
    }
}

// The writer can stop early (a full disk): the encoder then ends with jobs never taken, without waiting
// for the rest of the list.
TEST(VexParallelEncoder, EndsWithJobsNeverTaken) {
    qbtest::TempHome home;
    std::vector<ParallelEncoder::Job> jobs;
    for (unsigned i = 0; i < 200; ++i) {
        const fs::path p = home.root() / ("f" + std::to_string(i));
        qbtest::writeFile(p, sampleText(5000, i));
        jobs.push_back({p, 5000});
    }
    ParallelEncoder ahead(jobs, 0, 4);
    for (std::size_t i = 0; i < 3; ++i) {
        const ParallelEncoder::Result r = ahead.take(i);
        EXPECT_EQ(r.kind, Kind::Encoded);
        EXPECT_EQ(r.encoded.file.size, 5000u);
    }
}

} // namespace
