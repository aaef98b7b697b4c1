// The desktop program's Vex command lines, built by hand, run as jobs against vex.exe in a temporary DOS
// world; archives are checked by listing, extracting and running the self-extracting programs.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "sfx/vex_self_extracting.h"
#include "temp_home.h"
#include "tools/vex/archive_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

namespace fs = std::filesystem;
using vextest::JobOptions;
using vextest::runDosLine;

const std::string kVex = "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE";
const std::string kList = "c:\\quillbox\\files.txt";
const std::string kListing = "c:\\quillbox\\archivos.lst";

JobOptions inDir(const std::string& dosDir) {
    JobOptions o;
    o.dosCwd = dosDir;
    return o;
}

std::string pseudoRandom(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

std::string numbers() {
    std::string s;
    for (int i = 1; i <= 3000; ++i)
        s += "linea " + std::to_string(i) + " del archivo de numeros\r\n";
    return s;
}

// The member names of a listing, cut the way the desktop program cuts them: items first .. (N - k),
// characters 9 to 20, lower case, trailing blanks dropped.
std::vector<std::string> cutNames(const std::vector<std::string>& lines, int first, int k) {
    std::vector<std::string> names;
    for (int i = first; i <= static_cast<int>(lines.size()) - k; ++i) {
        std::string n = lines[i].size() > 8 ? lines[i].substr(8, 12) : std::string{};
        n = dos::lower(n);
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        names.push_back(n);
    }
    return names;
}

class VexEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        ASSERT_TRUE(fs::exists(c / "QUILLBOX" / "PROGRAMAS" / "VEX.EXE"));
        files = {
            {"carta.txt", "Querido amigo,\r\nte escribo desde lejos.\r\n"},
            {"numeros.txt", numbers()},
            {"informe anual 2026.txt", "primer informe largo\r\n"},
            {"informe anual 2027.txt", "segundo informe largo\r\n"},
            {"datos.bin", pseudoRandom(20000, 7)},
            {"VACIO.DAT", ""},
            {"SUB/uno.txt", "uno\r\n"},
            {"SUB/otro directorio/dos.txt", numbers().substr(0, 5000)},
        };
        for (const auto& [rel, bytes] : files)
            qbtest::writeFile(c / "DOCS" / rel, bytes);
    }

    // The list file the desktop program writes: the directory and each selected name.
    void writeList(const std::vector<std::string>& lines) {
        ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", lines));
    }

    std::vector<std::string> listing() {
        auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
        return lines ? *lines : std::vector<std::string>{};
    }

    // The members' data are views into the bytes read, which the fixture keeps until the next read.
    vextool::ReadResult readArchive(const fs::path& p) {
        const std::string b = qbtest::readFile(p);
        archiveBytes.assign(b.begin(), b.end());
        return vextool::parseArchive(archiveBytes);
    }

    // name -> bytes of every regular file below dir (relative host paths, "/" separated).
    static std::map<std::string, std::string> tree(const fs::path& dir) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                out[fs::relative(e.path(), dir).generic_string()] = qbtest::readFile(e.path());
        return out;
    }

    qbtest::TempHome home;
    fs::path c;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::uint8_t> archiveBytes;
};

TEST_F(VexEndToEnd, CompressWithListFileThenTheTestListingCutsToExactlyTheMemberNames) {
    // The list file is Windows-1252: a name with an accented letter reaches the host file of that name.
    qbtest::writeFile(c / "DOCS" / "canción.txt", "canción de cuna\r\n");
    writeList({"C:\\DOCS\\canción.txt", "C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt",
               "C:\\DOCS\\informe anual 2026.txt", "C:\\DOCS\\informe anual 2027.txt", "C:\\DOCS\\datos.bin",
               "C:\\DOCS\\VACIO.DAT"});
    const auto add = runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p " + " @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(add.outcome, 0) << add.console;
    // Long names get unique short aliases, said on the console.
    EXPECT_NE(add.console.find("informe anual 2026.txt stored as INFORM~1.TXT"), std::string::npos)
        << add.console;
    EXPECT_NE(add.console.find("informe anual 2027.txt stored as INFORM~2.TXT"), std::string::npos)
        << add.console;

    const auto test = runDosLine(kVex + " t C:\\DOCS\\docs.vex > " + kListing);
    ASSERT_EQ(test.outcome, 0) << test.console;
    // Real names are shown where they fit the name column; the long ones by their aliases.
    const std::vector<std::string> expected = {"canción.txt",  "carta.txt", "numeros.txt", "inform~1.txt",
                                               "inform~2.txt", "datos.bin", "vacio.dat"};
    const auto lines = listing();
    EXPECT_EQ(cutNames(lines, 5, 4), expected); // extract and print windows
    // The delete window starts one line later: it shows every member but the first.
    EXPECT_EQ(cutNames(lines, 6, 4), std::vector<std::string>(expected.begin() + 1, expected.end()));

    // The compressible text is stored compressed; the random data is stored as it is.
    const auto r = readArchive(c / "DOCS" / "docs.vex");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.archive.members.size(), 7u);
    EXPECT_NE(r.archive.members[2].method, 2);
    EXPECT_LT(r.archive.members[2].packed.size(), r.archive.members[2].size / 2);
    EXPECT_EQ(r.archive.members[5].method, 2);
}

TEST_F(VexEndToEnd, WholeDirectoryWithSubdirectoriesAndExtractWithAndWithoutPaths) {
    // The archive lies in the directory it is made of: it must not take itself in, also when run again.
    const std::string add = kVex + " a C:\\DOCS\\docs.vex /sec /p  /I  /ns C:\\DOCS\\*.*";
    ASSERT_EQ(runDosLine(add, inDir("C:\\DOCS")).outcome, 0);
    const auto again = runDosLine(add, inDir("C:\\DOCS"));
    ASSERT_EQ(again.outcome, 0) << again.console;
    const auto r = readArchive(c / "DOCS" / "docs.vex");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.archive.members.size(), files.size());

    const auto withPaths = runDosLine(kVex + " e /path C:\\DOCS\\docs.vex   C:\\DEST\\");
    ASSERT_EQ(withPaths.outcome, 0) << withPaths.console;
    // Files come out under their real names; a directory under the name its stored path gives it.
    std::map<std::string, std::string> expected;
    for (const auto& [rel, bytes] : files)
        expected[rel.starts_with("SUB/otro") ? "SUB/OTRODI~1/dos.txt" : rel] = bytes;
    EXPECT_EQ(tree(c / "DEST"), expected);

    const auto flat = runDosLine(kVex + " e C:\\DOCS\\docs.vex /wa C:\\FLAT\\");
    ASSERT_EQ(flat.outcome, 0) << flat.console;
    const auto got = tree(c / "FLAT");
    EXPECT_EQ(got.size(), files.size());
    EXPECT_EQ(got.at("dos.txt"), numbers().substr(0, 5000));
}

// What the archiver adds it extracts again: a file named like a DOS device (CON, NUL, LPT1 with any
// extension) is stored under an alias with its real name beside it, and a name DOS has no device for
// (LPT4) under its own name; both come back under their real names.
TEST_F(VexEndToEnd, FilesNamedLikeDevicesComeBackUnderTheirNames) {
    const std::map<std::string, std::string> devices = {
        {"LPT4.TXT", "cuarta impresora\r\n"}, {"COM9", "puerto\r\n"},
        {"con.txt", "consola\r\n"},           {"Nul", "nada\r\n"},
        {"lpt1.log", "impresora\r\n"},        {"CLOCK$.DAT", "reloj\r\n"},
    };
    for (const auto& [name, bytes] : devices)
        qbtest::writeFile(c / "DEV" / name, bytes);
    const auto add = runDosLine(kVex + " a C:\\DEV.VEX C:\\DEV\\*.*");
    ASSERT_EQ(add.outcome, 0) << add.console;
    const auto r = readArchive(c / "DEV.VEX");
    ASSERT_TRUE(r.ok());
    for (const vextool::Member& m : r.archive.members)
        EXPECT_TRUE(dos::deviceName(m.name).empty()) << m.name;
    const auto test = runDosLine(kVex + " t C:\\DEV.VEX");
    EXPECT_EQ(test.outcome, 0) << test.console;
    const auto extract = runDosLine(kVex + " e C:\\DEV.VEX C:\\BACK\\");
    ASSERT_EQ(extract.outcome, 0) << extract.console;
    EXPECT_EQ(tree(c / "BACK"), devices);
}

// A damaged member is named as the contents listing shows it, by its real name, with the alias of its
// header beside it.
TEST_F(VexEndToEnd, ADamagedMemberIsNamedByItsRealName) {
    qbtest::writeFile(c / "LARGO" / "informe anual 2026.txt", "primer informe largo\r\n");
    ASSERT_EQ(runDosLine(kVex + " a C:\\LARGO.VEX /m=2 C:\\LARGO\\*.*").outcome, 0);
    std::string bytes = qbtest::readFile(c / "LARGO.VEX");
    bytes[29 + 3] ^= 0x20; // a data byte
    qbtest::writeFile(c / "LARGO.VEX", bytes);
    const std::string named = "informe anual 2026.txt (INFORM~1.TXT): ";
    for (const std::string verb : {" t", " p"}) {
        const auto r = runDosLine(kVex + verb + " C:\\LARGO.VEX > " + kListing);
        EXPECT_EQ(r.outcome, 1) << verb;
        EXPECT_NE(r.console.find(named), std::string::npos) << verb << "\n" << r.console;
    }
}

// Started inside the DOS world, the self-extractor shows names in the DOS console's code page (850), and
// the files still get their real host names.
TEST_F(VexEndToEnd, TheSelfExtractorShowsNamesInTheDosCodePage) {
    if (!fs::exists(qbtest::binDir() / "vex251-stub"))
        GTEST_SKIP() << "vex251-stub is not built";
    qbtest::writeFile(c / "ANO" / "año.txt", "eñe\r\n");
    ASSERT_EQ(runDosLine(kVex + " a C:\\ANO.VEX /exe C:\\ANO\\*.*").outcome, 0);
    const auto r = runDosLine("C:\\ANO.EXE C:\\SALIDA\\");
    ASSERT_EQ(r.outcome, 0) << r.console;
    EXPECT_NE(r.console.find("Expanding C:\\SALIDA\\a\xA4o.txt "), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("a\xC3\xB1o"), std::string::npos) << r.console;
    EXPECT_EQ(qbtest::readFile(c / "SALIDA" / "año.txt"), "eñe\r\n");
}

// Adding again replaces the member made from the same host file, also when its name or directory is an
// alias, and a new long name never takes over an alias that stands for another file.
TEST_F(VexEndToEnd, UpdatingKeepsEachAliasWithItsOwnHostFile) {
    const std::string add = kVex + " a C:\\DOCS\\docs.vex /sec /p  /I  /ns C:\\DOCS\\*.*";
    ASSERT_EQ(runDosLine(add, inDir("C:\\DOCS")).outcome, 0);
    qbtest::writeFile(c / "DOCS" / "informe anual 2026.txt", "corregido\r\n");
    // The directory that got OTRODI~1 is gone from the disk; a new one of a similar name comes.
    fs::remove_all(c / "DOCS" / "SUB" / "otro directorio");
    qbtest::writeFile(c / "DOCS" / "SUB" / "otro directorio nuevo" / "dos.txt", "otro\r\n");
    const auto again = runDosLine(add, inDir("C:\\DOCS"));
    ASSERT_EQ(again.outcome, 0) << again.console;
    EXPECT_NE(again.console.find("Directory otro directorio nuevo stored as OTRODI~2"), std::string::npos)
        << again.console;
    ASSERT_EQ(runDosLine(kVex + " e /path C:\\DOCS\\docs.vex  C:\\DEST\\").outcome, 0);
    const auto got = tree(c / "DEST");
    EXPECT_EQ(got.size(), files.size() + 1);
    EXPECT_EQ(got.at("informe anual 2026.txt"), "corregido\r\n");
    EXPECT_EQ(got.at("informe anual 2027.txt"), "segundo informe largo\r\n");
    EXPECT_EQ(got.at("SUB/OTRODI~1/dos.txt"), numbers().substr(0, 5000));
    EXPECT_EQ(got.at("SUB/OTRODI~2/dos.txt"), "otro\r\n");
}

TEST_F(VexEndToEnd, MoveDeletesTheSourcesOnlyAfterTheArchiveIsWritten) {
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\datos.bin"});
    // A file-size limit stands in for a full disk: the archive cannot be written, the sources stay.
    ASSERT_EQ(
        runDosLine(kVex + " a C:\\OUT\\movido.vex /sec /p  C:\\DOCS\\VACIO.DAT", inDir("C:\\DOCS")).outcome,
        1)
        << "the target directory does not exist yet";
    fs::create_directories(c / "OUT");
    ASSERT_EQ(
        runDosLine(kVex + " a C:\\OUT\\movido.vex /sec /p  C:\\DOCS\\VACIO.DAT", inDir("C:\\DOCS")).outcome,
        0);
    const std::string before = qbtest::readFile(c / "OUT" / "movido.vex");
    JobOptions full = inDir("C:\\DOCS");
    full.fileSizeLimit = 4096;
    const auto failed = runDosLine(kVex + " m C:\\OUT\\movido.vex /sec /p  @" + kList, full);
    EXPECT_EQ(failed.outcome, 1) << failed.console;
    EXPECT_TRUE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_TRUE(fs::exists(c / "DOCS" / "datos.bin"));
    EXPECT_EQ(qbtest::readFile(c / "OUT" / "movido.vex"), before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(c / "OUT"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"movido.vex"}) << "no temporary file is left behind";

    const auto moved = runDosLine(kVex + " m C:\\OUT\\movido.vex /sec /p  @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(moved.outcome, 0) << moved.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_FALSE(fs::exists(c / "DOCS" / "datos.bin"));
    ASSERT_EQ(runDosLine(kVex + " e C:\\OUT\\movido.vex  C:\\BACK\\").outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "BACK" / "datos.bin"), pseudoRandom(20000, 7));
    EXPECT_EQ(qbtest::readFile(c / "BACK" / "carta.txt"), files[0].second);
}

TEST_F(VexEndToEnd, ExtractMarkedMembersAsksBeforeReplacingAFile) {
    ASSERT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\*.*", inDir("C:\\DOCS")).outcome, 0);
    // Names as the extract window writes them: 12 characters wide, in lower case.
    writeList({"carta.txt   ", "numeros.txt "});
    qbtest::writeFile(c / "DEST" / "CARTA.TXT", "older");
    const std::string line = kVex + " e C:\\DOCS\\docs.vex C:\\DEST\\ @" + kList;
    JobOptions no;
    no.input = "n";
    const auto kept = runDosLine(line, no);
    ASSERT_EQ(kept.outcome, 0) << kept.console;
    EXPECT_NE(kept.console.find("exists.  Overwrite it?"), std::string::npos);
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "CARTA.TXT"), "older");
    EXPECT_EQ(tree(c / "DEST").size(), 2u) << "only the two marked members";
    JobOptions yes;
    yes.input = "y";
    ASSERT_EQ(runDosLine(line, yes).outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "CARTA.TXT"), files[0].second);
    // Overwrite switch: no question.
    qbtest::writeFile(c / "DEST" / "CARTA.TXT", "older");
    const auto forced = runDosLine(kVex + " e C:\\DOCS\\docs.vex /wa C:\\DEST\\ @" + kList);
    ASSERT_EQ(forced.outcome, 0);
    EXPECT_EQ(forced.console.find("Overwrite"), std::string::npos);
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "CARTA.TXT"), files[0].second);
}

TEST_F(VexEndToEnd, DeleteMembersAndPrintMembersToAFile) {
    ASSERT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\*.*", inDir("C:\\DOCS")).outcome, 0);
    writeList({"numeros.txt ", "carta.txt   "});
    const auto printed = runDosLine(kVex + " p C:\\DOCS\\docs.vex @" + kList + " > C:\\DOCS\\IMPRESO.TXT");
    ASSERT_EQ(printed.outcome, 0) << printed.console;
    // Members in archive order, bytes as they are.
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "IMPRESO.TXT"), files[0].second + numbers());

    writeList({"inform~1.txt", "datos.bin   "});
    const auto del = runDosLine(kVex + " d C:\\DOCS\\docs.vex @" + kList);
    ASSERT_EQ(del.outcome, 0) << del.console;
    ASSERT_EQ(runDosLine(kVex + " t C:\\DOCS\\docs.vex > " + kListing).outcome, 0);
    EXPECT_EQ(cutNames(listing(), 5, 4),
              (std::vector<std::string>{"carta.txt", "inform~2.txt", "numeros.txt", "vacio.dat"}));
    // A name that is not in the archive: failure, archive unchanged.
    const std::string before = qbtest::readFile(c / "DOCS" / "docs.vex");
    writeList({"nada.txt"});
    EXPECT_EQ(runDosLine(kVex + " d C:\\DOCS\\docs.vex @" + kList).outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "docs.vex"), before);
}

TEST_F(VexEndToEnd, ListShowsTheFieldsTheListWindowCuts) {
    writeList({"C:\\DOCS\\numeros.txt", "C:\\DOCS\\VACIO.DAT"});
    ASSERT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p  @" + kList, inDir("C:\\DOCS")).outcome, 0);
    ASSERT_EQ(runDosLine(kVex + " l C:\\DOCS\\docs.vex > " + kListing).outcome, 0);
    const auto lines = listing();
    ASSERT_EQ(lines.size(), 7u + 2u + 2u);
    auto field = [](const std::string& l, std::size_t from, std::size_t to) {
        return l.size() >= from ? l.substr(from - 1, to - from + 1) : std::string{};
    };
    const std::string& num = lines[7];
    EXPECT_EQ(field(num, 1, 22), "numeros.txt           ");
    const std::string size = std::to_string(numbers().size());
    EXPECT_EQ(field(num, 59, 66), std::string(8 - size.size(), ' ') + size);
    EXPECT_EQ(num[26], '-');
    EXPECT_EQ(num[29], '-');
    EXPECT_EQ(field(num, 56, 56), "%");
    EXPECT_EQ(field(lines[8], 53, 56), "100%");
    EXPECT_EQ(field(lines[8], 59, 66), "       0");
}

TEST_F(VexEndToEnd, PasswordsAreRefused) {
    writeList({"C:\\DOCS\\carta.txt"});
    const auto r =
        runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p  /g=clave  /ns  @" + kList, inDir("C:\\DOCS"));
    EXPECT_EQ(r.outcome, 1);
    EXPECT_NE(r.console.find("passwords are not supported"), std::string::npos) << r.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "docs.vex"));
}

TEST_F(VexEndToEnd, DamagedArchivesFailTheTest) {
    ASSERT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\*.*", inDir("C:\\DOCS")).outcome, 0);
    const std::string good = qbtest::readFile(c / "DOCS" / "docs.vex");
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[29 + 3] ^= 0x20; // a data byte of the first member
    std::string badHeader = good;
    badHeader[0] = 'X';
    const Case cases[] = {
        {"a changed data byte", flipped},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"a damaged first header", badHeader},
        {"not an archive", "just some text"},
    };
    for (const Case& k : cases) {
        qbtest::writeFile(c / "DOCS" / "docs.vex", k.bytes);
        const auto r = runDosLine(kVex + " t C:\\DOCS\\docs.vex > " + kListing);
        EXPECT_EQ(r.outcome, 1) << k.what;
    }
    EXPECT_EQ(runDosLine(kVex + " t C:\\DOCS\\NADA.VEX > " + kListing).outcome, 1) << "missing archive";

    // Adding to a damaged archive or to another kind of file is refused and leaves it as it was; an
    // empty file holds nothing and becomes the archive.
    for (const std::string& bytes : {flipped.substr(0, flipped.size() / 2), std::string("just some text")}) {
        qbtest::writeFile(c / "DOCS" / "docs.vex", bytes);
        EXPECT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\carta.txt").outcome, 1);
        EXPECT_EQ(qbtest::readFile(c / "DOCS" / "docs.vex"), bytes);
    }
    qbtest::writeFile(c / "DOCS" / "docs.vex", "");
    EXPECT_EQ(runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\carta.txt").outcome, 0);
    EXPECT_EQ(readArchive(c / "DOCS" / "docs.vex").archive.members.size(), 1u);
}

TEST_F(VexEndToEnd, SortSwitchesOrderTheMembers) {
    struct Case {
        const char* sw;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {" /sn ", {"CARTA.TXT", "DATOS.BIN", "INFORM~1.TXT", "INFORM~2.TXT", "NUMEROS.TXT", "VACIO.DAT"}},
        {" /se ", {"DATOS.BIN", "VACIO.DAT", "CARTA.TXT", "INFORM~1.TXT", "INFORM~2.TXT", "NUMEROS.TXT"}},
        {" /ss ", {"VACIO.DAT", "INFORM~1.TXT", "INFORM~2.TXT", "CARTA.TXT", "DATOS.BIN", "NUMEROS.TXT"}},
    };
    for (const Case& k : cases) {
        fs::remove(c / "DOCS" / "docs.vex");
        ASSERT_EQ(
            runDosLine(kVex + " a C:\\DOCS\\docs.vex /sec /p " + k.sw + "C:\\DOCS\\*.*", inDir("C:\\DOCS"))
                .outcome,
            0);
        std::vector<std::string> got;
        for (const auto& m : readArchive(c / "DOCS" / "docs.vex").archive.members)
            got.push_back(m.name);
        EXPECT_EQ(got, k.order) << k.sw;
    }
}

TEST_F(VexEndToEnd, TheDistributionExpandsItsFilesAndShowsItsBanner) {
    if (!fs::exists(c / "QUILLBOX" / "PROGRAMAS" / "VEX251.EXE"))
        GTEST_SKIP() << "the distribution vex251 is not built";
    const auto run = runDosLine("C:\\QUILLBOX\\PROGRAMAS\\VEX251.EXE DIST /N", inDir("C:\\"));
    ASSERT_EQ(run.outcome, 0) << run.console;
    EXPECT_NE(run.console.find("\xC9\xCD\xCD"), std::string::npos) << "the box of the archive comment";
    EXPECT_NE(run.console.find("VEX 2.51"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : tree(c / "DIST"))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"FILE_ID.DIZ", "ORDER.TXT", "READ.ME", "VEX.DOC", "VEX.EXE",
                                               "WHATSNEW.TXT"}));
    // The archiver reads the archive inside the self-extracting file: read-me first with method 10, then
    // the rest with method 11, all with one date and time.
    const std::string image = qbtest::readFile(c / "QUILLBOX" / "PROGRAMAS" / "VEX251.EXE");
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    std::uint32_t start = 0;
    ASSERT_TRUE(vex::readArchiveStart(bytes, start));
    const auto r = vextool::parseArchive(bytes, start);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.archive.members.size(), 6u);
    EXPECT_EQ(r.archive.members[0].name, "READ.ME");
    EXPECT_EQ(r.archive.members[0].method, 10);
    for (std::size_t i = 1; i < r.archive.members.size(); ++i) {
        EXPECT_EQ(r.archive.members[i].method, 11) << r.archive.members[i].name;
        EXPECT_EQ(r.archive.members[i].date, r.archive.members[0].date);
        EXPECT_EQ(r.archive.members[i].time, r.archive.members[0].time);
    }
    ASSERT_TRUE(r.archive.comment);
    EXPECT_EQ(std::count(r.archive.comment->begin(), r.archive.comment->end(), '\n'), 4) << "five lines";
    ASSERT_EQ(runDosLine(kVex + " t C:\\QUILLBOX\\PROGRAMAS\\VEX251.EXE > " + kListing).outcome, 0);
    EXPECT_EQ(cutNames(listing(), 5, 4),
              (std::vector<std::string>{"read.me", "vex.exe", "vex.doc", "whatsnew.txt", "order.txt",
                                        "file_id.diz"}));
}

// The self-extractor must expand every archive this program writes: each method, stored paths, comments.
TEST_F(VexEndToEnd, SelfExtractingProgramsExpandEveryArchiveVexWrites) {
    if (!fs::exists(qbtest::binDir() / "vex251-stub"))
        GTEST_SKIP() << "vex251-stub is not built";
    qbtest::writeFile(c / "DOCS" / "COMENT.TXT", "Archivo de prueba\r\n");
    struct Case {
        const char* switches;
        bool paths;
    };
    const Case cases[] = {
        {" /sec /p  /exe  /I  /ns ", true}, // the options window's "Crear archivo exe"
        {" /sec /p  /I  /m=2 ", true},      {" /sec /m=10 /I ", false},
        {" /sec /p  /I /m=11 ", true},      {" /sec /p  /I  /z=C:\\DOCS\\COMENT.TXT  /ss ", true},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string name = "ARCH" + std::to_string(++n);
        const std::string dir = "C:\\OUT" + std::to_string(n);
        fs::create_directories(c / ("OUT" + std::to_string(n)));
        const auto add = runDosLine(kVex + " a " + dir + "\\" + name + ".vex" + k.switches + "C:\\DOCS\\*.*",
                                    inDir("C:\\DOCS"));
        ASSERT_EQ(add.outcome, 0) << k.switches << add.console;
        if (std::string(k.switches).find("/exe") == std::string::npos) {
            const auto exe = runDosLine(kVex + " c /exe " + dir + "\\" + name + ".vex");
            ASSERT_EQ(exe.outcome, 0) << exe.console;
        }
        ASSERT_TRUE(fs::exists(c / ("OUT" + std::to_string(n)) / (name + ".exe"))) << k.switches;
        const auto run =
            runDosLine(dir + "\\" + name + ".exe SFX" + std::to_string(n) + " /W /P /N", inDir("C:\\"));
        ASSERT_EQ(run.outcome, 0) << k.switches << run.console;
        const auto viaVex = runDosLine(kVex + std::string(" e") + (k.paths ? " /path " : " ") + dir + "\\" +
                                       name + ".vex  C:\\VEX" + std::to_string(n) + "\\");
        ASSERT_EQ(viaVex.outcome, 0) << viaVex.console;
        const auto a = tree(c / ("SFX" + std::to_string(n)));
        EXPECT_EQ(a, tree(c / ("VEX" + std::to_string(n)))) << k.switches;
        EXPECT_EQ(a.size(), files.size() + 1) << k.switches;
    }
}

} // namespace
