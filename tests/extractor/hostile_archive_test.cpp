// Archives made to hurt the machine that runs them: planted links, more members than a 16-bit counter
// holds, members that expand far past their size, escape sequences in names and comments, and runs
// that end without having written what they were asked to.
#include "vex_archive_builder.h"

#include "extractor/driver/run_extractor.h"
#include "temp_home.h"
#include "vexformat/archive/archive_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using vextest::ArchiveBuilder;
using vextest::expandingLine;

namespace {

class HostileArchive : public ::testing::Test {
protected:
    void SetUp() override {
        work = home.root() / "work";
        outside = home.root() / "outside";
        fs::create_directories(work);
        fs::create_directories(outside);
        image = home.root() / "image";
    }

    vextest::RunResult runProcess(const ArchiveBuilder& archive, const std::vector<std::string>& args) {
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", archive.bytes());
        return vextest::runProcess(sfx, args, work, {});
    }

    // The image is a stand-in program of 100 bytes with the archive behind it.
    vextest::RunResult runInProcess(vextest::TestDos& dos, const std::string& archive,
                                    const std::vector<std::string>& args) {
        qbtest::writeFile(image, std::string(100, 'P') + archive);
        return vextest::runInProcess(dos, image, 100, args);
    }

    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (!e.is_directory())
                names.push_back(fs::relative(e.path(), dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qbtest::TempHome home;
    fs::path work, outside, image;
};

// A link below the target is never followed, whether it stands for a stored directory (at any depth)
// or takes the member's own name.
TEST_F(HostileArchive, LinksBelowTheTargetAreNotFollowed) {
    struct Case {
        std::string storedPath; // of the member EVIL.TXT
        std::string shown;      // the refused path, or empty when the member is written in place
    };
    const Case cases[] = {
        {"DIR\\", "T\\DIR\\EVIL.TXT"},
        {"A\\DIR\\", "T\\A\\DIR\\EVIL.TXT"},
        {"A\\FILE\\", "T\\A\\FILE\\EVIL.TXT"}, // a link to a file where a directory is expected
        {"", ""},                              // T\EVIL.TXT itself is a link: it is replaced
    };
    for (const Case& c : cases) {
        fs::remove_all(work);
        fs::remove_all(outside);
        fs::create_directories(work / "T" / "A");
        fs::create_directories(outside);
        qbtest::writeFile(outside / "EVIL.TXT", "outside");
        qbtest::writeFile(outside / "FILE", "outside file");
        fs::create_directory_symlink(outside, work / "T" / "DIR");
        fs::create_directory_symlink(outside, work / "T" / "A" / "DIR");
        fs::create_symlink(outside / "FILE", work / "T" / "A" / "FILE");
        fs::create_symlink(outside / "EVIL.TXT", work / "T" / "EVIL.TXT");

        ArchiveBuilder a;
        a.stored("EVIL.TXT", "evil").stored("OK.TXT", "ok");
        if (!c.storedPath.empty())
            a.path(1, c.storedPath);
        const auto r = runProcess(a, {"T", "/P", "/W"});
        EXPECT_EQ(qbtest::readFile(outside / "EVIL.TXT"), "outside") << c.storedPath;
        EXPECT_EQ(qbtest::readFile(outside / "FILE"), "outside file") << c.storedPath;
        EXPECT_EQ(filesIn(outside), (std::vector<std::string>{"EVIL.TXT", "FILE"})) << c.storedPath;
        EXPECT_EQ(qbtest::readFile(work / "T" / "OK.TXT"), "ok");
        if (c.shown.empty()) {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_FALSE(fs::is_symlink(work / "T" / "EVIL.TXT"));
            EXPECT_EQ(qbtest::readFile(work / "T" / "EVIL.TXT"), "evil");
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.storedPath;
            EXPECT_EQ(r.out, "Could not open " + c.shown + "\r\n" + expandingLine("T\\OK.TXT"))
                << c.storedPath;
        }
    }
}

// The member counter outgrows 16 bits without meeting the value that once meant "no record pending":
// the runs end, each record is applied once, to its own member, and members past 65,535 get none.
TEST_F(HostileArchive, CountsOfMembersBeyondSixteenBits) {
    for (const std::uint32_t members : {65535u, 65536u}) {
        ArchiveBuilder a;
        ArchiveBuilder::Member old;
        old.method = 1; // passed over without a file: the run stays quick
        old.name = "OLD";
        for (std::uint32_t i = 1; i < members; ++i)
            a.member(old);
        a.stored("LAST.TXT", "last");
        a.comment(0, "banner").comment(65535, "for 65535");
        vextest::TestDos dos;
        const auto r = runInProcess(dos, a.bytes(), {"/N", "/W", (work / "T").string()});
        EXPECT_EQ(r.exitCode, 1) << members; // the members of method 1 were not extracted
        const std::string& out = r.out;
        EXPECT_EQ(out.find("banner"), 0u) << members;
        EXPECT_EQ(out.find("banner", 1), std::string::npos) << members;
        const std::size_t comment = out.find("for 65535");
        ASSERT_NE(comment, std::string::npos) << members;
        EXPECT_EQ(out.find("for 65535", comment + 1), std::string::npos) << members;
        const std::size_t last = out.find("Expanding ");
        ASSERT_NE(last, std::string::npos) << members;
        // 65,535 members: the comment stands just before LAST.TXT; 65,536: before the member in front.
        const std::string between = out.substr(comment, last - comment);
        EXPECT_EQ(between == "for 65535\r\n", members == 65535) << members;
        EXPECT_EQ(qbtest::readFile(work / "T" / "LAST.TXT"), "last") << members;
    }
}

// Method 11 data that claims 100 bytes but expands to 1 MB stops soon after those 100 bytes: a damaged
// member, removed, and the disk (which holds far less than the expansion) never fills.
TEST_F(HostileArchive, OutputStopsAtTheMembersSize) {
    std::string text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ArchiveBuilder real;
    real.encoded(vex::kMethodWindow, "BIG.TXT", text);
    // The same member with a header that claims 100 bytes and the CRC of those 100 bytes.
    const std::string bytes = real.bytes();
    ArchiveBuilder::Member m;
    m.method = vex::kMethodWindow;
    m.name = "BIG.TXT";
    m.packed = bytes.substr(vex::kEntryHeaderSize, bytes.size() - vex::kEntryHeaderSize - 4);
    m.expanded = text.substr(0, 100);
    ArchiveBuilder a;
    a.member(m).stored("NEXT.TXT", "next");

    vextest::TestDos dos;
    dos.diskSpace = 100 + 2 * 65536;
    const auto r = runInProcess(dos, a.bytes(), {(work / "T").string()});
    const std::string target = (work / "T").string() + "\\";
    EXPECT_EQ(r.out, "Expanding " + target + "BIG.TXT " + std::string(10, '\xB0') + std::string(10, '\b') +
                         "CRC mismatch, file damaged.\r\n" + expandingLine(target + "NEXT.TXT"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(filesIn(work / "T"), (std::vector<std::string>{"NEXT.TXT"}));

    // A stored member with more data than its size: damaged as well, nothing of it is left.
    ArchiveBuilder::Member stored;
    stored.name = "MORE.TXT";
    stored.packed = std::string(200000, 'm');
    stored.expanded = std::string(100, 'm');
    fs::remove_all(work / "T");
    vextest::TestDos dos2;
    const auto r2 = runInProcess(dos2, ArchiveBuilder().member(stored).stored("NEXT.TXT", "next").bytes(),
                                 {(work / "T").string()});
    EXPECT_EQ(r2.exitCode, 1);
    EXPECT_NE(r2.out.find("CRC mismatch, file damaged.\r\n"), std::string::npos);
    EXPECT_EQ(filesIn(work / "T"), (std::vector<std::string>{"NEXT.TXT"}));
}

// Control characters of names and comments reach the terminal as "?"; a comment keeps its line ends
// and tabs.
TEST_F(HostileArchive, EscapeSequencesNeverReachTheTerminal) {
    ArchiveBuilder a;
    a.stored("A\x1B[2J.TXT", "a").comment(0, "line\r\n\tnext\x1B]0;title\x07").comment(1, "\x9B\xC2\x9B x");
    const auto r = runProcess(a, {"/N"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "line\r\n\tnext?]0;title?\r\n\x9B? x\r\n" + expandingLine("A?[2J.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "A\x1B[2J.TXT"), "a");
}

// A run that wrote nothing of what it was asked to is no success.
TEST_F(HostileArchive, NothingWrittenIsAFailure) {
    // The own file cannot be read.
    vextest::TestDos dos;
    dos.ownPath = (home.root() / "missing").string();
    vex::ExtractorState state(dos);
    state.ownPath = dos.ownPath;
    EXPECT_EQ(vex::runExtractor(state, {}), 1);
    dos.flushConsole();
    EXPECT_EQ(dos.console, "Could not open " + dos.ownPath + "\r\n");

    // A target that cannot be written: a file stands where the directory should be.
    qbtest::writeFile(work / "FILE", "a file");
    const auto r = runProcess(ArchiveBuilder().stored("A.TXT", "a").stored("B.TXT", "b"), {"FILE"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Could not open FILE\\A.TXT\r\nCould not open FILE\\B.TXT\r\n");
}

} // namespace
