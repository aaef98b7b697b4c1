// The archive reader and the method decoders against archives made by Debian's arj.
#include "host_run.h"
#include "temp_home.h"
#include "tools/arj/arj_decoder.h"
#include "tools/arj/arj_format.h"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;
using arjtest::run;

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

struct Expanded {
    arj::DecodeResult result;
    std::string data;
};

Expanded expand(const arj::ByteSource& src, const arj::Entry& e) {
    Expanded x;
    x.result = arj::decodeMember(src, e, [&](const std::uint8_t* p, std::size_t n) {
        x.data.append(reinterpret_cast<const char*>(p), n);
        return true;
    });
    return x;
}

// The files every method is tried on: the edges of the dictionary and of the output buffer, literals
// only, long runs, and a mix larger than one flush of the decoder.
std::map<std::string, std::string> corpus() {
    std::map<std::string, std::string> files;
    files["empty.txt"] = "";
    files["one.txt"] = "x";
    files["text.txt"] = arjtest::textBytes(100000, 1);
    files["random.bin"] = arjtest::randomBytes(70000, 2);
    files["runs.bin"] = arjtest::repetitiveBytes(300000);
    files["mixed.bin"] = arjtest::textBytes(1500000, 3) + arjtest::randomBytes(300000, 4) +
                         arjtest::repetitiveBytes(400000) + arjtest::textBytes(26624 * 3 + 17, 5);
    return files;
}

class ArjMethodTest : public ::testing::TestWithParam<int> {};

TEST_P(ArjMethodTest, ExpandsArchivesOfDebiansArjByteForByte) {
    const int method = GetParam();
    qbtest::TempHome home;
    const fs::path dir = home.root() / "src";
    const auto files = corpus();
    std::vector<std::string> argv = {"arj", "a", "-y", "-m" + std::to_string(method), "../t.arj"};
    for (const auto& [name, data] : files) {
        qbtest::writeFile(dir / name, data);
        argv.push_back(name);
    }
    const auto made = run(argv, dir);
    ASSERT_EQ(made.exitCode, 0) << made.output;

    arj::FileSource src((home.root() / "t.arj").string());
    ASSERT_TRUE(src.ok());
    const arj::ArchiveRead read = arj::readArchive(src);
    ASSERT_TRUE(read.archive) << read.error;
    ASSERT_EQ(read.archive->members.size(), files.size());
    for (const auto& e : read.archive->members) {
        SCOPED_TRACE(e.header.name);
        ASSERT_TRUE(files.count(e.header.name));
        const std::string& want = files.at(e.header.name);
        const Expanded x = expand(src, e);
        EXPECT_EQ(x.result.status, arj::DecodeStatus::Ok);
        EXPECT_EQ(x.result.crc, e.header.crc);
        EXPECT_EQ(x.data.size(), want.size());
        EXPECT_TRUE(x.data == want);
        // arj stores incompressible data with method 0 whatever was asked.
        if (e.header.method != 0) {
            EXPECT_EQ(e.header.method, method);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ArjMethodTest, ::testing::Values(0, 1, 2, 3, 4));

// A damaged member decodes to an error or to bytes whose CRC differs, and never past its size; every
// other member of the archive still expands.
TEST(ArjDecoder, DamagedDataIsReportedAndBounded) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "src";
    qbtest::writeFile(dir / "a.txt", arjtest::textBytes(50000, 7));
    qbtest::writeFile(dir / "b.txt", arjtest::textBytes(50000, 8));
    for (int method : {1, 4}) {
        SCOPED_TRACE(method);
        fs::remove(home.root() / "t.arj");
        ASSERT_EQ(run({"arj", "a", "-y", "-m" + std::to_string(method), "../t.arj", "a.txt", "b.txt"}, dir)
                      .exitCode,
                  0);
        auto bytes = bytesOf(qbtest::readFile(home.root() / "t.arj"));
        arj::MemorySource clean(bytes);
        const auto read = arj::readArchive(clean);
        ASSERT_TRUE(read.archive);
        const arj::Entry a = read.archive->members.at(0);
        // (Method 1 begins with the block's symbol count, which a larger value leaves without effect.)
        for (std::uint64_t at : {a.dataOffset + 2, a.dataOffset + 5, a.dataOffset + 40,
                                 a.dataOffset + a.header.compressedSize / 2}) {
            auto broken = bytes;
            broken[at] ^= 0x5A;
            arj::MemorySource src(broken);
            const Expanded x = expand(src, a);
            EXPECT_LE(x.data.size(), a.header.originalSize);
            EXPECT_TRUE(x.result.status != arj::DecodeStatus::Ok || x.result.crc != a.header.crc);
            const Expanded b = expand(src, read.archive->members.at(1));
            EXPECT_EQ(b.result.status, arj::DecodeStatus::Ok);
            EXPECT_EQ(b.result.crc, read.archive->members.at(1).header.crc);
        }
        // Data that ends early (the rest reads as zeros) stops as damaged instead of running on to the
        // member's size.
        std::string cut;
        const auto r =
            arj::decodeMember(clean, a.dataOffset, a.header.compressedSize / 4, a.header.originalSize,
                              a.header.method, [&](const std::uint8_t* p, std::size_t n) {
                                  cut.append(reinterpret_cast<const char*>(p), n);
                                  return true;
                              });
        EXPECT_EQ(r.status, arj::DecodeStatus::Damaged);
        EXPECT_LT(cut.size(), a.header.originalSize);
    }
}

// A header's original size is a claim: one the packed bytes cannot give is damage before a byte is
// produced, and one they might give stops as damaged once the packed bytes are spent, far short of it.
TEST(ArjDecoder, SizeClaimsLargerThanThePackedDataStopEarly) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "src";
    qbtest::writeFile(dir / "a.txt", arjtest::textBytes(3000, 11));
    for (int method : {1, 4}) {
        SCOPED_TRACE(method);
        fs::remove(home.root() / "t.arj");
        ASSERT_EQ(run({"arj", "a", "-y", "-m" + std::to_string(method), "../t.arj", "a.txt"}, dir).exitCode,
                  0);
        const auto bytes = bytesOf(qbtest::readFile(home.root() / "t.arj"));
        arj::MemorySource src(bytes);
        const auto read = arj::readArchive(src);
        ASSERT_TRUE(read.archive);
        const arj::Entry& a = read.archive->members.at(0);
        struct Claim {
            std::uint32_t size;
            bool beyondTheBound;
        };
        const std::uint64_t bound = arj::largestExpansion(a.header.method, a.header.compressedSize);
        ASSERT_LT(bound, 0xFFFFFFFFu);
        for (const Claim c : {Claim{0xFFFFFFFFu, true}, Claim{static_cast<std::uint32_t>(bound), false},
                              Claim{a.header.originalSize * 3 + (2u << 20), false}}) {
            SCOPED_TRACE(c.size);
            std::uint64_t produced = 0;
            const auto r = arj::decodeMember(src, a.dataOffset, a.header.compressedSize, c.size,
                                             a.header.method, [&](const std::uint8_t*, std::size_t n) {
                                                 produced += n;
                                                 return true;
                                             });
            EXPECT_EQ(r.status, arj::DecodeStatus::Damaged);
            if (c.beyondTheBound) {
                EXPECT_EQ(produced, 0u);
            }
            // The real data and the few codes zero bits make before the reader counts the input spent.
            EXPECT_LT(produced, a.header.originalSize + (1u << 20));
        }
    }
}

TEST(ArjFormat, RefusesWhatIsNotASoundArchive) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "src";
    qbtest::writeFile(dir / "a.txt", arjtest::textBytes(5000, 9));
    ASSERT_EQ(run({"arj", "a", "-y", "../t.arj", "a.txt"}, dir).exitCode, 0);
    const auto bytes = bytesOf(qbtest::readFile(home.root() / "t.arj"));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"text", bytesOf("PK\3\4 not an arj archive at all")});
    cases.push_back(
        {"truncated in the data", {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() - 100)}});
    cases.push_back({"no end marker", {bytes.begin(), bytes.end() - 4}});
    auto badHeader = bytes;
    arj::MemorySource whole(bytes);
    const auto read = arj::readArchive(whole);
    ASSERT_TRUE(read.archive);
    badHeader[read.archive->members[0].offset + 10] ^= 1; // inside the member's basic header
    cases.push_back({"member header CRC", badHeader});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arj::MemorySource src(c.bytes);
        const auto r = arj::readArchive(src);
        EXPECT_FALSE(r.archive);
        EXPECT_FALSE(r.error.empty());
    }

    // A program in front of the archive (a self-extracting file) is walked over.
    std::vector<std::uint8_t> prefixed(5000, 0x60);
    prefixed.push_back(0xEA);
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    arj::MemorySource src(prefixed);
    const auto r = arj::readArchive(src);
    ASSERT_TRUE(r.archive) << r.error;
    EXPECT_EQ(r.archive->main.offset, 5001u);
    EXPECT_EQ(r.archive->members.at(0).header.name, "a.txt");
}

} // namespace
