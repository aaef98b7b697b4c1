// The extractor run inside the test over a DOS layer with a chosen memory, a disk that fills, and small
// buffers; and the command line and buffer arithmetic on their own.
#include "vex_archive_builder.h"

#include "extractor/dos/extractor_state.h"
#include "extractor/driver/command_line.h"
#include "extractor/driver/run_extractor.h"
#include "sfx/vex_self_extracting.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <random>

namespace fs = std::filesystem;
using vextest::ArchiveBuilder;
using vextest::expandingLine;

namespace {

class ExtractorInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        out = home.root() / "out";
        image = home.root() / "image";
    }

    // The image is a stand-in program of 100 bytes with the archive behind it.
    vextest::RunResult run(vextest::TestDos& dos, const ArchiveBuilder& archive,
                           std::vector<std::string> args) {
        qbtest::writeFile(image, std::string(100, 'P') + archive.bytes());
        args.push_back(out.string());
        return vextest::runInProcess(dos, image, 100, args);
    }

    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        if (fs::exists(dir))
            for (const auto& e : fs::recursive_directory_iterator(dir))
                names.push_back(fs::relative(e.path(), dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qbtest::TempHome home;
    fs::path out, image;
};

TEST_F(ExtractorInProcess, DiskFullStopsTheRunAndLeavesNoFile) {
    vextest::TestDos dos;
    dos.diskSpace = 70000;
    qbtest::writeFile(out / "BIG.DAT", "the old file");
    ArchiveBuilder a;
    a.stored("BIG.DAT", std::string(100000, 'b')).stored("NEXT.TXT", "n");
    const auto r = run(dos, a, {"/W"});
    EXPECT_EQ(r.exitCode, 7);
    // One block of 65,024 bytes went out (6 cells), the second stopped short.
    const std::string path = out.string() + "\\BIG.DAT";
    EXPECT_EQ(r.out, "Expanding " + path + " " + std::string(10, '\xB0') + std::string(10, '\b') +
                         std::string(6, '\xDB') + "Disk full or write error\r\n");
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"BIG.DAT"}));
    EXPECT_EQ(qbtest::readFile(out / "BIG.DAT"), "the old file");
}

// A stored member larger than one piece of output is checked and written piece by piece: its bytes come
// out whole, and a disk that fills in a later piece still leaves no file behind.
TEST_F(ExtractorInProcess, StoredMembersOfSeveralPieces) {
    std::string data(3000000, '\0');
    unsigned seed = 7;
    for (char& c : data) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "disk full in the second piece" : "enough room");
        std::filesystem::remove_all(out);
        vextest::TestDos dos;
        if (full)
            dos.diskSpace = 1500000;
        ArchiveBuilder a;
        a.stored("BIG.DAT", data).stored("NEXT.TXT", "n");
        const auto r = run(dos, a, {"/W"});
        EXPECT_EQ(r.exitCode, full ? 7 : 0) << r.out;
        if (full) {
            EXPECT_NE(r.out.find("Disk full or write error\r\n"), std::string::npos) << r.out;
            EXPECT_FALSE(std::filesystem::exists(out / "BIG.DAT"));
        } else {
            EXPECT_EQ(qbtest::readFile(out / "BIG.DAT"), data);
            EXPECT_EQ(qbtest::readFile(out / "NEXT.TXT"), "n");
        }
    }
}

TEST_F(ExtractorInProcess, DiskFullWhileFlushingDecodedOutput) {
    vextest::TestDos dos;
    dos.diskSpace = 1000;
    std::string text;
    for (int i = 0; text.size() < 150000; ++i)
        text += "word" + std::to_string(i % 97) + " ";
    ArchiveBuilder a;
    a.encoded(10, "TEXT.TXT", text).stored("NEXT.TXT", "n");
    const auto r = run(dos, a, {});
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_NE(r.out.find("Disk full or write error\r\n"), std::string::npos);
    EXPECT_TRUE(filesIn(out).empty());
}

TEST_F(ExtractorInProcess, ReadErrorInMemberDataStopsTheRun) {
    vextest::TestDos dos;
    dos.blockReadError = vex::kDosReadError;
    qbtest::writeFile(out / "A.TXT", "kept");
    const auto r =
        run(dos, ArchiveBuilder().stored("A.TXT", std::string(5000, 'n')).stored("B.TXT", "b"), {"/W"});
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(r.out, "Expanding " + out.string() + "\\A.TXT " + std::string(10, '\xB0') +
                         std::string(10, '\b') + "Disk read error\r\n");
    EXPECT_EQ(filesIn(out), (std::vector<std::string>{"A.TXT"}));
    EXPECT_EQ(qbtest::readFile(out / "A.TXT"), "kept");
}

TEST_F(ExtractorInProcess, NotEnoughMemory) {
    struct Case {
        const char* what;
        std::uint32_t totalParagraphs;
    };
    // System 4,096 + program 1,024 + work area 2,514 paragraphs, then 6,000 bytes reserve and 1,024 bytes
    // for each buffer.
    const Case cases[] = {
        {"no room for the work area", 4096 + 1024 + 2513},
        {"no room for the input buffer", 4096 + 1024 + 2514 + 2 * (375 + 63)},
        {"no room for the output buffer", 4096 + 1024 + 2514 + 64 + 375 + 63},
    };
    for (const Case& c : cases) {
        vextest::TestDos dos("", vex::ConventionalMemory(c.totalParagraphs));
        const auto r = run(dos, ArchiveBuilder().stored("A.TXT", "a").comment(0, "hello"), {});
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(r.out, "Insufficient Memory\r\n") << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
    // Just enough memory: both buffers get 1,024 bytes and the run works.
    vextest::TestDos dos("", vex::ConventionalMemory(4096 + 1024 + 2514 + 2 * (375 + 64) + 64));
    const auto r = run(dos, ArchiveBuilder().stored("A.TXT", "a"), {});
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(ExtractorInProcess, BufferSizesFollowTheFreeMemory) {
    struct Case {
        std::uint32_t largestFree;
        std::uint32_t divisor;
        bool ok;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {33326, 2, true, 65024},                               // a full machine: capped
        {2 * (375 + 64), 2, true, 1024},                       // the smallest buffer
        {2 * (375 + 64) - 1, 2, false, 0}, {374, 1, false, 0}, // below the reserve
        {375 + 100, 1, true, 96 * 16},                         // rounded down to a multiple of 512 bytes
        {375 + 4100, 1, true, 65024},
    };
    for (const Case& c : cases) {
        vextest::TestDos dos("", vex::ConventionalMemory(c.largestFree, 0));
        vex::ExtractorState s(dos);
        std::uint8_t* buffer = nullptr;
        std::uint32_t size = 0;
        dos.memory().resize(dos.memory().programSegment(), 0);
        EXPECT_EQ(vex::allocBuffer(s, c.divisor, buffer, size), c.ok) << c.largestFree;
        EXPECT_EQ(size, c.bytes) << c.largestFree;
    }
    // A full 640 KiB machine gives both buffers the largest size.
    vextest::TestDos dos;
    vex::ExtractorState s(dos);
    ASSERT_TRUE(vex::setUpMemory(s));
    EXPECT_EQ(s.inSize, 65024u);
    EXPECT_EQ(s.outSize, 65024u);
}

TEST_F(ExtractorInProcess, EncodedMembersThroughSmallBuffers) {
    // Memory for a 1,024-byte input and a 7,168-byte output buffer: every member needs many reads,
    // decoder calls that stop in the middle of their input, and several flushes.
    constexpr std::uint32_t kSmallMachine = 4096 + 1024 + 2514 + 900;
    {
        vextest::TestDos probe("", vex::ConventionalMemory(kSmallMachine));
        vex::ExtractorState s(probe);
        ASSERT_TRUE(vex::setUpMemory(s));
        EXPECT_EQ(s.inSize, 1024u);
        EXPECT_EQ(s.outSize, 7168u);
    }
    std::mt19937 rng(11);
    std::string text, noise;
    for (int i = 0; text.size() < 60000; ++i)
        text += "the quick brown fox " + std::to_string(rng() % 50) + " jumps\r\n";
    for (int i = 0; i < 20000; ++i)
        noise.push_back(static_cast<char>(rng() % 7 == 0 ? 0x90 : rng()));
    ArchiveBuilder a;
    a.encoded(10, "TEXT10.TXT", text).encoded(11, "TEXT11.TXT", text);
    a.encoded(10, "NOISE10.BIN", noise).encoded(11, "NOISE11.BIN", noise);
    a.encoded(10, "EMPTY10", "").encoded(11, "EMPTY11", "");
    vextest::TestDos dos("", vex::ConventionalMemory(kSmallMachine));
    const auto r = run(dos, a, {});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(qbtest::readFile(out / "TEXT10.TXT"), text);
    EXPECT_EQ(qbtest::readFile(out / "TEXT11.TXT"), text);
    EXPECT_EQ(qbtest::readFile(out / "NOISE10.BIN"), noise);
    EXPECT_EQ(qbtest::readFile(out / "NOISE11.BIN"), noise);
    EXPECT_EQ(fs::file_size(out / "EMPTY10"), 0u);
    EXPECT_EQ(fs::file_size(out / "EMPTY11"), 0u);
}

TEST_F(ExtractorInProcess, DamagedEncodedDataFailsItsCrc) {
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    for (std::uint8_t method : {std::uint8_t{10}, std::uint8_t{11}}) {
        ArchiveBuilder good;
        good.encoded(method, "A.TXT", text);
        std::string bytes = good.bytes();
        // Flip bits in the middle of the compressed data and cut the tail off the stream.
        for (std::size_t i = 29 + 40; i < 29 + 60; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        qbtest::writeFile(image, std::string(100, 'P') + bytes);
        vextest::TestDos dos;
        const auto r = vextest::runInProcess(dos, image, 100, {out.string()});
        EXPECT_EQ(r.exitCode, 1) << int(method);
        EXPECT_NE(r.out.find("CRC mismatch, file damaged.\r\n"), std::string::npos) << int(method);
        EXPECT_TRUE(filesIn(out).empty()) << int(method);
    }
}

TEST(ExtractorCommandLine, Rule) {
    struct Case {
        std::vector<std::string> args;
        int w, p, n;
        std::string target;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, ""},
        {{"C:\\OUT"}, 0, 0, 0, "C:\\OUT\\"},
        {{"C:"}, 0, 0, 0, "C:"},
        {{"C:\\"}, 0, 0, 0, "C:\\"},
        {{"first", "second"}, 0, 0, 0, "second\\"},
        {{"/w", "/p", "/n"}, 1, 1, 1, ""},
        {{"/N", "/W"}, 1, 0, 1, ""},
        {{"/X"}, 0, 0, 0, ""},
        {{"/WP"}, 0, 0, 0, "/WP\\"}, // a longer token is an absolute path
        {{"/home/user/out"}, 0, 0, 0, "/home/user/out\\"},
        {{"out/"}, 0, 0, 0, "out/"},
        {{"/"}, 0, 0, 0, "/"},
        {{"", "/P", "t"}, 0, 1, 0, "t\\"},
    };
    for (const Case& c : cases) {
        vextest::TestDos dos;
        vex::ExtractorState s(dos);
        s.overwriteAll = s.usePaths = s.noPause = 1;
        vex::parseCommandLine(s, c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(s.overwriteAll, c.w) << shown;
        EXPECT_EQ(s.usePaths, c.p) << shown;
        EXPECT_EQ(s.noPause, c.n) << shown;
        EXPECT_EQ(s.targetDir, c.target) << shown;
    }
}

TEST(SelfExtractingFile, StubCarriesOneFieldAndPatchingFindsIt) {
    qbtest::TempHome home;
    const std::string stub = qbtest::readFile(qbtest::binDir() / "vex251-stub");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stub.data()),
                                              stub.size());
    std::uint32_t start = 1;
    ASSERT_TRUE(vex::readArchiveStart(bytes, start));
    EXPECT_EQ(start, 0u);

    const std::string archive = ArchiveBuilder().stored("A.TXT", "a").bytes();
    const fs::path sfx = vextest::makeSfx(home.root() / "sfx", archive);
    const std::string image = qbtest::readFile(sfx);
    ASSERT_EQ(image.size(), stub.size() + archive.size());
    EXPECT_EQ(image.substr(stub.size()), archive);
    ASSERT_TRUE(vex::readArchiveStart(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()),
        start));
    EXPECT_EQ(start, stub.size());

    // An image with the signature twice (or not at all) is refused and left unchanged.
    std::vector<std::uint8_t> twice(stub.begin(), stub.end());
    twice.insert(twice.end(), stub.begin(), stub.end());
    const auto copy = twice;
    EXPECT_FALSE(vex::patchArchiveStart(twice, 5));
    EXPECT_EQ(twice, copy);
    std::vector<std::uint8_t> none(100, 0);
    EXPECT_FALSE(vex::patchArchiveStart(none, 5));
}

// Any stub with a signature of its own is patched the same way, and the file made is never written
// through a planted link: one at its name is replaced by the new file (mode 0755), one at a name a
// temporary file might have had is left alone.
TEST(SelfExtractingFile, OtherStubsAndPlantedLinks) {
    qbtest::TempHome home;
    const std::string signatureText = "OTHER-STUB-SIG";
    const std::span<const std::uint8_t> signature(reinterpret_cast<const std::uint8_t*>(signatureText.data()),
                                                  signatureText.size());
    std::string stub = "head" + signatureText + std::string(4, '\0') + "tail";
    const fs::path dir = home.root() / "made";
    const fs::path victim = dir / "victim";
    qbtest::writeFile(victim, "keep me");
    const fs::path out = dir / "OUT.EXE";
    fs::create_symlink(victim, out);
    fs::create_symlink(victim, dir / "OUT.EXE.part"); // where a predictable temporary name would be
    const std::string archive = "ARCHIVE";
    std::string error;
    ASSERT_TRUE(sfx::makeSelfExtracting(
        std::vector<std::uint8_t>(stub.begin(), stub.end()), signature,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()),
        out, &error))
        << error;
    EXPECT_EQ(qbtest::readFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(out));
    const std::string image = qbtest::readFile(out);
    const auto length = static_cast<std::uint32_t>(stub.size());
    std::string patched = stub;
    for (int i = 0; i < 4; ++i)
        patched[4 + signatureText.size() + static_cast<std::size_t>(i)] =
            static_cast<char>(length >> (8 * i));
    EXPECT_EQ(image, patched + archive);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"OUT.EXE", "OUT.EXE.part", "victim"})); // no temporary left
}

} // namespace
