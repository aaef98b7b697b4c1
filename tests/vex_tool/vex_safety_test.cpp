// The archiver against planted links, names that differ only in case, files no archive can hold,
// interruptions, real names and very many members. vex runs as its own process, started the way the
// batch interpreter starts it (QUILLBOX_IN_DOS=1, DOS paths) unless a case says otherwise.
#include "platform/dos/dos_world.h"
#include "sfx/vex_self_extracting.h"
#include "temp_home.h"
#include "tools/vex/archive_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct VexRun {
    int code = -1;   // exit code, or -1 when a signal ended the program
    int signal = 0;  // the signal that ended it
    std::string out; // standard output and standard error
};

fs::path vexProgram() {
    const char* other = std::getenv("QB_VEX_UNDER_TEST"); // another build of the archiver, to compare
    return other ? fs::path(other) : qbtest::binDir() / "vex";
}

// Starts vex with args in cwd; output goes to a file in the test's directory. inDos sets
// QUILLBOX_IN_DOS=1. beforeExec runs in the child (with the child's process id) just before the exec.
pid_t startVex(const std::vector<std::string>& args, const fs::path& cwd, bool inDos, const fs::path& outFile,
               const std::function<void()>& beforeExec = {}) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    if (::chdir(cwd.c_str()) != 0)
        ::_exit(126);
    if (inDos)
        ::setenv("QUILLBOX_IN_DOS", "1", 1);
    else
        ::unsetenv("QUILLBOX_IN_DOS");
    if (beforeExec)
        beforeExec();
    const std::string program = vexProgram().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

VexRun finish(pid_t pid, const fs::path& outFile) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    VexRun r;
    if (WIFEXITED(status))
        r.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    r.out = qbtest::readFile(outFile);
    return r;
}

class VexSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        fs::create_directories(c / "W");
        out = home.root() / "vex-output.txt";
    }

    VexRun vex(const std::vector<std::string>& args, bool inDos = true, const fs::path& cwd = {}) {
        return finish(startVex(args, cwd.empty() ? c : cwd, inDos, out), out);
    }

    static std::set<std::string> entries(const fs::path& dir) {
        std::set<std::string> s;
        for (const auto& e : fs::directory_iterator(dir))
            s.insert(e.path().filename().string());
        return s;
    }

    vextool::Archive readArchive(const fs::path& p) {
        bytes_ = qbtest::readFile(p);
        view_.assign(bytes_.begin(), bytes_.end());
        return vextool::parseArchive(view_).archive;
    }

    qbtest::TempHome home;
    fs::path c;
    fs::path out;

private:
    std::string bytes_;
    std::vector<std::uint8_t> view_;
};

TEST_F(VexSafety, ExtractionNeverFollowsALinkOutOfTheTarget) {
    qbtest::writeFile(c / "W" / "SRC" / "DIR" / "NOTA.TXT", "dentro\r\n");
    qbtest::writeFile(c / "W" / "SRC" / "CARTA.TXT", "carta\r\n");
    ASSERT_EQ(vex({"a", "C:\\W\\A.VEX", "/p", "/I", "C:\\W\\SRC"}).code, 0);
    const fs::path outside = home.root() / "outside";
    fs::create_directories(outside);
    qbtest::writeFile(outside / "CARTA.TXT", "victima");

    struct Case {
        const char* what;
        const char* link; // below the target
        fs::path to;
    };
    const Case cases[] = {
        {"a directory of a stored path is a link to a directory outside", "DIR", outside},
        {"the member's own name is a link to a file outside", "CARTA.TXT", outside / "CARTA.TXT"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string t = "T" + std::to_string(++n);
        fs::create_directories(c / "W" / t);
        fs::create_symlink(k.to, c / "W" / t / k.link);
        const VexRun r = vex({"e", "/path", "/wa", "C:\\W\\A.VEX", "C:\\W\\" + t + "\\"});
        EXPECT_EQ(r.code, 1) << k.what << "\n" << r.out;
        EXPECT_EQ(entries(outside), (std::set<std::string>{"CARTA.TXT"})) << k.what;
        EXPECT_EQ(qbtest::readFile(outside / "CARTA.TXT"), "victima") << k.what;
        EXPECT_TRUE(fs::is_symlink(c / "W" / t / k.link)) << k.what;
    }
}

TEST_F(VexSafety, APlantedLinkAtATemporaryNameIsNeverFollowed) {
    qbtest::writeFile(c / "W" / "CARTA.TXT", "carta\r\n");
    const fs::path victim = home.root() / "victim";
    qbtest::writeFile(victim, "no tocar");
    ::chmod(victim.c_str(), 0600);
    // The temporary archive was ".ARC.VEX.vex-<process id>": the child plants that link before it becomes
    // vex (the process id stays the same across the exec).
    const fs::path dir = c / "W";
    const pid_t pid = startVex({"a", "C:\\W\\ARC.VEX", "/exe", "C:\\W\\CARTA.TXT"}, c, true, out, [&] {
        const std::string pidText = std::to_string(::getpid());
        ::symlink(victim.c_str(), (dir / (".ARC.VEX.vex-" + pidText)).c_str());
        ::symlink(victim.c_str(), (dir / (".ARC.EXE.vex-" + pidText + "-stub")).c_str());
        ::symlink(victim.c_str(), (dir / "ARC.EXE.part").c_str());
    });
    const VexRun r = finish(pid, out);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(qbtest::readFile(victim), "no tocar");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readArchive(dir / "ARC.VEX").members.size(), 1u);
}

TEST_F(VexSafety, NamesThatDifferInCaseEachKeepTheirFileAndNothingIsLeftOutSilently) {
    const fs::path d = c / "W" / "CASO";
    qbtest::writeFile(d / "a.txt", "minusculas");
    qbtest::writeFile(d / "A.TXT", "MAYUSCULAS");
    fs::create_symlink(d / "missing.txt", d / "roto.txt");
    ASSERT_EQ(::mkfifo((d / "tubo.txt").c_str(), 0600), 0);

    const VexRun add = vex({"a", "C:\\W\\CASO.VEX", "C:\\W\\CASO\\*.*"});
    EXPECT_EQ(add.code, 1) << "two files were left out: " << add.out;
    EXPECT_NE(add.out.find("roto.txt"), std::string::npos) << add.out;
    EXPECT_NE(add.out.find("tubo.txt"), std::string::npos) << add.out;
    const vextool::Archive a = readArchive(c / "W" / "CASO.VEX");
    ASSERT_EQ(a.members.size(), 2u);
    EXPECT_NE(a.members[0].name, a.members[1].name);

    // At a host shell both come out again under their own names.
    fs::create_directories(home.root() / "back");
    const VexRun ex =
        vex({"e", (c / "W" / "CASO.VEX").string(), (home.root() / "back").string() + "/"}, false);
    ASSERT_EQ(ex.code, 0) << ex.out;
    EXPECT_EQ(qbtest::readFile(home.root() / "back" / "a.txt"), "minusculas");
    EXPECT_EQ(qbtest::readFile(home.root() / "back" / "A.TXT"), "MAYUSCULAS");
}

// Waits (without polling) until a file whose name starts with "." is created in dir.
bool waitForHiddenFile(int inotifyFd) {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        pollfd p{inotifyFd, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0)
            return false;
        const ssize_t n = ::read(inotifyFd, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && e->name[0] == '.')
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

TEST_F(VexSafety, AnInterruptionRemovesTheTemporaryFileAndFails) {
    // Enough work to be interrupted in the middle: a large file of text-like bytes.
    std::string big;
    big.reserve(24u << 20);
    unsigned seed = 251;
    while (big.size() < (24u << 20)) {
        seed = seed * 1103515245u + 12345u;
        big += "linea " + std::to_string(seed >> 8) + " del archivo grande\r\n";
    }
    qbtest::writeFile(c / "W" / "SRC" / "GRANDE.TXT", big);
    qbtest::writeFile(c / "W" / "OLD" / "VIEJO.TXT", "viejo");
    ASSERT_EQ(vex({"a", "C:\\W\\ARC.VEX", "/m=11", "C:\\W\\SRC\\GRANDE.TXT"}).code, 0);
    const std::string stored = qbtest::readFile(c / "W" / "ARC.VEX");

    struct Case {
        const char* what;
        int signal;
        std::vector<std::string> args;
        fs::path watched;
    };
    fs::create_directories(c / "W" / "DEST");
    const Case cases[] = {
        {"SIGINT while the archive is written",
         SIGINT,
         {"a", "C:\\W\\ARC.VEX", "/m=11", "C:\\W\\OLD\\*.*", "C:\\W\\SRC\\*.*"},
         c / "W"},
        {"SIGTERM while the archive is written",
         SIGTERM,
         {"a", "C:\\W\\ARC.VEX", "/m=11", "C:\\W\\SRC\\*.*"},
         c / "W"},
        {"SIGHUP while a member is extracted",
         SIGHUP,
         {"e", "/wa", "C:\\W\\ARC.VEX", "C:\\W\\DEST\\"},
         c / "W" / "DEST"},
    };
    for (const Case& k : cases) {
        const std::set<std::string> before = entries(k.watched);
        const int in = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(::inotify_add_watch(in, k.watched.c_str(), IN_CREATE), 0);
        const pid_t pid = startVex(k.args, c, true, out);
        ASSERT_TRUE(waitForHiddenFile(in)) << k.what;
        ::kill(pid, k.signal);
        const VexRun r = finish(pid, out);
        ::close(in);
        EXPECT_TRUE(r.signal != 0 || r.code != 0) << k.what;
        EXPECT_EQ(entries(k.watched), before) << k.what << ": no temporary file is left behind";
        EXPECT_EQ(qbtest::readFile(c / "W" / "ARC.VEX"), stored) << k.what;
    }
}

TEST_F(VexSafety, RealNamesSurviveTheArchiverAndTheSelfExtractor) {
    if (!fs::exists(qbtest::binDir() / "vex251-stub"))
        GTEST_SKIP() << "vex251-stub is not built";
    const std::map<std::string, std::string> files = {
        {"informe anual 2026.txt", "largo\r\n"},
        {"Mixto.Txt", "mixto\r\n"},
        {"minus.txt", "minus\r\n"},
        {"CARTA.TXT", "carta\r\n"},
        {"AÑOS.TXT", "años\r\n"},
        {"año.txt", "eñe\r\n"},
    };
    for (const auto& [name, bytes] : files)
        qbtest::writeFile(c / "W" / "SRC" / name, bytes);
    const VexRun add = vex({"a", "C:\\W\\N.VEX", "/exe", "C:\\W\\SRC\\*.*"});
    ASSERT_EQ(add.code, 0) << add.out;
    EXPECT_NE(add.out.find("informe anual 2026.txt stored as INFORM~1.TXT"), std::string::npos) << add.out;

    // The contents listing shows the real names that fit its column, the alias for the long one.
    const VexRun list = vex({"l", "C:\\W\\N.VEX"});
    ASSERT_EQ(list.code, 0) << list.out;
    for (const char* shown : {"Mixto.Txt", "minus.txt", "CARTA.TXT", "INFORM~1.TXT", "a\xF1o.txt"})
        EXPECT_NE(list.out.find(shown), std::string::npos) << shown << "\n" << list.out;

    auto tree = [](const fs::path& dir) {
        std::map<std::string, std::string> t;
        for (const auto& e : fs::directory_iterator(dir))
            t[e.path().filename().string()] = qbtest::readFile(e.path());
        return t;
    };
    ASSERT_EQ(vex({"e", "C:\\W\\N.VEX", "C:\\W\\BYVEX\\"}).code, 0);
    EXPECT_EQ(tree(c / "W" / "BYVEX"), files);
    // Names as Quillbox gives them back after cutting them from a listing: in lower case.
    const VexRun one =
        vex({"e", "C:\\W\\N.VEX", "C:\\W\\ONE\\", "mixto.txt", "a\xC3\xB1o.txt", "a\xC3\xB1os.txt"});
    ASSERT_EQ(one.code, 0) << one.out;
    EXPECT_EQ(tree(c / "W" / "ONE"),
              (std::map<std::string, std::string>{
                  {"Mixto.Txt", "mixto\r\n"}, {"año.txt", "eñe\r\n"}, {"AÑOS.TXT", "años\r\n"}}));
    fs::create_directories(c / "W" / "BYSFX");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir((c / "W").c_str());
        ::setenv("QUILLBOX_IN_DOS", "1", 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        const std::string exe = (c / "W" / "N.EXE").string();
        ::execl(exe.c_str(), exe.c_str(), "C:\\W\\BYSFX\\", "/W", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(tree(c / "W" / "BYSFX"), files);
}

TEST_F(VexSafety, AnArchiveNeverTakesInItselfOrItsSelfExtractingProgram) {
    qbtest::writeFile(c / "W" / "D" / "CARTA.TXT", "carta\r\n");
    for (int round = 0; round < 3; ++round) {
        const VexRun r = vex({"a", "D.VEX", "/exe", "*.*"}, true, c / "W" / "D");
        ASSERT_EQ(r.code, 0) << r.out;
    }
    const vextool::Archive a = readArchive(c / "W" / "D" / "D.VEX");
    ASSERT_EQ(a.members.size(), 1u);
    EXPECT_EQ(a.members[0].name, "CARTA.TXT");
}

// An archive of count empty members F00000, F00001, ... in which member 65,535 (the last entry a record
// can name) is ULTIMO~1.TXT with its real name "ultimo registro.txt" in a record and member 65,536 is
// ZZ.TXT. Built in memory: the limits concern entry numbers, not files on disk.
std::vector<std::uint8_t> archiveOfEmptyMembers(std::size_t count) {
    vextool::Archive a;
    a.members.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        vextool::Member& m = a.members[i];
        std::string digits = std::to_string(i);
        m.name = "F" + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
        m.method = 2;
        m.date = 0x5A21;
    }
    if (count >= 65535) {
        a.members[65534].name = "ULTIMO~1.TXT";
        a.members[65534].longName = "ultimo registro.txt";
    }
    if (count >= 65536)
        a.members[65535].name = "ZZ.TXT";
    return vextool::serializeArchive(a);
}

// Entry 65,535 is the last that can carry a record: an archive of 65,535 members takes a 65,536th without
// one, keeps the record where it was, and refuses a member past it that would need a record.
TEST_F(VexSafety, TheArchiverTakesA65536thMemberButNoRecordPastEntry65535) {
    const std::vector<std::uint8_t> built = archiveOfEmptyMembers(65535);
    qbtest::writeFile(c / "W" / "M.VEX", std::string(built.begin(), built.end()));
    qbtest::writeFile(c / "W" / "NEW" / "ZZ.TXT", "zz\r\n");
    qbtest::writeFile(c / "W" / "NEW" / "nombre largo.txt", "largo\r\n");

    const VexRun add = vex({"a", "C:\\W\\M.VEX", "C:\\W\\NEW\\ZZ.TXT"});
    ASSERT_EQ(add.code, 0) << add.out.substr(add.out.size() > 2000 ? add.out.size() - 2000 : 0);
    const vextool::Archive a = readArchive(c / "W" / "M.VEX");
    ASSERT_EQ(a.members.size(), 65536u);
    EXPECT_EQ(a.members[65533].name, "F65533");
    EXPECT_EQ(a.members[65534].name, "ULTIMO~1.TXT");
    EXPECT_EQ(a.members[65534].longName, "ultimo registro.txt");
    EXPECT_EQ(a.members[65535].name, "ZZ.TXT");
    EXPECT_FALSE(a.members[65535].hasRecords());
    const VexRun test = vex({"t", "C:\\W\\M.VEX"});
    EXPECT_EQ(test.code, 0) << test.out.substr(test.out.size() > 2000 ? test.out.size() - 2000 : 0);

    const std::string before = qbtest::readFile(c / "W" / "M.VEX");
    const VexRun refused = vex({"a", "C:\\W\\M.VEX", "C:\\W\\NEW\\nombre largo.txt"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("member 65537 (NOMBRE~1.TXT) needs a record, which only the first 65,535 "
                               "members can have; the archive is unchanged"),
              std::string::npos)
        << refused.out;
    EXPECT_EQ(qbtest::readFile(c / "W" / "M.VEX"), before);
}

// With stored paths every member carries a record: a tree of more than 65,535 files cannot go in, and the
// archiver says so before it plans a single name.
TEST_F(VexSafety, StoredPathsForMoreThan65535FilesAreRefusedAtOnce) {
    const fs::path dir = c / "W" / "MUCHOS";
    fs::create_directories(dir);
    char name[16];
    for (int i = 0; i < 65536; ++i) {
        std::snprintf(name, sizeof name, "F%05d", i);
        const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const VexRun add = vex({"a", "C:\\W\\MUCHOS.VEX", "/p", "C:\\W\\MUCHOS\\*.*"});
    EXPECT_EQ(add.code, 1);
    EXPECT_EQ(add.out,
              "vex: 65536 files with their paths (/p): each needs a record, which only the first 65,535 "
              "members can have; the archive is unchanged\r\n");
    EXPECT_FALSE(fs::exists(c / "W" / "MUCHOS.VEX"));
}

// The self-extractor counts entries past 16 bits: it walks to the end of 65,536 members, writes every one,
// and applies the record of entry 65,535 to that member, not to one whose number wraps around.
TEST_F(VexSafety, TheSelfExtractorWritesAll65536MembersAndTheLastRecordOnItsOwnMember) {
    if (!fs::exists(qbtest::binDir() / "vex251-stub"))
        GTEST_SKIP() << "vex251-stub is not built";
    const std::vector<std::uint8_t> built = archiveOfEmptyMembers(65536);
    ASSERT_EQ(vextool::parseArchive(built).archive.members.size(), 65536u);
    const fs::path exe = c / "W" / "M.EXE";
    std::string error;
    ASSERT_TRUE(vex::makeSelfExtracting(qbtest::binDir() / "vex251-stub", built, exe, &error)) << error;

    const fs::path target = c / "W" / "X";
    fs::create_directories(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execl(exe.c_str(), exe.c_str(), target.c_str(), "/W", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::size_t written = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(target))
        ++written;
    EXPECT_EQ(written, 65536u);
    EXPECT_TRUE(fs::exists(target / "F00000"));
    EXPECT_TRUE(fs::exists(target / "F65533"));
    EXPECT_TRUE(fs::exists(target / "ultimo registro.txt"));
    EXPECT_FALSE(fs::exists(target / "ULTIMO~1.TXT"));
    EXPECT_TRUE(fs::exists(target / "ZZ.TXT"));
}

TEST_F(VexSafety, HelpAndVersionAndHostPaths) {
    const VexRun help = vex({"--help"}, false);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: vex <command> <archive>"), std::string::npos) << help.out;
    const VexRun version = vex({"--version"}, false);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "Vex archiver 2.51\n");

    // At a host shell the arguments are host paths: an absolute path is not a switch, and nothing lands
    // in the DOS world.
    const fs::path src = home.root() / "host" / "nota.txt";
    qbtest::writeFile(src, "nota\n");
    const fs::path arc = home.root() / "host" / "h.vex";
    const VexRun add = vex({"a", arc.string(), src.string()}, false, home.root());
    ASSERT_EQ(add.code, 0) << add.out;
    EXPECT_EQ(readArchive(arc).members.size(), 1u);
    EXPECT_FALSE(fs::exists(c / "h.vex"));
}

// A member that is a host program under a DOS program's name (.EXE, .COM, .BAT) comes out executable, so
// the programs of a distribution run; a file that is replaced keeps its own permissions.
TEST_F(VexSafety, ExtractedHostProgramsRunAndReplacedFilesKeepTheirModes) {
    qbtest::writeFile(c / "W" / "SRC" / "RUN.BAT", "#!/bin/sh\necho hola\n");
    qbtest::writeFile(c / "W" / "SRC" / "TEXTO.EXE", "only text\r\n");
    qbtest::writeFile(c / "W" / "SRC" / "NOTA.TXT", "#!/bin/sh\n");
    ASSERT_EQ(vex({"a", "C:\\W\\P.VEX", "C:\\W\\SRC\\*.*"}).code, 0);
    const fs::path dest = c / "W" / "OUT";
    fs::create_directories(dest);
    qbtest::writeFile(dest / "NOTA.TXT", "old");
    ASSERT_EQ(::chmod((dest / "NOTA.TXT").c_str(), 0640), 0);
    const VexRun r = vex({"e", "/wa", "C:\\W\\P.VEX", "C:\\W\\OUT\\"});
    ASSERT_EQ(r.code, 0) << r.out;
    auto mode = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((dest / name).c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    };
    EXPECT_NE(mode("RUN.BAT") & S_IXUSR, 0u);
    EXPECT_EQ(mode("TEXTO.EXE") & S_IXUSR, 0u);
    EXPECT_EQ(mode("NOTA.TXT"), 0640u);
    EXPECT_EQ(qbtest::readFile(dest / "NOTA.TXT"), "#!/bin/sh\n");
}

} // namespace
