// Zip archives made to attack their reader, run through C:\COMMAND.COM against every program that reads
// zip archives: PKUNZIP with and without paths, PKUNZIP's test, PKZIP's listing, PKZIPFIX and the
// self-extracting program ZIP2EXE makes. Each hostile archive holds one attack beside a sound member; nothing
// may be written outside the target, no link, device or setuid file made, no name's control characters reach
// the console, and the run ends with exit 1 wherever a member was refused.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qbtest::JobOptions;
using qbtest::runDosLine;

const std::string kPkzip = "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE";
const std::string kPkunzip = "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE";
const std::string kZip2exe = "C:\\QUILLBOX\\PROGRAMAS\\ZIP2EXE.EXE";
const std::string kPkzipfix = "C:\\QUILLBOX\\PROGRAMAS\\PKZIPFIX.EXE";

std::string shq(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int host(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One member of a hostile archive, written by Python's zipfile (which stores any name it is given) and
// then, where the member lies about its size, patched.
struct Hostile {
    std::string name;
    std::string data;
    unsigned mode = 0100644;    // Unix mode with its file type
    long long claimedSize = -1; // the size the headers state, when not the data's
    bool deflate = false;
};

// Python source of a bytes literal.
std::string pyBytes(const std::string& s) {
    std::string out = "b'";
    char buf[8];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    }
    return out + "'";
}

void writeHostileZip(const fs::path& zip, const std::vector<Hostile>& members) {
    std::string py = "import struct, sys, zipfile\n"
                     "p = sys.argv[1]\n"
                     "z = zipfile.ZipFile(p, 'w')\n"
                     "claims = {}\n";
    for (const Hostile& m : members) {
        py += "i = zipfile.ZipInfo(" + pyBytes(m.name) + ".decode('utf-8', 'surrogateescape'))\n";
        py += "i.create_system = 3\n";
        py += "i.external_attr = " + std::to_string(m.mode) + " << 16\n";
        py += std::string("i.compress_type = ") +
              (m.deflate ? "zipfile.ZIP_DEFLATED" : "zipfile.ZIP_STORED") + "\n";
        py += "z.writestr(i, " + pyBytes(m.data) + ")\n";
        if (m.claimedSize >= 0)
            py += "claims[i.filename.encode('utf-8', 'surrogateescape')] = " + std::to_string(m.claimedSize) +
                  "\n";
    }
    // The stated size of a lying member in its local and central headers.
    py += "z.close()\n"
          "b = bytearray(open(p, 'rb').read())\n"
          "for name, size in claims.items():\n"
          "    for sig, at in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
          "        n = 0\n"
          "        while True:\n"
          "            n = b.find(sig, n)\n"
          "            if n < 0: break\n"
          "            ln = 26 if sig == b'PK\\x03\\x04' else 28\n"
          "            nl = struct.unpack_from('<H', b, n + ln)[0]\n"
          "            start = n + (30 if sig == b'PK\\x03\\x04' else 46)\n"
          "            if bytes(b[start:start + nl]) == name: struct.pack_into('<I', b, n + at, size)\n"
          "            n += 4\n"
          "open(p, 'wb').write(b)\n";
    const fs::path script = zip.parent_path() / "make_zip.py";
    qbtest::writeFile(script, py);
    ASSERT_EQ(host("python3 " + shq(script.string()) + " " + shq(zip.string())), 0);
    fs::remove(script);
}

struct Row {
    std::string what;
    std::vector<Hostile> members;
    // What a run with paths leaves in the target (relative names, "/" between), besides the sound member.
    std::map<std::string, std::string> written;
    int exitCode = 1;
    bool plantLink = false; // the target holds sub -> a directory outside it
};

class ZipHostile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        ASSERT_TRUE(qbtest::haveInterpreter());
        fs::create_directories(c / "DOCS");
        outside = home.root() / "afuera";
    }

    // Every entry below dir, as relative name -> bytes ("<link>", "<other>" for what is not a file or
    // directory; directories are left out).
    static std::map<std::string, std::string> tree(const fs::path& dir) {
        std::map<std::string, std::string> out;
        if (!fs::exists(dir))
            return out;
        for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string rel = it->path().lexically_relative(dir).generic_string();
            if (it->is_symlink())
                out[rel] = "<link>";
            else if (it->is_regular_file())
                out[rel] = qbtest::readFile(it->path());
            else if (!it->is_directory())
                out[rel] = "<other>";
        }
        return out;
    }

    qbtest::TempHome home;
    fs::path c;
    fs::path outside;
};

TEST_F(ZipHostile, NoReaderLeavesItsTargetOrMakesWhatTheArchiveAsksForBlindly) {
    const Hostile sound{"bueno.txt", "sano\r\n"};
    std::string deep;
    for (int i = 0; i < 600; ++i)
        deep += "d/";
    const std::string flood(1 << 20, 'x');
    const std::vector<Row> rows = {
        {"dot-dot", {{"../fuera.txt", "x"}, {"a/../../fuera2.txt", "x"}}, {}},
        {"absolute",
         {{"/tmp/absoluto.txt", "x"}, {"\\raiz.txt", "r"}},
         {{"tmp/absoluto.txt", "x"}, {"raiz.txt", "r"}},
         0},
        {"drive", {{"C:\\unidad.txt", "x"}, {"C:unidad2.txt", "x"}}, {}},
        {"backslash forms",
         {{"..\\..\\fuera3.txt", "x"}, {"sub\\dentro.txt", "dentro"}},
         {{"sub/dentro.txt", "dentro"}}},
        {"link member", {{"enlace", "/etc", 0120777}}, {}},
        {"planted link", {{"sub/robado.txt", "robado"}}, {}, 1, true},
        {"device", {{"dispositivo", "", 020666}}, {{"dispositivo", ""}}, 0},
        {"size claim below the data", {{"inflado.txt", flood, 0100644, 100, true}}, {}},
        {"size claim above the data", {{"enorme.txt", "cinco", 0100644, 0x7FFFFFF0, true}}, {}},
        {"deep path", {{deep + "hondo.txt", "hondo"}}, {{deep + "hondo.txt", "hondo"}}, 0},
        {"setuid mode", {{"suid.sh", "#!/bin/sh\n", 0104755}}, {{"suid.sh", "#!/bin/sh\n"}}, 0},
        {"control characters", {{"a\x1b[2Jb\x07.txt", "campana"}}, {{"a\x1b[2Jb\x07.txt", "campana"}}, 0},
    };
    for (const Row& row : rows) {
        std::vector<Hostile> members = row.members;
        members.push_back(sound);
        fs::remove(c / "DOCS" / "mal.zip");
        fs::remove(c / "DOCS" / "mal.exe");
        writeHostileZip(c / "DOCS" / "mal.zip", members);
        const auto made = runDosLine(kZip2exe + " C:\\DOCS\\mal.zip");
        ASSERT_EQ(made.outcome, 0) << row.what << "\n" << made.console;
        struct Program {
            std::string what, line;
            bool flat, writes;
        };
        const std::vector<Program> programs = {
            {"PKUNZIP -d", kPkunzip + " -d C:\\DOCS\\mal.zip C:\\OUT\\", false, true},
            {"PKUNZIP -e", kPkunzip + " -e -o C:\\DOCS\\mal.zip C:\\OUT\\", true, true},
            {"PKUNZIP -t", kPkunzip + " -t C:\\DOCS\\mal.zip", false, false},
            {"PKZIP -v", kPkzip + " -v C:\\DOCS\\mal.zip", false, false},
            {"PKZIPFIX", kPkzipfix + " C:\\DOCS\\mal.zip", false, false},
            {"self-extracting program", "C:\\DOCS\\MAL.EXE C:\\OUT\\", false, true},
        };
        for (const Program& p : programs) {
            SCOPED_TRACE(row.what + " / " + p.what);
            fs::remove_all(c / "OUT");
            fs::remove_all(outside);
            fs::create_directories(outside);
            if (row.plantLink) {
                fs::create_directories(c / "OUT");
                fs::create_directory_symlink(outside, c / "OUT" / "sub");
            }
            const auto r = runDosLine(p.line);
            EXPECT_TRUE(fs::is_empty(outside));
            EXPECT_FALSE(fs::exists(home.root() / "fuera.txt") || fs::exists(c / "fuera.txt") ||
                         fs::exists(c / "fuera2.txt") || fs::exists(c / "fuera3.txt"));
            EXPECT_FALSE(fs::exists("/tmp/absoluto.txt"));
            EXPECT_EQ(r.console.find('\x1b'), std::string::npos) << r.console;
            EXPECT_EQ(r.console.find('\x07'), std::string::npos) << r.console;
            if (!p.writes) {
                // A test and a repair read every member: those whose size lies are not sound. A listing
                // reads none.
                const bool lies = row.what.starts_with("size claim") && p.what != "PKZIP -v";
                EXPECT_EQ(r.outcome, lies ? 1 : 0) << r.console;
                std::map<std::string, std::string> untouched;
                if (row.plantLink)
                    untouched["sub"] = "<link>";
                EXPECT_EQ(tree(c / "OUT"), untouched);
                continue;
            }
            std::map<std::string, std::string> want = {{"bueno.txt", "sano\r\n"}};
            for (const auto& [name, bytes] : row.written)
                want[p.flat ? name.substr(name.rfind('/') + 1) : name] = bytes;
            if (row.plantLink)
                want["sub"] = "<link>";
            // Without paths the member's directory, and so the planted link, is never on the way.
            const bool flatPastLink = row.plantLink && p.flat;
            if (flatPastLink)
                want["robado.txt"] = "robado";
            EXPECT_EQ(r.outcome, flatPastLink ? 0 : row.exitCode) << r.console;
            EXPECT_EQ(tree(c / "OUT"), want) << r.console;
            struct stat st {};
            if (::lstat((c / "OUT" / "suid.sh").c_str(), &st) == 0) {
                EXPECT_EQ(st.st_mode & 07777, 0755u);
            }
        }
    }
}

// The self-extracting program on a full disk and with one damaged member: no file is left under a
// member's name that does not hold its whole data, and the run ends with exit 1.
TEST_F(ZipHostile, SelfExtractingProgramLeavesNoPartOfADamagedOrUnwrittenMember) {
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "linea " + std::to_string(i) + " del archivo de numeros\r\n";
    qbtest::writeFile(c / "DOCS" / "numeros.txt", big);
    qbtest::writeFile(c / "DOCS" / "carta.txt", "Querido amigo\r\n");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\*.txt").outcome, 0);
    std::string zip = qbtest::readFile(c / "DOCS" / "docs.zip");
    ASSERT_EQ(runDosLine(kZip2exe + " C:\\DOCS\\docs.zip").outcome, 0);

    JobOptions full;
    full.fileSizeLimit = 4096; // numeros.txt (about 100 KB) does not fit
    const auto r = runDosLine("C:\\DOCS\\DOCS.EXE C:\\LLENO\\", full);
    EXPECT_EQ(r.outcome, 1) << r.console;
    EXPECT_EQ(tree(c / "LLENO"), (std::map<std::string, std::string>{{"carta.txt", "Querido amigo\r\n"}}));

    // One flipped run of bytes inside numeros.txt's data.
    const auto at = zip.find("numeros.txt");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 200; i < at + 220; ++i)
        zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    qbtest::writeFile(c / "DOCS" / "roto.zip", zip);
    ASSERT_EQ(runDosLine(kZip2exe + " C:\\DOCS\\roto.zip").outcome, 0);
    const auto d = runDosLine("C:\\DOCS\\ROTO.EXE C:\\ROTO\\");
    EXPECT_EQ(d.outcome, 1) << d.console;
    EXPECT_NE(d.console.find("numeros.txt: damaged"), std::string::npos) << d.console;
    EXPECT_EQ(tree(c / "ROTO"), (std::map<std::string, std::string>{{"carta.txt", "Querido amigo\r\n"}}));
}

// The self-extracting program ended (SIGTERM) while it writes a large member: no file is left under the
// member's name and no part of it beside, and the members written before it stay.
TEST_F(ZipHostile, AnInterruptedSelfExtractingProgramLeavesNoHalfWrittenFile) {
    std::string big(64 << 20, '\0');
    unsigned x = 3;
    for (char& ch : big) {
        x = x * 1103515245u + 12345u;
        ch = static_cast<char>('a' + (x >> 28));
    }
    qbtest::writeFile(c / "DOCS" / "a.txt", "primero\r\n");
    qbtest::writeFile(c / "DOCS" / "grande.bin", big);
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\big.zip -ex C:\\DOCS\\a.txt C:\\DOCS\\grande.bin").outcome,
              0);
    ASSERT_EQ(runDosLine(kZip2exe + " C:\\DOCS\\big.zip").outcome, 0);
    const fs::path run = home.root() / "corte";
    fs::create_directories(run);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        if (::chdir(run.c_str()) != 0)
            ::_exit(127);
        const std::string exe = (c / "DOCS" / "big.exe").string();
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The progress line of the big member comes just before its data is written.
    std::string seen;
    char buf[256];
    while (seen.find("grande.bin") == std::string::npos) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_NE(seen.find("inflating: grande.bin"), std::string::npos) << seen;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    EXPECT_EQ(tree(run), (std::map<std::string, std::string>{{"a.txt", "primero\r\n"}}));
}

} // namespace
