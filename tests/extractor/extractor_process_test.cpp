// The self-extractor run as a process: small archives appended to the built stub.
#include "vex_archive_builder.h"

#include "temp_home.h"
#include "vexformat/archive/archive_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vextest::ArchiveBuilder;
using vextest::expandingLine;

namespace {

// The tests compare this byte for byte, so the two spaces after the exclamation mark and the CR LF
// are part of the expected output.
const std::string kBadHeaderLine = "Warning!  Encountered bad archive header!\r\n";

// Gives each test a temporary home of its own, with the built extractor at sfx and the run's
// current directory in work beside it. Keeping the two apart means a listing of work shows just
// what the run and the test itself put there.
class ExtractorProcess : public ::testing::Test {
protected:
    void SetUp() override {
        work = home.root() / "work";
        fs::create_directories(work);
    }

    vextest::RunResult run(const ArchiveBuilder& archive, const std::vector<std::string>& args,
                           const std::string& input = {}) {
        // Every run writes its extractor to the same path, so a test may run many archives in turn
        // and still leave a single sfx file in the home.
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", archive.bytes());
        // The process starts in work, so a relative target, or no target, lands there. With the
        // default empty input a question meets end of input, which counts as no.
        return vextest::runProcess(sfx, args, work, input);
    }

    // Called between the cases of a loop: a file left by the previous case would raise the
    // overwrite question or satisfy a check that the current run should have failed.
    void freshWork() {
        fs::remove_all(work);
        fs::create_directories(work);
    }

    // Files left in dir (recursively), relative names, so stray temporary files show up too.
    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        // Directories are not listed, so an empty one left behind goes unnoticed. A dot file keeps
        // its place in the list with a prefix, e.g. out/.x becomes hidden:out/.x, and so breaks an
        // exact comparison.
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                names.push_back(fs::relative(e.path(), dir).string());
            else if (e.is_regular_file())
                names.push_back("hidden:" + fs::relative(e.path(), dir).string());
        // Directory iteration has no defined order; sorting lets callers compare with a fixed
        // list, which must be in byte order too.
        std::sort(names.begin(), names.end());
        return names;
    }

    qbtest::TempHome home;
    fs::path work;
};

TEST_F(ExtractorProcess, NoArgumentsExtractsIntoCurrentDirectoryWithCommentsAndStamps) {
    ArchiveBuilder a;
    a.stored("A.TXT", "first member\r\n").stored("B.TXT", "second").stored("C.TXT", "");
    // Number 0 addresses the archive itself and its comment comes before the question; members
    // count from 1, so number 2 is printed just ahead of the line for B.TXT.
    a.comment(0, "Archive banner").comment(2, "about B");
    // The archive comment is what brings up the question, and the single key answers it.
    const auto r = run(a, {}, "Y");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Archive banner\r\nContinue? [Y/N]:Y\r\n" + expandingLine("A.TXT") + "about B\r\n" +
                         expandingLine("B.TXT") + expandingLine("C.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "A.TXT"), "first member\r\n");
    EXPECT_EQ(qbtest::readFile(work / "B.TXT"), "second");
    EXPECT_TRUE(fs::exists(work / "C.TXT"));
    EXPECT_EQ(fs::file_size(work / "C.TXT"), 0u);
    EXPECT_EQ(filesIn(work), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));

    // Stamped with the stored date and time (2024-05-17 13:45:30, local time).
    struct stat st {};
    // Fatal on failure, because the checks below read the time out of st.
    ASSERT_EQ(::stat((work / "A.TXT").c_str(), &st), 0);
    std::tm tm{};
    ::localtime_r(&st.st_mtime, &tm);
    // The tm fields count years from 1900 and months from 0, so the raw values here are 124 and 4.
    EXPECT_EQ(tm.tm_year + 1900, 2024);
    EXPECT_EQ(tm.tm_mon + 1, 5);
    EXPECT_EQ(tm.tm_mday, 17);
    EXPECT_EQ(tm.tm_hour, 13);
    EXPECT_EQ(tm.tm_min, 45);
    EXPECT_EQ(tm.tm_sec, 30);
}

TEST_F(ExtractorProcess, ScreenLineOfALargeMemberByteForByte) {
    // 200,000 bytes read in blocks of 65,024: the bar grows to 3, 6, 9 and 10 cells.
    const std::string data(200000, 'x');
    const auto r = run(ArchiveBuilder().stored("BIG.DAT", data), {});
    EXPECT_EQ(r.exitCode, 0);
    // One block is 3.25 tenths of the member and shows 3 cells; two blocks make 6.5 and show 6;
    // three make 9.75 and show 9. The steps are therefore 3, 3 and 3, and the last 4,928 bytes add
    // the tenth cell.
    const std::string bar = std::string(3, '\xDB') + std::string(3, '\xDB') + std::string(3, '\xDB') + "\xDB";
    // Ten light cells are drawn first and ten backspaces return to their start, so the solid cells
    // overwrite them. Ten more backspaces let the closing word cover the bar exactly: with its
    // full stop and trailing space it is ten characters long.
    EXPECT_EQ(r.out, "Expanding BIG.DAT " + std::string(10, '\xB0') + std::string(10, '\b') + bar +
                         std::string(10, '\b') + "Finished. \r\n");
    EXPECT_EQ(qbtest::readFile(work / "BIG.DAT"), data);
}

TEST_F(ExtractorProcess, TargetsOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string shown; // output path on the console
        // An absolute path is allowed as well: joining it to work with the / operator of fs::path
        // yields the absolute path unchanged.
        fs::path file;     // where the member lands, relative to the work directory
    };
    // Lies outside work, so freshWork does not clear it. A second case with this target would find
    // A.TXT already there and get the overwrite question.
    const std::string abs = (home.root() / "abs").string();
    // A separator is added to the shown path only where the target does not end in one, so out/
    // keeps its slash while out gains a backslash. Backslashes inside a target separate host
    // directories, and of several targets the last one counts.
    const Case cases[] = {
        {{"out"}, "out\\A.TXT", "out/A.TXT"},
        {{"out/"}, "out/A.TXT", "out/A.TXT"},
        {{"sub\\dir"}, "sub\\dir\\A.TXT", "sub/dir/A.TXT"},
        {{"one", "two"}, "two\\A.TXT", "two/A.TXT"},
        {{"/N", "out2", "/W"}, "out2\\A.TXT", "out2/A.TXT"},
        {{abs}, abs + "\\A.TXT", fs::path(abs) / "A.TXT"},
    };
    for (const Case& c : cases) {
        freshWork();
        const auto r = run(ArchiveBuilder().stored("A.TXT", "data"), c.args);
        EXPECT_EQ(r.exitCode, 0) << c.shown;
        EXPECT_EQ(r.out, expandingLine(c.shown));
        EXPECT_EQ(qbtest::readFile(work / c.file), "data") << c.shown;
        EXPECT_FALSE(fs::exists(work / "one")) << "an earlier target is replaced";
    }
}

TEST_F(ExtractorProcess, SwitchesInEitherCase) {
    for (const std::string w : {"/W", "/w"}) {
        // The old file has to be there again on each turn: without it no question would be due,
        // and the run would pass even if the switch were ignored.
        qbtest::writeFile(work / "A.TXT", "old");
        const auto r = run(ArchiveBuilder().stored("A.TXT", "new"), {w});
        EXPECT_EQ(r.out, expandingLine("A.TXT")) << w;
        EXPECT_EQ(qbtest::readFile(work / "A.TXT"), "new") << w;
    }
    for (const std::string n : {"/N", "/n"}) {
        freshWork();
        // The comment would normally bring up the question. The switch drops the question but
        // still shows the comment.
        const auto r = run(ArchiveBuilder().stored("N.TXT", "x").comment(0, "Hello"), {n});
        EXPECT_EQ(r.out, "Hello\r\n" + expandingLine("N.TXT")) << n;
    }
    for (const std::string p : {"/P", "/p"}) {
        freshWork();
        const auto r = run(ArchiveBuilder().stored("P.TXT", "x").path(1, "D\\"), {p});
        EXPECT_EQ(r.out, expandingLine("D\\P.TXT")) << p;
        EXPECT_TRUE(fs::exists(work / "D" / "P.TXT")) << p;
    }
    // An unknown switch is ignored; without /P the stored path is not used.
    const auto r = run(ArchiveBuilder().stored("X.TXT", "x").path(1, "E\\"), {"/X"});
    EXPECT_EQ(r.out, expandingLine("X.TXT"));
    EXPECT_TRUE(fs::exists(work / "X.TXT"));
}

TEST_F(ExtractorProcess, ContinueQuestion) {
    struct Case {
        std::string keys;
        std::string echoed;
        bool extracted;
    };
    // Keys are read until a Y or an N comes, and each is echoed as typed. For x?Y the line ends in
    // x?Y and the member is extracted; for zz the input runs out after two ignored keys, which
    // means no.
    const Case cases[] = {
        {"N", "N", false},   {"n", "n", false}, {"x?Y", "x?Y", true}, // other keys are echoed and ignored
        {"", "", false},                                              // end of input answers no
        {"zz", "zz", false},
    };
    for (const Case& c : cases) {
        // A file left by an earlier case would add an overwrite question and spoil the check that
        // a refusal extracts nothing.
        fs::remove(work / "A.TXT");
        const auto r = run(ArchiveBuilder().stored("A.TXT", "x").comment(0, "Box"), {}, c.keys);
        // Declining is a normal end, not a failure.
        EXPECT_EQ(r.exitCode, 0) << c.keys;
        const std::string question = "Box\r\nContinue? [Y/N]:" + c.echoed + "\r\n";
        EXPECT_EQ(r.out, question + (c.extracted ? expandingLine("A.TXT") : "")) << c.keys;
        EXPECT_EQ(fs::exists(work / "A.TXT"), c.extracted) << c.keys;
    }
}

TEST_F(ExtractorProcess, OverwriteQuestion) {
    ArchiveBuilder a;
    a.stored("A.TXT", "new A").stored("B.TXT", "new B");
    qbtest::writeFile(work / "out" / "A.TXT", "old A");

    // One key is enough: B.TXT does not exist yet, so only A.TXT is asked about. Answering no
    // skips that member and leaves the exit code out of this check.
    auto r = run(a, {"out"}, "N");
    EXPECT_EQ(r.out, "out\\A.TXT exists.  Overwrite it? [Y/N]:N\r\n" + expandingLine("out\\B.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "out" / "A.TXT"), "old A");
    EXPECT_EQ(qbtest::readFile(work / "out" / "B.TXT"), "new B");

    // Both files exist after the first run, so each member asks and takes one key of its own.
    r = run(a, {"out"}, "YY");
    EXPECT_EQ(r.out, "out\\A.TXT exists.  Overwrite it? [Y/N]:Y\r\n" + expandingLine("out\\A.TXT") +
                         "out\\B.TXT exists.  Overwrite it? [Y/N]:Y\r\n" + expandingLine("out\\B.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "out" / "A.TXT"), "new A");
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ExtractorProcess, DamagedMemberIsRemovedAndTheNextExtracted) {
    ArchiveBuilder a;
    ArchiveBuilder::Member bad;
    bad.name = "A.TXT";
    bad.packed = bad.expanded = "damaged bytes";
    // Flipping the lowest bit gives a value that differs from the true CRC whatever the data is.
    bad.crc = static_cast<std::uint16_t>(vextest::crcOf(bad.expanded) ^ 1);
    a.member(bad).stored("B.TXT", "good");
    // The member is small enough to arrive in one block, so all ten cells fill at once and the
    // message is then written over them.
    const std::string cells = std::string(10, '\xDB') + std::string(10, '\b');
    const std::string damagedLine = "Expanding out\\A.TXT " + std::string(10, '\xB0') +
                                    std::string(10, '\b') + cells + "CRC mismatch, file damaged.\r\n";

    auto r = run(a, {"out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, damagedLine + expandingLine("out\\B.TXT"));
    // Neither the damaged output nor a hidden temporary file may remain, since the listing would
    // show both.
    EXPECT_EQ(filesIn(work / "out"), (std::vector<std::string>{"B.TXT"}));

    // The damaged member does not destroy the file it was to replace.
    qbtest::writeFile(work / "out" / "A.TXT", "precious");
    // With /W no question is asked, so the run really goes as far as replacing A.TXT. B.TXT is
    // still there from the first run and is replaced as well.
    r = run(a, {"out", "/W"});
    EXPECT_EQ(r.exitCode, 1);
    // The old content can survive only if it stays in place until the CRC has been checked;
    // writing straight into the existing file would break this.
    EXPECT_EQ(qbtest::readFile(work / "out" / "A.TXT"), "precious");
    EXPECT_EQ(filesIn(work / "out"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_F(ExtractorProcess, StrayBytesBeforeAHeaderAreSkipped) {
    ArchiveBuilder a;
    // The ten digits contain no 0x1A header marker, so they cannot be taken for a lost member, and
    // the run still succeeds.
    a.stored("A.TXT", "a").raw("0123456789").stored("B.TXT", "b");
    const auto r = run(a, {});
    EXPECT_EQ(r.exitCode, 0);
    // The first pass is silent: the warning appears once.
    EXPECT_EQ(r.out,
              expandingLine("A.TXT") + kBadHeaderLine + "Skipped 10 bytes.\r\n" + expandingLine("B.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "B.TXT"), "b");
}

// A member whose header is damaged is lost: the run fails, and the members behind it keep their own
// stored paths (the damaged member is counted, so entry numbers do not slide onto the next member).
TEST_F(ExtractorProcess, AMemberLostToADamagedHeaderFailsTheRunAndTheOthersKeepTheirRecords) {
    ArchiveBuilder a;
    a.stored("A.TXT", "a").stored("B.TXT", "b").stored("C.TXT", "c");
    a.path(1, "UNO\\").path(2, "DOS\\").path(3, "TRES\\").comment(2, "comentario de B");
    const std::string sound = a.bytes();
    // Equal lengths make header positions a plain product: member 1 starts at 1 * kEntry, member 2
    // at 2 * kEntry.
    constexpr std::size_t kEntry = vex::kEntryHeaderSize + 1; // each member: header and one byte
    struct Case {
        const char* what;
        std::size_t member; // 0-based
        std::size_t offset; // inside the header
        char byte;
    };
    // Each case changes a single byte. The marker moves from 0x1A to 0x1B, and 0x80 in the last of
    // the four little-endian size bytes sets the sign bit.
    const Case cases[] = {
        {"first header, method out of range", 0, vex::kOffMethod, '\x7F'},
        {"middle header, method out of range", 1, vex::kOffMethod, '\x7F'},
        {"middle header, marker flipped", 1, vex::kOffMarker, '\x1B'},
        {"middle header, packed size negative", 1, vex::kOffPackedSize + 3, '\x80'},
    };
    const std::vector<std::string> members = {"UNO/A.TXT", "DOS/B.TXT", "TRES/C.TXT"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWork();
        std::string damaged = sound;
        damaged[c.member * kEntry + c.offset] = c.byte;
        // The damage is done to finished bytes, so the run helper, which takes a builder, cannot
        // be used here.
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", damaged);
        const auto r = vextest::runProcess(sfx, {"/P"}, work, "");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(kBadHeaderLine), std::string::npos) << r.out;
        // Members are listed in archive order, while filesIn sorts by name. Losing member 0 leaves
        // DOS/B.TXT and TRES/C.TXT.
        std::vector<std::string> expected = members;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.member));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(work), expected) << r.out;
        // The lost member's comment is not shown for another member.
        EXPECT_EQ(r.out.find("comentario de B"), std::string::npos) << r.out;
    }
}

// The output must reach the header's size: a member that ends short of it is damaged even when its
// CRC agrees (zero bytes leave a CRC of 0 unchanged), whatever the method.
TEST_F(ExtractorProcess, AMemberShorterThanItsSizeIsDamagedEvenWithAMatchingCrc) {
    ArchiveBuilder::Member stored;
    stored.name = "CEROS.DAT";
    stored.packed = std::string(100, '\0');
    stored.expanded = std::string(200, '\0');
    std::string encoded =
        ArchiveBuilder().encoded(vex::kMethodWindow, "CEROS.DAT", std::string(200, '\0')).bytes();
    // The size is stored low byte first, so 44 and 1 make 44 + 1 * 256 = 300. The upper bytes are
    // already zero because the true size is 200.
    encoded[vex::kOffSize] = static_cast<char>(44); // 300 bytes claimed; the CRC of zeros stays 0
    encoded[vex::kOffSize + 1] = 1;
    for (const std::string& archive : {ArchiveBuilder().member(stored).bytes(), encoded}) {
        freshWork();
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", archive);
        const auto r = vextest::runProcess(sfx, {}, work, "");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find("CRC mismatch, file damaged.\r\n"), std::string::npos) << r.out;
        EXPECT_EQ(filesIn(work), std::vector<std::string>{});
    }
}

TEST_F(ExtractorProcess, ReadOnlyFileWithOverwriteIsLeftAlone) {
    qbtest::writeFile(work / "A.TXT", "read-only");
    // On POSIX a rename depends on the directory's permissions, so it would replace this file in
    // spite of its mode. The refusal expected here has to come from the mode of the file itself.
    fs::permissions(work / "A.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto r = run(ArchiveBuilder().stored("A.TXT", "new").stored("B.TXT", "b"), {"/W"});
    EXPECT_EQ(r.exitCode, 1); // a member that could not be written
    EXPECT_EQ(r.out, "Could not open A.TXT\r\n" + expandingLine("B.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "A.TXT"), "read-only");
}

TEST_F(ExtractorProcess, StoredPathsMakeTheirDirectories) {
    ArchiveBuilder a;
    // The second path names a directory that the first member has already made, so an existing
    // directory must not count as a failure.
    a.stored("X.TXT", "x").stored("Y.TXT", "y").path(1, "A\\B\\").path(2, "A\\");
    const auto r = run(a, {"/P", "T"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expandingLine("T\\A\\B\\X.TXT") + expandingLine("T\\A\\Y.TXT"));
    EXPECT_EQ(qbtest::readFile(work / "T" / "A" / "B" / "X.TXT"), "x");
    EXPECT_EQ(qbtest::readFile(work / "T" / "A" / "Y.TXT"), "y");
}

TEST_F(ExtractorProcess, MembersThatWouldLeaveTheTargetAreRefused) {
    struct Case {
        std::string name;
        std::string storedPath;
        std::string shown;
    };
    // Covers climbing out by .., also after going down a level first, paths rooted with either
    // separator, and drive letters, each in the stored path or in the name itself.
    const Case cases[] = {
        {"..", "", "T\\.."},
        {"EVIL.TXT", "..\\", "T\\..\\EVIL.TXT"},
        {"EVIL.TXT", "A\\..\\..\\", "T\\A\\..\\..\\EVIL.TXT"},
        {"EVIL.TXT", "\\tmp\\", "T\\\\tmp\\EVIL.TXT"},
        {"EVIL.TXT", "/tmp/", "T\\/tmp/EVIL.TXT"},
        {"EVIL.TXT", "C:\\", "T\\C:\\EVIL.TXT"},
        {"C:EVIL.TXT", "", "T\\C:EVIL.TXT"},
        {"..\\EVIL.TXT", "", "T\\..\\EVIL.TXT"},
        {"../EVIL.TXT", "", "T\\../EVIL.TXT"},
    };
    for (const Case& c : cases) {
        ArchiveBuilder a;
        // The harmless member behind it shows that a refusal costs only the refused member.
        a.stored(c.name, "evil").stored("OK.TXT", "ok");
        if (!c.storedPath.empty())
            a.path(1, c.storedPath);
        // /P is needed for the stored path to be used at all. /W keeps OK.TXT from raising a
        // question, as work is not cleared between cases.
        const auto r = run(a, {"T", "/P", "/W"});
        EXPECT_EQ(r.exitCode, 1) << c.shown;
        EXPECT_EQ(r.out, "Could not open " + c.shown + "\r\n" + expandingLine("T\\OK.TXT")) << c.shown;
    }
    // Lists the whole home rather than work, so a file that climbed one or two levels above the
    // target would show up.
    EXPECT_EQ(filesIn(home.root()), (std::vector<std::string>{"sfx", "work/T/OK.TXT"}));
}

TEST_F(ExtractorProcess, CommentsLongerThanTheInputBuffer) {
    std::string text;
    for (int i = 0; text.size() < 150000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    auto r = run(ArchiveBuilder().stored("A.TXT", "a").comment(0, text), {"/N"});
    // The text already ends in CR LF and the extractor adds its own, hence the empty line.
    EXPECT_EQ(r.out, text + "\r\n" + expandingLine("A.TXT"));

    // A NUL ends the visible text of its chunk; the record is still passed over whole.
    freshWork();
    // The explicit length of 12 keeps the NUL and the word after it; without it the string would
    // stop at shown.
    r = run(
        ArchiveBuilder().stored("A.TXT", "a").comment(0, std::string("shown\0hidden", 12)).comment(1, "next"),
        {"/N"});
    EXPECT_EQ(r.out, "shown\r\nnext\r\n" + expandingLine("A.TXT"));
}

TEST_F(ExtractorProcess, OverlongPathsGiveCouldNotOpen) {
    // A stored path longer than the host can hold is passed over whole: the next record is still found.
    ArchiveBuilder a;
    a.stored("A.TXT", "a").stored("B.TXT", "b").path(1, std::string(5000, 'D') + "\\").comment(2, "for B");
    auto r = run(a, {"/P"});
    EXPECT_EQ(r.exitCode, 1);
    // The prefix is 15 characters long. How much of the long path is printed is left open: only
    // this start and the end of the line are checked.
    EXPECT_EQ(r.out.substr(0, 15), "Could not open ");
    EXPECT_NE(r.out.find("A.TXT\r\nfor B\r\n" + expandingLine("B.TXT")), std::string::npos);

    // A target the host cannot hold.
    const std::string longTarget = std::string(300, 'L') + "\\" + std::string(300, 'M');
    r = run(ArchiveBuilder().stored("A.TXT", "a").stored("B.TXT", "b"), {longTarget});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "Could not open " + longTarget + "\\A.TXT\r\nCould not open " + longTarget + "\\B.TXT\r\n");
}

TEST_F(ExtractorProcess, EncodedMembersExpand) {
    std::string text;
    // The counter wraps at 300, so the same lines return and give the coders long repeats, while
    // the total still exceeds one block of 65,024 bytes.
    for (int i = 0; text.size() < 100000; ++i)
        text += "Linea " + std::to_string(i % 300) + " del archivo de prueba\r\n";
    ArchiveBuilder a;
    a.encoded(10, "LZW.TXT", text).encoded(11, "WINDOW.TXT", text).encoded(10, "SHORT.TXT", "abc");
    const auto r = run(a, {"out"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(qbtest::readFile(work / "out" / "LZW.TXT"), text);
    EXPECT_EQ(qbtest::readFile(work / "out" / "WINDOW.TXT"), text);
    EXPECT_EQ(qbtest::readFile(work / "out" / "SHORT.TXT"), "abc");
    EXPECT_NE(r.out.find(expandingLine("out\\SHORT.TXT")), std::string::npos);
}

TEST_F(ExtractorProcess, UnsupportedMethodIsPassedOver) {
    ArchiveBuilder::Member m;
    m.method = 1;
    m.name = "OLD.TXT";
    // The data is never expanded, but its size still counts: the extractor has to step over these
    // three bytes to find B.TXT.
    m.packed = m.expanded = "xyz";
    const auto r = run(ArchiveBuilder().member(m).stored("B.TXT", "b"), {});
    EXPECT_EQ(r.exitCode, 1); // the member is not extracted
    EXPECT_EQ(r.out, "compression type 1 not supported.\r\n" + expandingLine("B.TXT"));
    EXPECT_FALSE(fs::exists(work / "OLD.TXT"));
}

TEST_F(ExtractorProcess, DamagedArchivesNeverCrashOrHang) {
    struct Case {
        std::string what;
        std::string archive;
        int exitCode;
        std::string outStart; // expected beginning of the console text
    };
    ArchiveBuilder::Member huge;
    huge.name = "HUGE.DAT";
    huge.packed = "only a few bytes";
    // This is 2,147,483,632, still positive as a signed 32-bit number but only 15 below its
    // maximum, so adding a file position to it in 32 bits would overflow. The data really present
    // is 16 bytes.
    huge.packedSize = 0x7FFFFFF0;
    huge.size = 30081023;
    huge.expanded = "";
    huge.crc = 0x1234;
    const std::string good = ArchiveBuilder().stored("A.TXT", "some data here").bytes();
    // The exit code is 1 where a member is lost or incomplete, and 0 where only records or the end
    // marker are damaged. The first cut keeps five data bytes after the 29-byte header; the second
    // ends inside that header.
    const Case cases[] = {
        {"header with a huge packed size", ArchiveBuilder().member(huge).bytes(), 1, "Expanding HUGE.DAT "},
        {"file cut inside the member data", good.substr(0, 29 + 5), 1, "Expanding A.TXT "},
        // A header marker with no valid header behind it was a member: lost, so the run fails.
        {"file cut inside a header", good.substr(0, 20), 1, kBadHeaderLine},
        {"only 0x1A bytes", std::string(20000, '\x1A'), 1, kBadHeaderLine},
        {"no end marker", ArchiveBuilder().stored("A.TXT", "a").noEndMarker().noTerminator().bytes(), 0,
         expandingLine("A.TXT") + kBadHeaderLine},
        {"comment longer than the file",
         ArchiveBuilder().record(1, 0, "short", 100000000).noTerminator().bytes(), 0, "short\r\n"},
        {"unused record pointing far past the end",
         ArchiveBuilder().stored("A.TXT", "a").record(3, 0, "", 0xFFFFFFF0).comment(1, "lost").bytes(), 0,
         expandingLine("A.TXT")},
        {"damaged record header",
         ArchiveBuilder().stored("A.TXT", "a").rawRecordBytes("garbage").comment(1, "found").bytes(), 0,
         kBadHeaderLine + "Skipped 7 bytes.\r\nfound\r\n" + expandingLine("A.TXT")},
        {"empty archive", "", 0, kBadHeaderLine},
    };
    for (const Case& c : cases) {
        freshWork();
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", c.archive);
        const auto r = vextest::runProcess(sfx, {"/N"}, work, "");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.out;
        // Only the beginning is fixed. Output shorter than expected gives a shorter substring,
        // which fails the comparison instead of throwing.
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << c.what;
        // Temporary files carry this eight-character prefix. No target is given, so they would lie
        // directly in work and a flat listing is enough.
        for (const auto& e : fs::directory_iterator(work))
            EXPECT_NE(e.path().filename().string().substr(0, 8), ".vex251-") << c.what;
    }
}

} // namespace
