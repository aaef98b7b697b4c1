// The self-extractor on its host: real names from long-name records, targets inside the DOS world,
// the permissions of the files it writes, interruptions, and the usage and version requests.
#include "vex_archive_builder.h"

#include "temp_home.h"
#include "vexformat/archive/archive_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vextest::ArchiveBuilder;
using vextest::expandingLine;

namespace {

class HostIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        work = home.driveC() / "WORK";
        fs::create_directories(work);
    }

    vextest::RunResult run(const ArchiveBuilder& archive, const std::vector<std::string>& args) {
        const fs::path sfx = vextest::makeSfx(home.root() / "sfx", archive.bytes());
        return vextest::runProcess(sfx, args, work, {});
    }

    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (!e.is_directory())
                names.push_back(fs::relative(e.path(), dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    unsigned modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    qbtest::TempHome home;
    fs::path work;
};

// Inside the DOS world for the lifetime of the object, as C:\COMMAND.COM starts a program.
struct InDosWorld {
    InDosWorld() { ::setenv("QUILLBOX_IN_DOS", "1", 1); }
    ~InDosWorld() { ::unsetenv("QUILLBOX_IN_DOS"); }
};

TEST_F(HostIntegration, LongNameRecordsGiveTheRealName) {
    ArchiveBuilder a;
    a.stored("INFORM~1.TXT", "2026").stored("INFORM~2.TXT", "2027").stored("PLAIN.TXT", "plain");
    a.path(1, "SUB\\").record(vex::kExtLongName, 1, "informe año 2026.txt");
    a.record(vex::kExtLongName, 2, "Informe 2027.TXT");
    const auto r = run(a, {"/P", "OUT"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expandingLine("OUT\\SUB\\informe año 2026.txt") +
                         expandingLine("OUT\\Informe 2027.TXT") + expandingLine("OUT\\PLAIN.TXT"));
    EXPECT_EQ(filesIn(work / "OUT"),
              (std::vector<std::string>{"Informe 2027.TXT", "PLAIN.TXT", "SUB/informe año 2026.txt"}));
}

TEST_F(HostIntegration, LongNamesMeetTheSameChecksAsAnyName) {
    struct Case {
        std::string longName;
        std::string shown;
    };
    const Case cases[] = {
        {"../evil.txt", "T\\../evil.txt"},
        {"dir/evil.txt", "T\\dir/evil.txt"},
        {"dir\\evil.txt", "T\\dir\\evil.txt"},
        {"..", "T\\.."},
        {"c:evil.txt", "T\\c:evil.txt"},
        {std::string(300, 'n'), "T\\ALIAS.TXT"}, // longer than a host file name: the alias is shown
    };
    for (const Case& c : cases) {
        ArchiveBuilder a;
        a.stored("ALIAS.TXT", "evil").stored("OK.TXT", "ok").record(vex::kExtLongName, 1, c.longName);
        fs::remove_all(work);
        fs::create_directories(work);
        const auto r = run(a, {"T"});
        EXPECT_EQ(r.exitCode, 1) << c.shown;
        EXPECT_EQ(r.out, "Could not open " + c.shown + "\r\n" + expandingLine("T\\OK.TXT")) << c.shown;
        EXPECT_EQ(filesIn(home.root() / "prefix"), (std::vector<std::string>{"drive_c/WORK/T/OK.TXT"}));
    }
}

TEST_F(HostIntegration, TargetsInsideTheDosWorldGoThroughTheDriveMap) {
    qbtest::writeFile(home.prefix() / "drives.ini", "[drives]\r\nC=drive_c\r\nD=datos\r\n");
    fs::create_directories(home.prefix() / "datos" / "Archivo");
    fs::create_directories(home.driveC() / "DESTINO");
    const InDosWorld dos;
    struct Case {
        std::string target;
        fs::path where; // the host directory that receives A.TXT
    };
    const Case cases[] = {
        {"c:\\destino\\", home.driveC() / "DESTINO"}, // matched without regard to case
        {"C:\\NUEVO", home.driveC() / "NUEVO"},       // made as needed
        {"d:\\archivo\\sub", home.prefix() / "datos" / "Archivo" / "sub"},
        {"SUB", work / "SUB"},              // relative to the DOS current directory
        {"\\RAIZ", home.driveC() / "RAIZ"}, // from the root of the current drive
        {"c:", work},                       // the current directory of C:
    };
    for (const Case& c : cases) {
        const auto r = run(ArchiveBuilder().stored("A.TXT", c.target), {c.target, "/W"});
        EXPECT_EQ(r.exitCode, 0) << c.target << r.out;
        const std::string shownTarget =
            c.target + (c.target.back() == '\\' || c.target.back() == ':' ? "" : "\\");
        EXPECT_EQ(r.out, expandingLine(shownTarget + "A.TXT")) << c.target;
        EXPECT_EQ(qbtest::readFile(c.where / "A.TXT"), c.target);
    }
    EXPECT_FALSE(fs::exists(work / "c:")); // no host folder named after a drive

    const auto unmapped = run(ArchiveBuilder().stored("A.TXT", "a"), {"q:\\x"});
    EXPECT_EQ(unmapped.exitCode, 7);
    EXPECT_EQ(unmapped.out, "Invalid drive\r\n");
}

TEST_F(HostIntegration, ProgramsCanRunAndReplacedFilesKeepTheirPermissions) {
    const mode_t oldMask = ::umask(022);
    qbtest::writeFile(work / "OLD.TXT", "old");
    fs::permissions(work / "OLD.TXT", fs::perms::owner_read | fs::perms::owner_write);
    qbtest::writeFile(work / "OLDRUN.BAT", "old");
    ::chmod((work / "OLDRUN.BAT").c_str(), 0750);
    ArchiveBuilder a;
    a.stored("VEX.EXE", "\x7F"
                        "ELF\x02\x01")
        .stored("TOOL.COM", "MZ\x90")
        .stored("RUN.BAT", "#!/bin/sh\n");
    a.stored("SCRIPT.TXT", "#!/bin/sh\n").stored("OLD.TXT", "new").stored("OLDRUN.BAT", "#!/bin/sh\n");
    a.stored("lower.exe", "\x7F"
                          "ELF");
    const auto r = run(a, {"/W"});
    ::umask(oldMask);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(modeOf(work / "VEX.EXE"), 0755u);
    EXPECT_EQ(modeOf(work / "lower.exe"), 0755u);
    EXPECT_EQ(modeOf(work / "TOOL.COM"), 0644u); // a DOS program, not one of this host
    EXPECT_EQ(modeOf(work / "RUN.BAT"), 0755u);
    EXPECT_EQ(modeOf(work / "SCRIPT.TXT"), 0644u);
    EXPECT_EQ(modeOf(work / "OLD.TXT"), 0600u);
    EXPECT_EQ(qbtest::readFile(work / "OLD.TXT"), "new");
    EXPECT_EQ(modeOf(work / "OLDRUN.BAT"), 0750u);
}

// SIGINT, SIGTERM and SIGHUP while a member is written: its temporary file is removed and the run ends
// by that signal. The run is held inside the member by a full standard output: the first flush of the
// console comes with the first block of the member's data, after its temporary file was created.
TEST_F(HostIntegration, InterruptionsRemoveTheTemporaryFile) {
    const fs::path sfx = vextest::makeSfx(
        home.root() / "sfx", ArchiveBuilder().stored("BIG.DAT", std::string(300000, 'b')).bytes());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        fs::remove_all(work / "T");
        fs::create_directories(work / "T");
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, (work / "T").c_str(), IN_CREATE), 0);

        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        ::fcntl(out[1], F_SETFL, O_NONBLOCK);
        const std::string filler(4096, 'f');
        while (::write(out[1], filler.data(), filler.size()) > 0) {
        }
        ::fcntl(out[1], F_SETFL, 0);

        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            if (::chdir(work.c_str()) != 0)
                ::_exit(126);
            ::execl(sfx.c_str(), sfx.c_str(), "T", "/N", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        ::close(out[1]);
        pollfd created{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&created, 1, 30000), 1) << "no temporary file appeared";
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
        EXPECT_EQ(filesIn(work / "T"), std::vector<std::string>{}) << "signal " << signal;
        ::close(out[0]);
        ::close(watch);
    }
}

TEST_F(HostIntegration, UsageAndVersion) {
    const ArchiveBuilder a = ArchiveBuilder().stored("A.TXT", "a");
    const auto help = run(a, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: VEX251 [target] [/W] [/P] [/N]\r\n"), std::string::npos);
    const auto version = run(a, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "VEX251 2.51\r\n");
    EXPECT_EQ(filesIn(work), std::vector<std::string>{});
    // A directory of that name is still a target when written as one.
    const auto target = run(a, {"--help\\"});
    EXPECT_EQ(target.exitCode, 0);
    EXPECT_EQ(qbtest::readFile(work / "--help" / "A.TXT"), "a");
}

} // namespace
