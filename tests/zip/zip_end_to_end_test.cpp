// The desktop program's zip command lines, written as its tables write them, run as jobs through
// C:\COMMAND.COM against PKZIP.EXE, PKUNZIP.EXE, PKZIPFIX.EXE and ZIP2EXE.EXE in a temporary DOS world;
// the archives are checked with Debian's unzip, and archives made by Info-ZIP's zip are read back.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using qbtest::JobOptions;
using qbtest::runDosLine;

const std::string kPkzip = "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE";
const std::string kPkunzip = "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE";
const std::string kPkzipfix = "C:\\QUILLBOX\\PROGRAMAS\\PKZIPFIX.EXE";
const std::string kZip2exe = "C:\\QUILLBOX\\PROGRAMAS\\ZIP2EXE.EXE";
const std::string kList = "c:\\quillbox\\files.txt";
const std::string kExc = "c:\\quillbox\\files.exc";
const std::string kListing = "c:\\quillbox\\archivos.lst";

struct HostRun {
    int rc = -1;
    std::string out;
};

std::string shq(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// A host shell command (Debian's zip and unzip), its exit status and output.
HostRun host(const std::string& command) {
    HostRun r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string numbers(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "linea " + std::to_string(i) + " del archivo de numeros\r\n";
    return s;
}

std::string pseudoRandom(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& ch : s) {
        seed = seed * 1103515245u + 12345u;
        ch = static_cast<char>(seed >> 24);
    }
    return s;
}

// Size and FNV-1a hash of a file's bytes: short enough to read in a failure message.
std::string digest(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : bytes)
        h = (h ^ ch) * 1099511628211ull;
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(h);
}

JobOptions inDir(const std::string& dosDir) {
    JobOptions o;
    o.dosCwd = dosDir;
    return o;
}

// Member names cut from a listing as the desktop program cuts a Pkzip listing: items first .. (N - k),
// characters 48 to 59, lower case (trailing blanks dropped here for comparison).
std::vector<std::string> cutNames(const std::vector<std::string>& lines, int first, int k) {
    std::vector<std::string> names;
    for (int i = first; i <= static_cast<int>(lines.size()) - k; ++i) {
        std::string n = lines[i].size() > 47 ? lines[i].substr(47, 12) : std::string{};
        n = dos::lower(n);
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        names.push_back(n);
    }
    return names;
}

class ZipEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        for (const char* p : {"PKZIP.EXE", "PKUNZIP.EXE", "PKZIPFIX.EXE", "ZIP2EXE.EXE"})
            ASSERT_TRUE(fs::exists(c / "QUILLBOX" / "PROGRAMAS" / p)) << p;
        ASSERT_TRUE(qbtest::haveInterpreter());
        files = {
            {"carta.txt", "Querido amigo,\r\nte escribo desde lejos.\r\n"},
            {"numeros.txt", numbers(3000)},
            {"informe anual 2026.txt", "primer informe largo\r\n"},
            {"datos.bin", pseudoRandom(20000, 7)},
            {"VACIO.DAT", ""},
            {"SUB/uno.txt", "uno\r\n"},
            {"SUB/otro directorio/carta.txt", numbers(200)},
        };
        for (const auto& [rel, bytes] : files)
            qbtest::writeFile(c / "DOCS" / rel, bytes);
    }

    void writeList(const std::vector<std::string>& lines, const std::string& name = "files.txt") {
        ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / name, lines));
    }
    std::vector<std::string> readLines(const fs::path& p) {
        auto lines = dos::readTextLines(p);
        return lines ? *lines : std::vector<std::string>{};
    }
    // The member names unzip sees, in archive order.
    std::vector<std::string> unzipNames(const fs::path& zip) {
        const HostRun r = host("unzip -Z1 " + shq(zip));
        EXPECT_EQ(r.rc, 0) << r.out;
        std::vector<std::string> names;
        std::size_t at = 0;
        while (at < r.out.size()) {
            const auto nl = r.out.find('\n', at);
            names.push_back(r.out.substr(at, nl - at));
            at = nl == std::string::npos ? r.out.size() : nl + 1;
        }
        return names;
    }
    std::string unzipData(const fs::path& zip, const std::string& member, const std::string& password = "") {
        const HostRun r = host("unzip -p " + (password.empty() ? "" : "-P " + password + " ") + shq(zip) +
                               " " + shq(member));
        return r.out;
    }
    // name -> digest of every regular file below dir (relative host paths, "/" separated).
    static std::map<std::string, std::string> tree(const fs::path& dir) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                out[fs::relative(e.path(), dir).generic_string()] = digest(qbtest::readFile(e.path()));
        return out;
    }
    std::map<std::string, std::string> expectedTree(bool withPaths) const {
        std::map<std::string, std::string> out;
        for (const auto& [rel, bytes] : files)
            out[withPaths ? rel : rel.substr(rel.rfind('/') + 1)] = digest(bytes);
        return out;
    }

    qbtest::TempHome home;
    fs::path c;
    std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(ZipEndToEnd, CompressWithListFileAndExclusionListThenUnzipReadsEveryMember) {
    qbtest::writeFile(c / "DOCS" / "viejo.arj", "not really an arj");
    qbtest::writeFile(c / "DOCS" / "canción.txt", "canción de cuna\r\n");
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt", "C:\\DOCS\\informe anual 2026.txt",
               "C:\\DOCS\\datos.bin", "C:\\DOCS\\VACIO.DAT", "C:\\DOCS\\viejo.arj", "C:\\DOCS\\canción.txt"});
    writeList({"*.arj", "*.lzh", "*.vex", "*.zip", "*.rar"}, "files.exc");
    // Compress window, Excluir checked: P + " -a " + T + " -ex " + " -x@" + X + " " + "@" + L.
    const auto r =
        runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex  -x@" + kExc + " @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(r.outcome, 0) << r.console;
    EXPECT_NE(r.console.find("Deflating: numeros.txt ... OK"), std::string::npos) << r.console;
    const fs::path zip = c / "DOCS" / "docs.zip";
    EXPECT_EQ(unzipNames(zip), (std::vector<std::string>{"carta.txt", "numeros.txt", "informe anual 2026.txt",
                                                         "datos.bin", "VACIO.DAT", "canción.txt"}));
    EXPECT_EQ(unzipData(zip, "numeros.txt"), numbers(3000));
    EXPECT_EQ(unzipData(zip, "datos.bin"), pseudoRandom(20000, 7));
    EXPECT_EQ(unzipData(zip, "canción.txt"), "canción de cuna\r\n");
    EXPECT_EQ(host("unzip -tq " + shq(zip)).rc, 0);
}

TEST_F(ZipEndToEnd, WholeDirectoryWithSubdirectoriesLeavesTheArchiveItselfOut) {
    qbtest::writeFile(c / "DOCS" / ".oculto", "hidden\r\n");
    // Options window: hidden files, subdirectories, Maximal, spanning on another drive (" -&   ").
    const std::string add = kPkzip + " -a C:\\DOCS\\DOCS.zip -ex  -whs  -rp  -ex  -&    C:\\DOCS\\*.*";
    ASSERT_EQ(runDosLine(add, inDir("C:\\DOCS")).outcome, 0);
    const auto again = runDosLine(add, inDir("C:\\DOCS"));
    ASSERT_EQ(again.outcome, 0) << again.console;
    auto names = unzipNames(c / "DOCS" / "DOCS.zip");
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {".oculto"};
    for (const auto& f : files)
        expected.push_back(f.first);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // Without -whs the hidden file stays out; -e0 stores.
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\OUT\\plano.zip -e0 C:\\DOCS\\*.*").outcome, 1)
        << "C:\\OUT is missing";
    fs::create_directories(c / "OUT");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\OUT\\plano.zip -e0 C:\\DOCS\\*.*").outcome, 0);
    const HostRun v = host("unzip -v " + shq(c / "OUT" / "plano.zip"));
    EXPECT_EQ(v.out.find(".oculto"), std::string::npos) << v.out;
    EXPECT_EQ(v.out.find("Defl"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("Stored"), std::string::npos) << v.out;
}

TEST_F(ZipEndToEnd, MoveDeletesTheSourcesOnlyAfterTheArchiveIsWritten) {
    fs::create_directories(c / "OUT");
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\datos.bin"});
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\OUT\\movido.zip -ex C:\\DOCS\\VACIO.DAT").outcome, 0);
    const std::string before = qbtest::readFile(c / "OUT" / "movido.zip");
    // A file-size limit stands in for a full disk.
    JobOptions full = inDir("C:\\DOCS");
    full.fileSizeLimit = 4096;
    const auto failed = runDosLine(kPkzip + " -m C:\\OUT\\movido.zip -ex @" + kList, full);
    EXPECT_EQ(failed.outcome, 1) << failed.console;
    EXPECT_TRUE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_TRUE(fs::exists(c / "DOCS" / "datos.bin"));
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "movido.zip"), before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(c / "OUT"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"movido.zip"}) << "no temporary file is left behind";

    const auto moved = runDosLine(kPkzip + " -m C:\\OUT\\movido.zip -ex @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(moved.outcome, 0) << moved.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_FALSE(fs::exists(c / "DOCS" / "datos.bin"));
    EXPECT_EQ(unzipNames(c / "OUT" / "movido.zip"),
              (std::vector<std::string>{"VACIO.DAT", "carta.txt", "datos.bin"}));
}

TEST_F(ZipEndToEnd, PasswordArchiveOpensInUnzipOnlyWithThePasswordAndTheConsoleNeverShowsIt) {
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt"});
    const auto r = runDosLine(kPkzip + " -a C:\\DOCS\\secreto.zip -ex  -sSeCreto9 @" + kList);
    ASSERT_EQ(r.outcome, 0) << r.console;
    EXPECT_EQ(r.console.find("SeCreto9"), std::string::npos) << r.console;
    const fs::path zip = c / "DOCS" / "secreto.zip";
    EXPECT_EQ(unzipData(zip, "numeros.txt", "SeCreto9"), numbers(3000));
    EXPECT_NE(host("unzip -tq -P otra " + shq(zip)).rc, 0);
    EXPECT_NE(host("unzip -tq " + shq(zip) + " < /dev/null").rc, 0);

    // PKUNZIP: the right password extracts, a wrong one extracts nothing and fails.
    const auto wrong = runDosLine(kPkunzip + " -e C:\\DOCS\\secreto.zip  -sotra C:\\MAL\\");
    EXPECT_EQ(wrong.outcome, 1) << wrong.console;
    EXPECT_EQ(wrong.console.find("otra"), std::string::npos) << wrong.console;
    EXPECT_TRUE(!fs::exists(c / "MAL") || fs::is_empty(c / "MAL"));
    const auto right = runDosLine(kPkunzip + " -e C:\\DOCS\\secreto.zip  -sSeCreto9 C:\\BIEN\\");
    ASSERT_EQ(right.outcome, 0) << right.console;
    EXPECT_EQ(qbtest::readFile(c / "BIEN" / "carta.txt"), files[0].second);
}

TEST_F(ZipEndToEnd, CommentComesFromTheRedirectedFile) {
    qbtest::writeFile(c / "DOCS" / "coment.txt", "Cartas de 2026\r\nsegunda linea\r\n");
    const auto r =
        runDosLine(kPkzip + " -a C:\\DOCS\\com.zip -ex  -z < C:\\DOCS\\coment.txt C:\\DOCS\\carta.txt");
    ASSERT_EQ(r.outcome, 0) << r.console;
    const HostRun z = host("unzip -z " + shq(c / "DOCS" / "com.zip"));
    EXPECT_NE(z.out.find("Cartas de 2026"), std::string::npos) << z.out;
    EXPECT_NE(z.out.find("segunda linea"), std::string::npos) << z.out;
    EXPECT_EQ(unzipNames(c / "DOCS" / "com.zip"), std::vector<std::string>{"carta.txt"});
}

// A comment as a DOS user writes it: ñ in code page 850 (0xA4) or in Windows-1252 (0xF1), stored as
// its bytes.
TEST_F(ZipEndToEnd, ACommentWithAnEnyeInTheDosCodePages) {
    for (const std::string enye : {"\xA4", "\xF1"}) {
        SCOPED_TRACE(enye == "\xA4" ? "850" : "1252");
        const std::string comment = "Informe del a" + enye + "o 2026";
        qbtest::writeFile(c / "DOCS" / "coment.txt", comment + "\r\n");
        fs::remove(c / "DOCS" / "com.zip");
        const auto r =
            runDosLine(kPkzip + " -a C:\\DOCS\\com.zip -ex  -z < C:\\DOCS\\coment.txt C:\\DOCS\\carta.txt");
        ASSERT_EQ(r.outcome, 0) << r.console;
        const std::string zip = qbtest::readFile(c / "DOCS" / "com.zip");
        EXPECT_TRUE(zip.ends_with(comment));
        EXPECT_EQ(host("unzip -tq " + shq(c / "DOCS" / "com.zip")).rc, 0);
    }
}

// Names PKZIP meets in a user's tree: two files that differ only in case (both go in, as zip names differ
// by case), a name holding an ESC sequence (named with "?" on the console), and data that does not shrink
// (stored, not deflated).
TEST_F(ZipEndToEnd, CaseTwinsAnEscapeInANameAndDataThatDoesNotShrink) {
    qbtest::writeFile(c / "HDR" / "ip6t_HL.h", "#define HL 1\n");
    qbtest::writeFile(c / "HDR" / "ip6t_hl.h", "#define hl 2\n");
    qbtest::writeFile(c / "HDR" / "a\x1b[2Jb.txt", "escape\n");
    qbtest::writeFile(c / "HDR" / "datos.bin", pseudoRandom(20000, 11));
    qbtest::writeFile(c / "HDR" / "numeros.txt", numbers(300));
    const auto r = runDosLine(kPkzip + " -a C:\\DOCS\\hdr.zip -ex  -rp C:\\HDR\\*.*");
    ASSERT_EQ(r.outcome, 0) << r.console;
    // DOS cannot hold the name: the file is named (its ESC as "?") and left out, the others go in.
    EXPECT_EQ(r.console.find('\x1b'), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("a?[2Jb.txt is a name DOS cannot hold, file left out"), std::string::npos)
        << r.console;
    EXPECT_NE(r.console.find("Storing: datos.bin"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("Deflating: numeros.txt"), std::string::npos) << r.console;
    const fs::path zip = c / "DOCS" / "hdr.zip";
    auto names = unzipNames(zip);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"datos.bin", "ip6t_HL.h", "ip6t_hl.h", "numeros.txt"}));
    EXPECT_EQ(unzipData(zip, "ip6t_HL.h"), "#define HL 1\n");
    EXPECT_EQ(unzipData(zip, "ip6t_hl.h"), "#define hl 2\n");
    const HostRun v = host("unzip -v " + shq(zip));
    EXPECT_NE(v.out.find("20000  Stored    20000"), std::string::npos) << v.out;

    // Updating with one of the twins replaces that one only.
    qbtest::writeFile(c / "HDR" / "ip6t_hl.h", "#define hl 3\n");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\hdr.zip -ex C:\\HDR\\ip6t_hl.h").outcome, 0);
    EXPECT_EQ(unzipData(zip, "ip6t_HL.h"), "#define HL 1\n");
    EXPECT_EQ(unzipData(zip, "ip6t_hl.h"), "#define hl 3\n");

    // The listing shows the second twin by its alias, and the name a listing cut gives (lower case)
    // names one member alone: PKUNZIP extracts it, PKZIP -d deletes it.
    const auto listing = runDosLine(kPkzip + " -v C:\\DOCS\\hdr.zip");
    EXPECT_NE(listing.console.find(" ip6t_HL.h"), std::string::npos) << listing.console;
    EXPECT_NE(listing.console.find(" IP6T_H~1.H"), std::string::npos) << listing.console;
    ASSERT_EQ(runDosLine(kPkunzip + " -d C:\\DOCS\\hdr.zip C:\\UNO\\ ip6t_hl.h").outcome, 0);
    EXPECT_EQ(tree(c / "UNO"), (std::map<std::string, std::string>{{"ip6t_HL.h", digest("#define HL 1\n")}}));
    ASSERT_EQ(runDosLine(kPkzip + " -d C:\\DOCS\\hdr.zip ip6t_h~1.h").outcome, 0);
    names = unzipNames(zip);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"datos.bin", "ip6t_HL.h", "numeros.txt"}));
}

TEST_F(ZipEndToEnd, ListingCutGivesExactlyTheMemberNamesAndDeleteTakesThemBack) {
    const auto add = runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex  -rp C:\\DOCS\\*.*");
    ASSERT_EQ(add.outcome, 0) << add.console;
    const auto list = runDosLine(kPkzip + " -vb C:\\DOCS\\docs.zip > " + kListing);
    ASSERT_EQ(list.outcome, 0) << list.console;
    const auto lines = readLines(c / "QUILLBOX" / "archivos.lst");
    // The long name and the second carta.txt in archive order are aliases.
    const std::vector<std::string> expected = {"vacio.dat", "datos.bin", "inform~1.txt", "numeros.txt",
                                               "carta.txt", "uno.txt",   "carta~1.txt"};
    std::vector<std::string> got = cutNames(lines, 14, 3);
    std::vector<std::string> sortedGot = got, sortedExpected = expected;
    std::sort(sortedGot.begin(), sortedGot.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedGot, sortedExpected);
    // The list window's columns: sizes, ratio and date stand where its splice reads them.
    for (std::size_t i = 14; i + 2 < lines.size(); ++i) {
        if (lines[i].substr(47) != "NUMEROS.TXT" && lines[i].substr(47) != "numeros.txt")
            continue;
        EXPECT_EQ(lines[i].substr(0, 7), " " + std::to_string(numbers(3000).size())) << lines[i];
        const long packed = std::stol(lines[i].substr(16, 7));
        EXPECT_GT(packed, 0);
        EXPECT_LT(packed, static_cast<long>(numbers(3000).size()) / 3);
        EXPECT_EQ(lines[i].substr(27, 1), "%");
        EXPECT_EQ(lines[i].substr(32, 1), "-");
        EXPECT_EQ(lines[i].substr(43, 1), ":");
    }

    // The delete window writes the cut names exactly as shown: 12 characters, trailing blanks kept.
    std::vector<std::string> chosen;
    std::string aliasedCarta;
    for (std::size_t i = 14; i + 2 < lines.size(); ++i) {
        const std::string cut = lines[i].substr(47, 12);
        const std::string name = dos::lower(cut.substr(0, cut.find_last_not_of(' ') + 1));
        if (name == "inform~1.txt" || name == "carta~1.txt" || name == "vacio.dat")
            chosen.push_back(dos::lower(cut) + std::string(12 - cut.size(), ' '));
        // The size column tells which of the two carta.txt files the alias stands for.
        if (name == "carta~1.txt")
            aliasedCarta = std::stoul(lines[i].substr(0, 7)) == files[0].second.size()
                               ? "carta.txt"
                               : "SUB/otro directorio/carta.txt";
    }
    ASSERT_EQ(chosen.size(), 3u);
    writeList(chosen);
    const auto del = runDosLine(kPkzip + " -d C:\\DOCS\\docs.zip @" + kList);
    ASSERT_EQ(del.outcome, 0) << del.console;
    auto left = unzipNames(c / "DOCS" / "docs.zip");
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {"SUB/otro directorio/carta.txt", "SUB/uno.txt", "carta.txt", "datos.bin",
                                     "numeros.txt"};
    kept.erase(std::find(kept.begin(), kept.end(), aliasedCarta));
    EXPECT_EQ(left, kept);

    // A member that is not there: nothing is deleted.
    const std::string before = qbtest::readFile(c / "DOCS" / "docs.zip");
    writeList({"carta.txt", "noexiste.txt"});
    EXPECT_EQ(runDosLine(kPkzip + " -d C:\\DOCS\\docs.zip @" + kList).outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "docs.zip"), before);
}

TEST_F(ZipEndToEnd, ExtractAllWithPathsMarkedMembersAndOverwrite) {
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex  -rp C:\\DOCS\\*.*").outcome, 0);
    // Every member, without paths: P + " -e " + A + O + " " + T with O = " ".
    const auto flat = runDosLine(kPkunzip + " -e C:\\DOCS\\docs.zip  C:\\FLAT\\");
    // Two members named carta.txt land on one name: the second asks, and no answer is a no, so the first
    // in archive order (the one in SUB, as names are stored in sorted order) stays.
    EXPECT_EQ(flat.outcome, 0) << flat.console;
    EXPECT_NE(flat.console.find("carta.txt already exists. Overwrite it? [Y/N]"), std::string::npos)
        << flat.console;
    auto want = expectedTree(false);
    want["carta.txt"] = digest(numbers(200));
    EXPECT_EQ(tree(c / "FLAT"), want);

    // With paths (Mantener) and the overwrite switch.
    const auto deep = runDosLine(kPkunzip + " -d C:\\DOCS\\docs.zip -o  C:\\DEEP\\");
    ASSERT_EQ(deep.outcome, 0) << deep.console;
    EXPECT_EQ(tree(c / "DEEP"), expectedTree(true));
    qbtest::writeFile(c / "DEEP" / "carta.txt", "cambiada");
    ASSERT_EQ(runDosLine(kPkunzip + " -d C:\\DOCS\\docs.zip -o  C:\\DEEP\\").outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "DEEP" / "carta.txt"), files[0].second);
    // Without -o the answer typed decides: "n" keeps the file.
    qbtest::writeFile(c / "DEEP" / "carta.txt", "cambiada");
    JobOptions no;
    no.input = "nnnnnnn";
    ASSERT_EQ(runDosLine(kPkunzip + " -d C:\\DOCS\\docs.zip  C:\\DEEP\\", no).outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "DEEP" / "carta.txt"), "cambiada");
    // "y" replaces it.
    JobOptions yes;
    yes.input = "yyyyyyy";
    ASSERT_EQ(runDosLine(kPkunzip + " -d C:\\DOCS\\docs.zip  C:\\DEEP\\", yes).outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "DEEP" / "carta.txt"), files[0].second);

    // Marked members through the list file: P + V + A + O + T + " @" + L, names as the -@ file gave them.
    ASSERT_EQ(runDosLine(kPkunzip + " C:\\DOCS\\docs.zip -@" + kListing).outcome, 0);
    const auto names = readLines(c / "QUILLBOX" / "archivos.lst");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"SUB\\otro directorio\\carta.txt", "SUB\\uno.txt", "VACIO.DAT",
                                        "carta.txt", "datos.bin", "informe anual 2026.txt", "numeros.txt"}));
    writeList({"sub\\otro directorio\\carta.txt", "informe anual 2026.txt"});
    const auto marked = runDosLine(kPkunzip + " -d C:\\DOCS\\docs.zip C:\\MARK\\ @" + kList);
    ASSERT_EQ(marked.outcome, 0) << marked.console;
    EXPECT_EQ(tree(c / "MARK"), (std::map<std::string, std::string>{
                                    {"SUB/otro directorio/carta.txt", digest(numbers(200))},
                                    {"informe anual 2026.txt", digest("primer informe largo\r\n")}}));
    // A member that is not there: nothing is extracted.
    writeList({"carta.txt", "noexiste.txt"});
    EXPECT_EQ(runDosLine(kPkunzip + " -e C:\\DOCS\\docs.zip C:\\NADA\\ @" + kList).outcome, 1);
    EXPECT_FALSE(fs::exists(c / "NADA" / "carta.txt"));
}

TEST_F(ZipEndToEnd, TestOfSoundAndDamagedArchivesNamesEveryDamagedMember) {
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\*.*").outcome, 0);
    const auto sound = runDosLine(kPkunzip + " -t C:\\DOCS\\docs.zip");
    EXPECT_EQ(sound.outcome, 0) << sound.console;
    EXPECT_NE(sound.console.find("No errors detected"), std::string::npos) << sound.console;

    // Flip bytes inside the data of two members (found by their local headers' names).
    std::string bytes = qbtest::readFile(c / "DOCS" / "docs.zip");
    for (const std::string name : {"numeros.txt", "datos.bin"}) {
        const auto at = bytes.find(name);
        ASSERT_NE(at, std::string::npos);
        for (std::size_t i = at + name.size() + 40; i < at + name.size() + 60; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    qbtest::writeFile(c / "DOCS" / "roto.zip", bytes);
    const auto damaged = runDosLine(kPkunzip + " -t C:\\DOCS\\roto.zip");
    EXPECT_EQ(damaged.outcome, 1);
    EXPECT_NE(damaged.console.find("numeros.txt: damaged"), std::string::npos) << damaged.console;
    EXPECT_NE(damaged.console.find("datos.bin: damaged"), std::string::npos) << damaged.console;
    // Extraction goes past the damaged members and writes the intact ones.
    const auto ex = runDosLine(kPkunzip + " -e C:\\DOCS\\roto.zip  C:\\SANOS\\");
    EXPECT_EQ(ex.outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "SANOS" / "carta.txt"), files[0].second);
    EXPECT_FALSE(fs::exists(c / "SANOS" / "numeros.txt"));
    EXPECT_FALSE(fs::exists(c / "SANOS" / "datos.bin"));

    // Not a zip at all.
    qbtest::writeFile(c / "DOCS" / "falso.zip", "esto no es un zip");
    const auto notZip = runDosLine(kPkunzip + " -t C:\\DOCS\\falso.zip");
    EXPECT_EQ(notZip.outcome, 1);
    EXPECT_NE(notZip.console.find("not a zip archive"), std::string::npos) << notZip.console;
}

TEST_F(ZipEndToEnd, RepairOfACutArchiveWritesPkfixedBesideItAndLeavesItAlone) {
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\carta.txt C:\\DOCS\\numeros.txt "
                                  "C:\\DOCS\\datos.bin")
                  .outcome,
              0);
    const std::string whole = qbtest::readFile(c / "DOCS" / "docs.zip");
    // Cut inside the third member: the first two are intact.
    const std::string cut = whole.substr(0, whole.find("datos.bin") + 2000);
    fs::create_directories(c / "ROTO");
    qbtest::writeFile(c / "ROTO" / "cortado.zip", cut);
    EXPECT_EQ(runDosLine(kPkunzip + " -t C:\\ROTO\\cortado.zip").outcome, 1);
    const auto fix = runDosLine(kPkzipfix + " C:\\ROTO\\cortado.zip");
    // The copy is written, but a member was lost: not a success.
    EXPECT_EQ(fix.outcome, 1) << fix.console;
    EXPECT_NE(fix.console.find("PKFIXED.ZIP (2 members kept, 1 lost)"), std::string::npos) << fix.console;
    const fs::path fixed = c / "ROTO" / "PKFIXED.ZIP";
    EXPECT_EQ(host("unzip -tq " + shq(fixed)).rc, 0);
    EXPECT_EQ(unzipNames(fixed), (std::vector<std::string>{"carta.txt", "numeros.txt"}));
    EXPECT_EQ(unzipData(fixed, "numeros.txt"), numbers(3000));
    EXPECT_EQ(qbtest::readFile(c / "ROTO" / "cortado.zip"), cut);

    qbtest::writeFile(c / "ROTO" / "basura.zip", pseudoRandom(3000, 3));
    fs::remove(fixed);
    EXPECT_EQ(runDosLine(kPkzipfix + " C:\\ROTO\\basura.zip").outcome, 1);
    EXPECT_FALSE(fs::exists(fixed));
}

// The names a repair gives back: año.txt keeps its UTF-8 mark (Python reads an unmarked name as code
// page 437, a├▒o.txt), and a damaged member whose name is in the DOS code page without the mark (as
// Info-ZIP's zip stores a name that is not UTF-8) is left out of the copy, which then tests clean.
TEST_F(ZipEndToEnd, RepairKeepsTheNamesOfTheMembersItKeepsAndDropsADamagedCodePageName) {
    qbtest::writeFile(c / "DOCS" / "año.txt", "feliz año\r\n");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\nombres.zip -ex C:\\DOCS\\a*.txt C:\\DOCS\\numeros.txt "
                                  "C:\\DOCS\\datos.bin")
                  .outcome,
              0);
    std::string whole = qbtest::readFile(c / "DOCS" / "nombres.zip");
    qbtest::writeFile(c / "DOCS" / "nombres.zip", whole.substr(0, whole.find("datos.bin") + 2000));
    const auto fix = runDosLine(kPkzipfix + " C:\\DOCS\\nombres.zip");
    EXPECT_EQ(fix.outcome, 1) << fix.console;
    const fs::path fixed = c / "DOCS" / "PKFIXED.ZIP";
    const HostRun names = host(
        "python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())' " + shq(fixed));
    EXPECT_EQ(names.out, "['año.txt', 'numeros.txt']\n");

    // "AÑO.TXT" in code page 850 (Ñ is 0xA5), damaged inside its data, beside a sound member.
    const fs::path raw = home.root() / "crudo";
    fs::create_directories(raw);
    qbtest::writeFile(raw / "A\xA5O.TXT", numbers(500));
    qbtest::writeFile(raw / "bien.txt", "bien\r\n");
    ASSERT_EQ(host("cd " + shq(raw) + " && zip -q " + shq(c / "DOCS" / "cp850.zip") + " A*.TXT bien.txt").rc,
              0);
    std::string bytes = qbtest::readFile(c / "DOCS" / "cp850.zip");
    const auto at = bytes.find("A\xA5O.TXT");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 60; i < at + 80; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    qbtest::writeFile(c / "DOCS" / "cp850.zip", bytes);
    fs::remove(fixed);
    const auto cp = runDosLine(kPkzipfix + " C:\\DOCS\\cp850.zip");
    EXPECT_EQ(cp.outcome, 1) << cp.console;
    EXPECT_NE(cp.console.find(dos::utf8ToCp1252Lossy("Lost:      AÑO.TXT")), std::string::npos) << cp.console;
    EXPECT_EQ(host("unzip -tq " + shq(fixed)).rc, 0);
    EXPECT_EQ(unzipNames(fixed), std::vector<std::string>{"bien.txt"});
}

TEST_F(ZipEndToEnd, SelfExtractingProgramRunsWithNoZipToolsOnPath) {
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex  -rp C:\\DOCS\\*.*").outcome, 0);
    const auto r = runDosLine(kZip2exe + " C:\\DOCS\\docs.zip");
    ASSERT_EQ(r.outcome, 0) << r.console;
    const fs::path exe = c / "DOCS" / "docs.exe";
    ASSERT_TRUE(fs::exists(exe));
    const fs::path run = home.root() / "sfxrun";
    fs::create_directories(run);
    const HostRun sfx = host("cd " + shq(run) + " && env -i PATH=/nonexistent " + shq(exe));
    EXPECT_EQ(sfx.rc, 0) << sfx.out;
    EXPECT_EQ(tree(run), expectedTree(true));
    // The program is still a zip archive whose offsets agree with its own start.
    EXPECT_EQ(host("unzip -tq " + shq(exe)).rc, 0);

    // From the DOS world, into a target directory, a name with ñ on the console in Windows-1252 as the
    // other programs print it; then again over its files: "n" keeps a changed file, "y" replaces it.
    qbtest::writeFile(c / "DOCS" / "año.txt", "feliz año\r\n");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\a*.txt").outcome, 0);
    ASSERT_EQ(runDosLine(kZip2exe + " C:\\DOCS\\docs.zip").outcome, 0);
    const auto dos = runDosLine("C:\\DOCS\\DOCS.EXE C:\\SFX\\");
    ASSERT_EQ(dos.outcome, 0) << dos.console;
    EXPECT_NE(dos.console.find(dos::utf8ToCp1252Lossy("año.txt ... OK")), std::string::npos) << dos.console;
    EXPECT_EQ(dos.console.find("a\xC3\xB1o"), std::string::npos) << dos.console;
    auto want = expectedTree(true);
    want["año.txt"] = digest("feliz año\r\n");
    EXPECT_EQ(tree(c / "SFX"), want);
    for (const char key : {'n', 'y'}) {
        qbtest::writeFile(c / "SFX" / "carta.txt", "cambiada");
        JobOptions keys;
        keys.input = std::string(want.size(), key);
        const auto again = runDosLine("C:\\DOCS\\DOCS.EXE C:\\SFX\\", keys);
        EXPECT_EQ(again.outcome, 0) << again.console;
        EXPECT_EQ(qbtest::readFile(c / "SFX" / "carta.txt"), key == 'n' ? "cambiada" : files[0].second)
            << key;
    }
}

// The self-extracting program asks for no password, so a program made from an archive with an encrypted
// member would extract nothing: ZIP2EXE refuses it, writes no program and leaves the archive alone. One
// encrypted member among plain ones (Info-ZIP's zip -P adds it to PKZIP's archive) is enough.
TEST_F(ZipEndToEnd, SelfExtractingProgramIsRefusedForAnArchiveWithAnEncryptedMember) {
    for (const std::string how : {"pkzip", "zip -P"}) {
        SCOPED_TRACE(how);
        const fs::path zip = c / "DOCS" / "cifrado.zip";
        const fs::path exe = c / "DOCS" / "cifrado.exe";
        fs::remove(zip);
        fs::remove(exe);
        if (how == "pkzip") {
            ASSERT_EQ(
                runDosLine(kPkzip + " -a C:\\DOCS\\cifrado.zip -ex  -szclave C:\\DOCS\\carta.txt").outcome,
                0);
        } else {
            ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\cifrado.zip -ex C:\\DOCS\\carta.txt").outcome, 0);
            ASSERT_EQ(host("cd " + shq(c / "DOCS") + " && zip -q -P zclave cifrado.zip numeros.txt").rc, 0);
        }
        const std::string before = qbtest::readFile(zip);
        const auto r = runDosLine(kZip2exe + " C:\\DOCS\\cifrado.zip");
        EXPECT_EQ(r.outcome, 1) << r.console;
        EXPECT_NE(r.console.find("cannot decrypt"), std::string::npos) << r.console;
        EXPECT_NE(r.console.find("PKUNZIP"), std::string::npos) << r.console;
        EXPECT_EQ(r.console.find("zclave"), std::string::npos) << r.console;
        EXPECT_FALSE(fs::exists(exe));
        EXPECT_EQ(qbtest::readFile(zip), before);
        for (const auto& e : fs::directory_iterator(c / "DOCS"))
            EXPECT_TRUE(e.path().filename() != "cifrado.exe" && e.path().filename().string()[0] != '.')
                << e.path();
    }
}

TEST_F(ZipEndToEnd, ArchiveMadeByInfoZipWithASubdirectoryAndDataDescriptors) {
    const fs::path docs = c / "DOCS";
    ASSERT_EQ(host("cd " + shq(docs) + " && zip -qr " + shq(home.root() / "info.zip") + " .").rc, 0);
    // Written to a pipe, zip cannot seek back: sizes and CRC follow the data in descriptors, zip64 forced.
    ASSERT_EQ(host("cd " + shq(docs) + " && zip -q -fz - numeros.txt SUB/uno.txt > " +
                   shq(home.root() / "stream.zip"))
                  .rc,
              0);
    fs::copy_file(home.root() / "info.zip", docs / "info.zip");
    fs::copy_file(home.root() / "stream.zip", docs / "stream.zip");
    const auto r = runDosLine(kPkunzip + " -d C:\\DOCS\\info.zip  C:\\INFO\\");
    ASSERT_EQ(r.outcome, 0) << r.console;
    EXPECT_EQ(tree(c / "INFO"), expectedTree(true));
    // The converters' form: the target an existing directory named without the closing "\".
    fs::create_directories(c / "STREAM");
    const auto s = runDosLine(kPkunzip + " -d -o C:\\DOCS\\stream.zip C:\\STREAM");
    ASSERT_EQ(s.outcome, 0) << s.console;
    EXPECT_EQ(tree(c / "STREAM"), (std::map<std::string, std::string>{{"numeros.txt", digest(numbers(3000))},
                                                                      {"SUB/uno.txt", digest("uno\r\n")}}));
}

// Other writers: libarchive's bsdtar (data descriptors) and Python's zipfile (the UTF-8 flag on
// non-ASCII names, stored and deflated members).
TEST_F(ZipEndToEnd, ArchivesFromBsdtarAndPythonWithUtf8Names) {
    const fs::path src = home.root() / "otros";
    qbtest::writeFile(src / "Año" / "canción.txt", "canción de cuna\r\n");
    qbtest::writeFile(src / "plano.txt", numbers(100));
    fs::create_directories(c / "DOCS");
    ASSERT_EQ(host("cd " + shq(src) + " && bsdtar --format zip -cf " + shq(c / "DOCS" / "bsd.zip") + " .").rc,
              0);
    ASSERT_EQ(host("cd " + shq(src) + " && python3 -c \"import zipfile; z = zipfile.ZipFile('" +
                   (c / "DOCS" / "py.zip").string() +
                   "', 'w'); z.write('Año/canción.txt', compress_type=zipfile.ZIP_DEFLATED); "
                   "z.write('plano.txt', compress_type=zipfile.ZIP_STORED); z.close()\"")
                  .rc,
              0);
    const std::map<std::string, std::string> want = {{"Año/canción.txt", digest("canción de cuna\r\n")},
                                                     {"plano.txt", digest(numbers(100))}};
    for (const char* name : {"bsd", "py"}) {
        SCOPED_TRACE(name);
        const std::string dest = std::string("C:\\") + name + "\\";
        const auto r = runDosLine(kPkunzip + " -d C:\\DOCS\\" + name + ".zip  " + dest);
        ASSERT_EQ(r.outcome, 0) << r.console;
        EXPECT_EQ(tree(c / name), want);
        // The listing Quillbox reads is Windows-1252: the accented name comes through as it is.
        ASSERT_EQ(runDosLine(kPkzip + " -vb C:\\DOCS\\" + name + ".zip > " + kListing).outcome, 0);
        const auto names = cutNames(readLines(c / "QUILLBOX" / "archivos.lst"), 14, 3);
        EXPECT_NE(std::find(names.begin(), names.end(), "canción.txt"), names.end());
        // The member-name file holds the paths as they read, "./" of bsdtar's names left out.
        ASSERT_EQ(runDosLine(kPkunzip + " C:\\DOCS\\" + name + ".zip -@" + kListing).outcome, 0);
        auto lines = readLines(c / "QUILLBOX" / "archivos.lst");
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{"Año\\canción.txt", "plano.txt"}));
    }
}

TEST_F(ZipEndToEnd, PrintToAFileAndToThePrinterSpool) {
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\*.*").outcome, 0);
    writeList({"carta.txt   ", "vacio.dat   "});
    fs::create_directories(c / "OUT");
    const auto toFile = runDosLine(kPkunzip + " -c C:\\DOCS\\docs.zip @" + kList + " > C:\\OUT\\impreso.txt");
    ASSERT_EQ(toFile.outcome, 0) << toFile.console;
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "impreso.txt"), files[0].second);
    // No printer command: the data goes to the spool file of the DOS world.
    ::setenv("QUILLBOX_LP", "", 1);
    const auto toPrinter = runDosLine(kPkunzip + " -pa C:\\DOCS\\docs.zip @" + kList);
    ::unsetenv("QUILLBOX_LP");
    ASSERT_EQ(toPrinter.outcome, 0) << toPrinter.console;
    EXPECT_EQ(qbtest::readFile(c / "QUILLBOX" / "LPT1.PRN"), files[0].second);
}

TEST_F(ZipEndToEnd, BadInputChangesNothing) {
    fs::create_directories(c / "OUT");
    ASSERT_EQ(runDosLine(kPkzip + " -a C:\\OUT\\a.zip -ex C:\\DOCS\\carta.txt").outcome, 0);
    const std::string before = qbtest::readFile(c / "OUT" / "a.zip");
    writeList({"C:\\DOCS\\numeros.txt", "C:\\DOCS\\noexiste.txt"});
    const auto missing = runDosLine(kPkzip + " -a C:\\OUT\\a.zip -ex @" + kList);
    EXPECT_EQ(missing.outcome, 1);
    EXPECT_NE(missing.console.find("noexiste.txt"), std::string::npos) << missing.console;
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "a.zip"), before);
    // Adding to a file that is not a zip archive.
    qbtest::writeFile(c / "OUT" / "texto.zip", "hola");
    EXPECT_EQ(runDosLine(kPkzip + " -a C:\\OUT\\texto.zip -ex C:\\DOCS\\carta.txt").outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "texto.zip"), "hola");
    // An unknown switch is refused.
    const auto unknown = runDosLine(kPkzip + " -a C:\\OUT\\a.zip -qq C:\\DOCS\\carta.txt");
    EXPECT_EQ(unknown.outcome, 1);
    EXPECT_NE(unknown.console.find("unknown switch -qq"), std::string::npos) << unknown.console;
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "a.zip"), before);
}

} // namespace
