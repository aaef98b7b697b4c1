// Archives made to attack the reader, run through C:\COMMAND.COM as the desktop program runs them: every
// program that reads ARJ archives (ARJ.EXE x and e, the self-extractor) keeps to its target, names what
// it refused and ends with exit code 1 when a member was not extracted.
#include "arj_builder.h"
#include "dos_job.h"
#include "host_run.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using arjtest::BuiltMember;
using qbtest::runDosLine;

const std::string kArj = "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE";
const std::string kOk = "sano\r\n";

// Every file and directory below root, but those below the skipped directories.
std::set<std::string> everything(const fs::path& root, const std::vector<fs::path>& skipped) {
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const bool skip =
            std::any_of(skipped.begin(), skipped.end(), [&](const fs::path& s) { return it->path() == s; });
        if (skip) {
            it.disable_recursion_pending();
            continue;
        }
        out.insert(it->path().string());
    }
    return out;
}

struct Case {
    const char* what;
    std::vector<BuiltMember> members;
    int outcome;
    // Further checks on the target directory and the console.
    std::function<void(const fs::path& target, const std::string& console)> check;
};

BuiltMember file(const std::string& name, const std::string& data) {
    BuiltMember m;
    m.name = name;
    m.data = data;
    return m;
}

std::vector<Case> cases() {
    const BuiltMember ok = file("ok.txt", kOk);
    const auto refused = [](const std::string& name) {
        return [name](const fs::path&, const std::string& console) {
            EXPECT_NE(console.find(name), std::string::npos) << console;
        };
    };
    std::string deep;
    for (int i = 0; i < 500; ++i)
        deep += "d/";
    deep += "hondo.txt";
    BuiltMember setuid = file("suid.sh", "#!/bin/sh\n");
    setuid.hostOs = 2;
    setuid.mode = 0104755;
    std::vector<Case> c = {
        {"dot-dot inside a path",
         {file("x/../../../../ESCAPED.txt", "fuera"), ok},
         1,
         refused("ESCAPED.txt")},
        {"leading dot-dot", {file("../ARRIBA.txt", "fuera"), ok}, 1, refused("ARRIBA.txt")},
        {"backslash dot-dot", {file("..\\..\\x3.txt", "fuera"), ok}, 1, refused("x3.txt")},
        {"backslash dot-dot inside", {file("SUB\\..\\..\\x4.txt", "fuera"), ok}, 1, refused("x4.txt")},
        {"drive letter", {file("C:\\DRIVE.TXT", "fuera"), ok}, 1, refused("DRIVE.TXT")},
        {"drive-relative", {file("C:DREL.TXT", "fuera"), ok}, 1, refused("DREL.TXT")},
        // A leading root is dropped, as unzip and lhasa do: the member lands inside the target.
        {"absolute path",
         {file("/tmp/ABS.TXT", "dentro"), file("\\WIN\\ABS2.TXT", "dentro"), ok},
         0,
         [](const fs::path& t, const std::string&) {
             EXPECT_EQ(qbtest::readFile(t / "tmp" / "ABS.TXT"), "dentro");
             EXPECT_EQ(qbtest::readFile(t / "WIN" / "ABS2.TXT"), "dentro");
         }},
        {"500 directories deep",
         {file(deep, "hondo"), ok},
         0,
         [deep](const fs::path& t, const std::string&) { EXPECT_EQ(qbtest::readFile(t / deep), "hondo"); }},
        {"setuid mode",
         {setuid, ok},
         0,
         [](const fs::path& t, const std::string&) {
             struct stat st {};
             ASSERT_EQ(::lstat((t / "suid.sh").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0755u);
         }},
        {"control characters in a name",
         {file("bell\x07\x1b[2J.txt", "ruido"), ok},
         0,
         [](const fs::path&, const std::string& console) {
             EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
             EXPECT_EQ(console.find('\x07'), std::string::npos) << console;
         }},
    };
    Case huge{"size claim of 4 GiB over a hundred packed bytes", {}, 1, {}};
    huge.check = [](const fs::path& t, const std::string& console) {
        EXPECT_FALSE(fs::exists(t / "big.txt"));
        // Named as damaged: stopped when the packed bytes were spent, not by the full disk.
        EXPECT_NE(console.find("big.txt: damaged"), std::string::npos) << console;
        // Nothing half-written was left under another name either.
        for (const auto& e : fs::directory_iterator(t))
            EXPECT_EQ(e.path().filename(), "ok.txt");
    };
    c.push_back(std::move(huge));
    return c;
}

class ArjHostile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
    }
    qbtest::TempHome home;
    fs::path c;
};

TEST_F(ArjHostile, EveryReaderKeepsToItsTargetAndNamesWhatItRefused) {
    // The huge claim: a member packed by Debian's arj whose header then claims 0xFFFFFFFF bytes.
    const fs::path src = home.root() / "src";
    qbtest::writeFile(src / "big.txt", arjtest::textBytes(20000, 4));
    qbtest::writeFile(src / "ok.txt", kOk);
    ASSERT_EQ(arjtest::run({"arj", "a", "-y", "-m1", "../huge.arj", "big.txt", "ok.txt"}, src).exitCode, 0);
    const std::string huge =
        arjtest::withOriginalSize(qbtest::readFile(home.root() / "huge.arj"), 0, 0xFFFFFFFFu);

    int n = 0;
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.what);
        const std::string name = "H" + std::to_string(++n);
        const fs::path archive = c / "H" / (name + ".ARJ");
        qbtest::writeFile(archive, k.members.empty() ? huge : arjtest::buildArchive(k.members));
        const auto made = runDosLine(kArj + " y - je1 C:\\H\\" + name + ".ARJ");
        ASSERT_EQ(made.outcome, 0) << made.console;

        struct Reader {
            const char* what;
            std::string line; // with the target appended
        };
        const std::vector<Reader> readers = {
            {"ARJ.EXE x", kArj + " x -v -y C:\\H\\" + name + ".ARJ  "},
            {"self-extractor", "C:\\H\\" + name + ".EXE "},
        };
        for (const Reader& r : readers) {
            SCOPED_TRACE(r.what);
            const std::string dosTarget = "C:\\OUT\\" + name + (r.line.starts_with(kArj) ? "A" : "S");
            const fs::path target = c / "OUT" / (name + (r.line.starts_with(kArj) ? "A" : "S"));
            fs::create_directories(target);
            const auto before = everything(home.root(), {target});
            // A file-size limit stands in for a disk that a lying header would fill.
            qbtest::JobOptions limited;
            limited.fileSizeLimit = 64 << 20;
            const auto run = runDosLine(r.line + dosTarget + "\\", limited);
            EXPECT_EQ(run.outcome, k.outcome) << run.console;
            EXPECT_EQ(everything(home.root(), {target}), before) << run.console;
            EXPECT_EQ(qbtest::readFile(target / "ok.txt"), kOk) << run.console;
            if (k.check)
                k.check(target, run.console);
        }
    }
}

// REARJ unpacks an ARJ source with the same reader: a member it refuses stops the conversion, and the
// source is left as it was (never replaced by an archive that lacks the member); nothing is written
// outside its work directory, which goes too.
TEST_F(ArjHostile, RearjRefusesToConvertWhatItCouldNotUnpackWhole) {
    int n = 0;
    for (const Case& k : cases()) {
        if (k.outcome == 0 || k.members.empty())
            continue;
        SCOPED_TRACE(k.what);
        const std::string name = "R" + std::to_string(++n) + ".ARJ";
        const std::string bytes = arjtest::buildArchive(k.members);
        qbtest::writeFile(c / "H" / name, bytes);
        runDosLine(kArj + " l C:\\H\\" + name); // the job's own files exist from here on
        const auto before = everything(home.root(), {});
        const auto run = runDosLine("C:\\QUILLBOX\\PROGRAMAS\\REARJ.EXE C:\\H\\" + name);
        EXPECT_EQ(run.outcome, 1) << run.console;
        EXPECT_NE(run.console.find("nothing converted"), std::string::npos) << run.console;
        EXPECT_EQ(qbtest::readFile(c / "H" / name), bytes);
        EXPECT_EQ(everything(home.root(), {}), before) << run.console;
    }
}

// A member that cannot be written (a full disk, here a file-size limit) is a failure, never exit 0, and
// leaves neither the file nor a pending one behind; the members that fit are written.
TEST_F(ArjHostile, AMemberThatCannotBeWrittenIsAFailure) {
    qbtest::writeFile(
        c / "H" / "F.ARJ",
        arjtest::buildArchive({file("grande.bin", arjtest::randomBytes(200000, 5)), file("ok.txt", kOk)}));
    ASSERT_EQ(runDosLine(kArj + " y - je1 C:\\H\\F.ARJ").outcome, 0);
    qbtest::JobOptions full;
    full.fileSizeLimit = 100000;
    for (const std::string& line :
         {kArj + " x -v -y C:\\H\\F.ARJ  C:\\FA\\", std::string("C:\\H\\F.EXE C:\\FS\\")}) {
        SCOPED_TRACE(line);
        const auto run = runDosLine(line, full);
        EXPECT_EQ(run.outcome, 1) << run.console;
        EXPECT_NE(run.console.find("grande.bin"), std::string::npos) << run.console;
        const fs::path target = c / (line.starts_with(kArj) ? "FA" : "FS");
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(target))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"ok.txt"}) << run.console;
    }
}

// A directory of the target that is a link to elsewhere is never written through, by any reader.
TEST_F(ArjHostile, APlantedLinkInTheTargetIsNotFollowed) {
    qbtest::writeFile(c / "H" / "P.ARJ",
                      arjtest::buildArchive({file("SUB/dentro.txt", "x"), file("ok.txt", kOk)}));
    ASSERT_EQ(runDosLine(kArj + " y - je1 C:\\H\\P.ARJ").outcome, 0);
    const fs::path outside = home.root() / "outside";
    fs::create_directories(outside);
    for (const std::string& line :
         {kArj + " x -v -y C:\\H\\P.ARJ  C:\\LA\\", std::string("C:\\H\\P.EXE C:\\LS\\")}) {
        SCOPED_TRACE(line);
        const fs::path target = c / (line.starts_with(kArj) ? "LA" : "LS");
        fs::create_directories(target);
        fs::create_directory_symlink(outside, target / "SUB");
        const auto run = runDosLine(line);
        EXPECT_EQ(run.outcome, 1) << run.console;
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_EQ(qbtest::readFile(target / "ok.txt"), kOk);
    }
}

} // namespace
