// The desktop program's Lha command lines, run as jobs through C:\COMMAND.COM against LHA.EXE in a
// temporary DOS world; the archives are checked with Debian's lha (lhasa) and by our own reader.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "sfx/self_extracting.h"
#include "temp_home.h"
#include "tools/lha/lzh_member.h"
#include "tools/lha/lzh_reader.h"
#include "tools/lha/sfx/lha_sfx_signature.h"
#include "vexformat/archive/crc16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using qbtest::JobOptions;
using qbtest::runDosLine;

const std::string kLha = "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE";
const std::string kList = "c:\\quillbox\\files.txt";
const std::string kListing = "c:\\quillbox\\archivos.lst";

std::string pseudoRandom(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& ch : s) {
        seed = seed * 1103515245U + 12345U;
        ch = static_cast<char>(seed >> 24);
    }
    return s;
}

std::string numbers() {
    std::string s;
    for (int i = 1; i <= 3000; ++i)
        s += "linea " + std::to_string(i) + " del archivo de numeros\r\n";
    return s;
}

JobOptions inDir(const std::string& dosDir, const std::string& input = {}) {
    JobOptions o;
    o.dosCwd = dosDir;
    o.input = input;
    return o;
}

// name -> bytes of every regular file below dir (relative host paths, "/" separated).
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = qbtest::readFile(e.path());
    return out;
}

// The relative paths of everything below dir (links not followed), without reading any file.
std::set<std::string> namesBelow(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out.insert(fs::relative(e.path(), dir).generic_string());
    return out;
}

// Debian's lhasa run at a host shell in dir; its exit status. Named as lhasa: /usr/bin/lha is whichever of
// lhasa and jlha the alternatives system chose.
int hostLha(const std::string& args, const fs::path& dir) {
    const std::string cmd = "cd '" + dir.string() + "' && lhasa " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

class LhaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        ASSERT_TRUE(fs::exists(c / "QUILLBOX" / "PROGRAMAS" / "LHA.EXE"));
        files = {
            {"CARTA.TXT", "Querido amigo,\r\nte escribo desde lejos.\r\n"},
            {"numeros.txt", numbers()},
            {"informe anual 2026.txt", "primer informe largo\r\n"},
            {"informe anual 2027.txt", "segundo informe largo\r\n"},
            {"datos.bin", pseudoRandom(20000, 7)},
            {"VACIO.DAT", ""},
        };
        for (const auto& [rel, bytes] : files)
            qbtest::writeFile(c / "DOCS" / rel, bytes);
    }

    void writeList(const std::vector<std::string>& lines) {
        ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", lines));
    }

    void writeAllToList() {
        std::vector<std::string> lines;
        for (const auto& f : files)
            lines.push_back("C:\\DOCS\\" + f.first);
        writeList(lines);
    }

    std::vector<std::string> listing() {
        auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
        return lines ? *lines : std::vector<std::string>{};
    }

    // The member names as the desktop program cuts them from the listing: items 5 .. N - 3, characters
    // 3 to 14, lower case (the list file it writes back holds them padded as cut).
    std::vector<std::string> cutNames() {
        const std::vector<std::string> lines = listing();
        std::vector<std::string> names;
        for (int i = 5; i <= static_cast<int>(lines.size()) - 3; ++i)
            names.push_back(dos::lower(lines[static_cast<std::size_t>(i)].size() > 2
                                           ? lines[static_cast<std::size_t>(i)].substr(2, 12)
                                           : std::string()));
        return names;
    }

    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    std::map<std::string, std::string> expectedFlat() const {
        std::map<std::string, std::string> m;
        for (const auto& f : files)
            m[f.first] = f.second;
        return m;
    }

    void compressAll() {
        writeAllToList();
        const auto add = runDosLine(kLha + " a C:\\DOCS\\docs.lzh -z2 @" + kList, inDir("C:\\DOCS"));
        ASSERT_EQ(add.outcome, 0) << add.console;
    }

    qbtest::TempHome home;
    fs::path c;
    std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(LhaEndToEnd, CompressWithListFileListsExactNamesAndDebianLhaExtractsTheSameBytes) {
    compressAll();
    const fs::path archive = c / "DOCS" / "docs.lzh";
    std::uintmax_t sources = 0;
    for (const auto& f : files)
        sources += f.second.size();
    EXPECT_LT(fs::file_size(archive), sources / 2); // numeros.txt shrinks far

    const auto list = runDosLine(kLha + " l C:\\DOCS\\docs.lzh > " + kListing);
    ASSERT_EQ(list.outcome, 0) << list.console;
    std::vector<std::string> names;
    for (const std::string& n : cutNames())
        names.push_back(trimmed(n));
    // Long names come out as unique aliases, short ones as they are.
    EXPECT_EQ(names, (std::vector<std::string>{"carta.txt", "numeros.txt", "inform~1.txt", "inform~2.txt",
                                               "datos.bin", "vacio.dat"}));

    // Debian's lha finds the archive sound and extracts the real names, byte for byte.
    EXPECT_EQ(hostLha("t '" + archive.string() + "'", home.root()), 0);
    const fs::path out = home.root() / "lhasa-out";
    fs::create_directories(out);
    ASSERT_EQ(hostLha("x '" + archive.string() + "'", out), 0);
    auto got = tree(out);
    // lhasa writes names stored in capitals by a DOS program in lower case.
    for (const auto& [lower, stored] :
         {std::pair{"carta.txt", "CARTA.TXT"}, std::pair{"vacio.dat", "VACIO.DAT"}}) {
        auto node = got.extract(lower);
        ASSERT_FALSE(node.empty()) << lower;
        node.key() = stored;
        got.insert(std::move(node));
    }
    EXPECT_EQ(got, expectedFlat());
}

TEST_F(LhaEndToEnd, WholeDirectoryMoveDeletesSourcesOnlyOnceTheArchiveIsWritten) {
    // "Whole directory" form: D + F, the archive inside the directory it compresses.
    const auto move = runDosLine(kLha + " m C:\\DOCS\\docs.lzh -z2 C:\\DOCS\\*.*", inDir("C:\\DOCS"));
    ASSERT_EQ(move.outcome, 0) << move.console;
    EXPECT_EQ(tree(c / "DOCS"),
              (std::map<std::string, std::string>{{"docs.lzh", qbtest::readFile(c / "DOCS" / "docs.lzh")}}));
    const fs::path out = c / "DESTINO";
    const auto extract = runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\DESTINO\\", inDir("C:\\QUILLBOX"));
    ASSERT_EQ(extract.outcome, 0) << extract.console;
    EXPECT_EQ(tree(out), expectedFlat());

    // A move that cannot write its archive deletes nothing.
    qbtest::writeFile(c / "DOCS" / "nuevo.txt", "nuevo\r\n");
    fs::create_directories(c / "DOCS" / "otro.lzh"); // a directory where the archive should go
    const auto failed = runDosLine(kLha + " m C:\\DOCS\\otro.lzh -z2 C:\\DOCS\\nuevo.txt", inDir("C:\\DOCS"));
    EXPECT_EQ(failed.outcome, 1) << failed.console;
    EXPECT_TRUE(fs::exists(c / "DOCS" / "nuevo.txt"));
}

TEST_F(LhaEndToEnd, ExtractAllAndMarkedMembersAskingBeforeOverwriting) {
    compressAll();
    // Every member, no options (O is one blank).
    auto all = runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\DESTINO\\", inDir("C:\\QUILLBOX"));
    ASSERT_EQ(all.outcome, 0) << all.console;
    EXPECT_EQ(tree(c / "DESTINO"), expectedFlat());

    // Marked members: the names as the extract window shows them (lower case, aliases, padded).
    const fs::path marked = c / "MARCADOS";
    writeList({"carta.txt   ", "inform~2.txt"});
    auto some = runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\MARCADOS\\ @" + kList, inDir("C:\\QUILLBOX"));
    ASSERT_EQ(some.outcome, 0) << some.console;
    EXPECT_EQ(tree(marked),
              (std::map<std::string, std::string>{{"CARTA.TXT", files[0].second},
                                                  {"informe anual 2027.txt", files[3].second}}));
    // Without -c1 an existing file is replaced only when the user says yes.
    qbtest::writeFile(marked / "CARTA.TXT", "cambiada");
    auto no =
        runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\MARCADOS\\ @" + kList, inDir("C:\\QUILLBOX", "nn"));
    EXPECT_EQ(qbtest::readFile(marked / "CARTA.TXT"), "cambiada");
    EXPECT_NE(no.console.find("[Y/N]"), std::string::npos) << no.console;
    auto yes =
        runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\MARCADOS\\ @" + kList, inDir("C:\\QUILLBOX", "yy"));
    EXPECT_EQ(yes.outcome, 0) << yes.console;
    EXPECT_EQ(qbtest::readFile(marked / "CARTA.TXT"), files[0].second);
    // With -c1 it is replaced without a question.
    qbtest::writeFile(marked / "CARTA.TXT", "cambiada");
    auto over =
        runDosLine(kLha + " e C:\\DOCS\\docs.lzh -c1 C:\\MARCADOS\\ @" + kList, inDir("C:\\QUILLBOX"));
    EXPECT_EQ(over.outcome, 0) << over.console;
    EXPECT_EQ(over.console.find("[Y/N]"), std::string::npos) << over.console;
    EXPECT_EQ(qbtest::readFile(marked / "CARTA.TXT"), files[0].second);
}

TEST_F(LhaEndToEnd, DeleteCopiesEveryOtherMemberByteForByte) {
    compressAll();
    const fs::path archive = c / "DOCS" / "docs.lzh";
    const std::string before = qbtest::readFile(archive);
    bool damaged = true;
    const std::vector<lha::MemberInfo> members = lha::listMembers(archive, &damaged, nullptr);
    ASSERT_FALSE(damaged);
    ASSERT_EQ(members.size(), 6U);

    writeList({"numeros.txt ", "inform~1.txt"});
    const auto del = runDosLine(kLha + " d C:\\DOCS\\docs.lzh @" + kList, inDir("C:\\QUILLBOX"));
    ASSERT_EQ(del.outcome, 0) << del.console;
    // The new archive is the old one with exactly the spans of the two members cut out.
    std::string expected = before;
    expected.erase(members[2].offset, members[2].length);
    expected.erase(members[1].offset, members[1].length);
    EXPECT_EQ(qbtest::readFile(archive), expected);
    EXPECT_EQ(hostLha("t '" + archive.string() + "'", home.root()), 0);

    // A name that is no member changes nothing and fails.
    writeList({"nadie.txt"});
    const auto none = runDosLine(kLha + " d C:\\DOCS\\docs.lzh @" + kList, inDir("C:\\QUILLBOX"));
    EXPECT_EQ(none.outcome, 1) << none.console;
    EXPECT_EQ(qbtest::readFile(archive), expected);
}

TEST_F(LhaEndToEnd, AFullDiskOrADamagedArchiveLeavesTheOldArchiveIntact) {
    compressAll();
    const fs::path archive = c / "DOCS" / "docs.lzh";
    const std::string before = qbtest::readFile(archive);
    qbtest::writeFile(c / "DOCS" / "grande.bin", pseudoRandom(200000, 3));
    writeList({"C:\\DOCS\\grande.bin"});
    JobOptions full = inDir("C:\\DOCS");
    full.fileSizeLimit =
        static_cast<long long>(before.size()) + 1000; // the new archive cannot be written whole
    const auto add = runDosLine(kLha + " m C:\\DOCS\\docs.lzh -z2 @" + kList, full);
    EXPECT_EQ(add.outcome, 1) << add.console;
    EXPECT_NE(add.console.find("the archive was left unchanged"), std::string::npos) << add.console;
    EXPECT_EQ(qbtest::readFile(archive), before);
    EXPECT_TRUE(fs::exists(c / "DOCS" / "grande.bin")); // a move that failed deletes nothing
    for (const auto& e : fs::directory_iterator(c / "DOCS"))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path(); // no temporary file left behind

    // A damaged archive is not changed at all.
    const std::string cut = before.substr(0, before.size() - 100);
    qbtest::writeFile(archive, cut);
    const auto onDamaged = runDosLine(kLha + " a C:\\DOCS\\docs.lzh -z2 @" + kList, inDir("C:\\DOCS"));
    EXPECT_EQ(onDamaged.outcome, 1) << onDamaged.console;
    EXPECT_EQ(qbtest::readFile(archive), cut);
}

TEST_F(LhaEndToEnd, TestNamesEveryDamagedMember) {
    compressAll();
    const fs::path archive = c / "DOCS" / "docs.lzh";
    const auto sound = runDosLine(kLha + " t C:\\DOCS\\docs.lzh");
    EXPECT_EQ(sound.outcome, 0) << sound.console;

    bool damaged = true;
    const std::vector<lha::MemberInfo> members = lha::listMembers(archive, &damaged, nullptr);
    ASSERT_EQ(members.size(), 6U);
    std::string bytes = qbtest::readFile(archive);
    // A flipped byte in the data of numeros.txt and of datos.bin.
    for (const std::size_t i : {std::size_t{1}, std::size_t{4}}) {
        const std::size_t at = members[i].offset + members[i].length - members[i].packedSize / 2 - 1;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    }
    qbtest::writeFile(archive, bytes);
    const auto bad = runDosLine(kLha + " t C:\\DOCS\\docs.lzh");
    EXPECT_EQ(bad.outcome, 1);
    EXPECT_NE(bad.console.find("numeros.txt:"), std::string::npos) << bad.console;
    EXPECT_NE(bad.console.find("datos.bin:"), std::string::npos) << bad.console;
    // Extraction writes every intact member and none of the damaged ones.
    const auto ext = runDosLine(kLha + " e C:\\DOCS\\docs.lzh C:\\DESTINO\\");
    EXPECT_EQ(ext.outcome, 1) << ext.console;
    auto expected = expectedFlat();
    expected.erase("numeros.txt");
    expected.erase("datos.bin");
    EXPECT_EQ(tree(c / "DESTINO"), expected);

    // A level-0 header (no header CRC) that claims a 4 GiB member over 12 bytes of data, then a sound
    // member: the first is named as damaged, the second still comes out.
    auto level0 = [](const std::string& name, std::uint32_t claimed, const std::string& data,
                     std::uint16_t crc) {
        std::string body = "-lh0-";
        for (const std::uint32_t v : {static_cast<std::uint32_t>(data.size()), claimed, 0x5A215000U})
            for (int i = 0; i < 4; ++i)
                body.push_back(static_cast<char>(v >> (8 * i)));
        body += std::string{'\x20', '\0', static_cast<char>(name.size())} + name;
        body += std::string{static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
        unsigned sum = 0;
        for (const char ch : body)
            sum += static_cast<unsigned char>(ch);
        return std::string{static_cast<char>(body.size()), static_cast<char>(sum & 0xFF)} + body + data;
    };
    const std::string hola = "hola mundo\r\n";
    const std::uint16_t holaCrc =
        lha::packMember(std::vector<std::uint8_t>(hola.begin(), hola.end()), {}, true).fields.crc;
    qbtest::writeFile(c / "ENORME.LZH",
                      level0("ENORME.TXT", 0xFFFFFFF0U, hola, holaCrc) +
                          level0("BIEN.TXT", static_cast<std::uint32_t>(hola.size()), hola, holaCrc) +
                          std::string(1, '\0'));
    const auto huge = runDosLine(kLha + " e C:\\ENORME.LZH C:\\ENORME\\");
    EXPECT_EQ(huge.outcome, 1);
    EXPECT_NE(huge.console.find("ENORME.TXT: not extracted"), std::string::npos) << huge.console;
    EXPECT_EQ(tree(c / "ENORME"), (std::map<std::string, std::string>{{"BIEN.TXT", hola}}));

    // A cut archive and a file that is no archive: a clear line, exit 1.
    qbtest::writeFile(archive, bytes.substr(0, members[3].offset + 10));
    const auto cut = runDosLine(kLha + " t C:\\DOCS\\docs.lzh");
    EXPECT_EQ(cut.outcome, 1) << cut.console;
    qbtest::writeFile(c / "DOCS" / "falso.lzh", "esto no es un archivo comprimido\r\n");
    const auto fake = runDosLine(kLha + " l C:\\DOCS\\falso.lzh > " + kListing);
    EXPECT_EQ(fake.outcome, 1);
    EXPECT_NE(fake.console.find("not an LHA archive"), std::string::npos) << fake.console;
}

TEST_F(LhaEndToEnd, PrintWritesTheMarkedMembersIntoTheFile) {
    compressAll();
    writeList({"carta.txt   "});
    const auto print = runDosLine(kLha + " p C:\\DOCS\\docs.lzh @" + kList + " > C:\\SALIDA.TXT");
    ASSERT_EQ(print.outcome, 0) << print.console;
    EXPECT_EQ(qbtest::readFile(c / "SALIDA.TXT"), files[0].second);
}

TEST_F(LhaEndToEnd, SelfExtractingProgramRunsWithoutAnyLhaTool) {
    // The stub carries its offset field once, so the patch lands in the field and nowhere else.
    const std::string stub = qbtest::readFile(qbtest::binDir() / "qb-lha-sfx");
    const std::vector<std::uint8_t> image(stub.begin(), stub.end());
    EXPECT_GE(sfx::findOffsetField(image, lha::kSfxSignature), 0);
    compressAll();
    // From the create-exe command ...
    const auto exe = runDosLine(kLha + " s C:\\DOCS\\docs.lzh");
    ASSERT_EQ(exe.outcome, 0) << exe.console;
    // ... and from the compress window with "Crear archivo exe" (verb " s " with files).
    writeList({"C:\\DOCS\\CARTA.TXT"});
    const auto both = runDosLine(kLha + " s C:\\DOCS\\carta.lzh -z2 @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(both.outcome, 0) << both.console;
    ASSERT_TRUE(fs::exists(c / "DOCS" / "carta.exe"));

    // Run in an empty directory with an empty environment: no PATH, so no lha of any kind.
    const fs::path run = home.root() / "sfx-run";
    fs::create_directories(run);
    fs::copy_file(c / "DOCS" / "docs.exe", home.root() / "docs.exe");
    const std::string cmd = "cd '" + run.string() + "' && env -i '" + (home.root() / "docs.exe").string() +
                            "' </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(tree(run), expectedFlat());
    // Again over the files it made: each is asked about; "n" keeps a changed file, "y" replaces it.
    const auto want = expectedFlat();
    const std::string first = want.begin()->first;
    for (const char key : {'n', 'y'}) {
        qbtest::writeFile(run / first, "cambiado");
        const std::string again = "cd '" + run.string() + "' && printf " + std::string(want.size(), key) +
                                  " | env -i '" + (home.root() / "docs.exe").string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(again.c_str()), 0);
        EXPECT_EQ(qbtest::readFile(run / first), key == 'n' ? "cambiado" : want.at(first)) << key;
    }
}

TEST_F(LhaEndToEnd, ArchivesOfAnotherLhaProgramExtractByteForByte) {
    const fs::path data = fs::path(QB_LHA_TEST_DATA);
    std::map<std::string, std::string> contents = tree(data / "contents");
    for (const char* name : {"jlha_lh5.lzh", "jlha_h0.lzh", "jlha_h1.lzh"}) {
        SCOPED_TRACE(name);
        fs::copy_file(data / name, c / name, fs::copy_options::overwrite_existing);
        const fs::path out = c / "JLHA";
        fs::remove_all(out);
        const auto x = runDosLine(kLha + " x C:\\" + name + " C:\\JLHA\\");
        ASSERT_EQ(x.outcome, 0) << x.console;
        const auto got = tree(out);
        ASSERT_FALSE(got.empty());
        for (const auto& [rel, bytes] : got) {
            ASSERT_TRUE(contents.count(rel)) << rel;
            EXPECT_EQ(bytes, contents[rel]) << rel;
        }
        const auto t = runDosLine(kLha + " t C:\\" + name);
        EXPECT_EQ(t.outcome, 0) << t.console;
    }
}

TEST_F(LhaEndToEnd, SubdirectoriesHiddenFilesAndUpdate) {
    qbtest::writeFile(c / "DOCS" / "SUB" / "uno.txt", "uno\r\n");
    qbtest::writeFile(c / "DOCS" / "SUB" / "otro directorio" / "dos.txt", numbers().substr(0, 5000));
    qbtest::writeFile(c / "DOCS" / ".oculto", "oculto\r\n");
    fs::create_directories(c / "ARCH");
    // "Incluir subdirectorios" keeps the directories; "Archivos ocultos" adds the hidden file.
    const auto add =
        runDosLine(kLha + " a C:\\ARCH\\docs.lzh -z2  -a1  -r2x1 C:\\DOCS\\*.*", inDir("C:\\DOCS"));
    ASSERT_EQ(add.outcome, 0) << add.console;
    const auto x = runDosLine(kLha + " x C:\\ARCH\\docs.lzh C:\\TODO\\");
    ASSERT_EQ(x.outcome, 0) << x.console;
    EXPECT_EQ(tree(c / "TODO"), tree(c / "DOCS"));
    // "Omitir path de origen" after it: no directories, and no hidden file without -a1.
    const auto flat =
        runDosLine(kLha + " a C:\\ARCH\\plano.lzh -z2  -r2x1  -x0 C:\\DOCS\\*.*", inDir("C:\\DOCS"));
    ASSERT_EQ(flat.outcome, 0) << flat.console;
    bool damaged = true;
    std::vector<std::string> stored;
    for (const lha::MemberInfo& m : lha::listMembers(c / "ARCH" / "plano.lzh", &damaged, nullptr))
        stored.push_back(m.storedPath());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"CARTA.TXT", "VACIO.DAT", "datos.bin", "dos.txt",
                                                "informe anual 2026.txt", "informe anual 2027.txt",
                                                "numeros.txt", "uno.txt"}));

    // " u " replaces a member only with a newer file and adds new files.
    const fs::path carta = c / "DOCS" / "CARTA.TXT";
    qbtest::writeFile(carta, "carta nueva\r\n");
    fs::last_write_time(carta, fs::last_write_time(carta) + std::chrono::hours(1));
    qbtest::writeFile(c / "DOCS" / "numeros.txt", "reemplazo que no debe entrar\r\n");
    fs::last_write_time(c / "DOCS" / "numeros.txt", fs::last_write_time(carta) - std::chrono::hours(48));
    qbtest::writeFile(c / "DOCS" / "nuevo.txt", "nuevo\r\n");
    writeList({"C:\\DOCS\\CARTA.TXT", "C:\\DOCS\\numeros.txt", "C:\\DOCS\\nuevo.txt"});
    const auto upd = runDosLine(kLha + " u C:\\ARCH\\plano.lzh -z2 @" + kList, inDir("C:\\DOCS"));
    ASSERT_EQ(upd.outcome, 0) << upd.console;
    const auto e = runDosLine(kLha + " e C:\\ARCH\\plano.lzh C:\\PLANO\\");
    ASSERT_EQ(e.outcome, 0) << e.console;
    EXPECT_EQ(qbtest::readFile(c / "PLANO" / "CARTA.TXT"), "carta nueva\r\n");
    EXPECT_EQ(qbtest::readFile(c / "PLANO" / "numeros.txt"), numbers());
    EXPECT_EQ(qbtest::readFile(c / "PLANO" / "nuevo.txt"), "nuevo\r\n");
}

TEST_F(LhaEndToEnd, NamesOfDosArchivesAndNamesWeStore) {
    // A member stored by a DOS program in code page 850: "\xB5RBOL.TXT" is "ÁRBOL.TXT" there.
    lha::MemberFields f;
    f.fileName = "\xB5RBOL.TXT";
    f.osType = 'M';
    const std::string text = "arbol\r\n";
    const std::vector<std::uint8_t> content(text.begin(), text.end());
    std::vector<std::uint8_t> bytes = lha::memberBytes(lha::packMember(content, f, false));
    bytes.push_back(0);
    qbtest::writeFile(c / "DOS.LZH", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(runDosLine(kLha + " e C:\\DOS.LZH C:\\NOMBRES\\").outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "NOMBRES" / "ÁRBOL.TXT"), text);
    // Another code page on request.
    ASSERT_EQ(runDosLine(kLha + " e C:\\DOS.LZH -cp437 C:\\CP437\\").outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "CP437" / "╡RBOL.TXT"), text);

    // A host name with Spanish letters goes out in code page 850 and comes back as it was; the listing
    // shows it as it is (it fits the column and has a Windows-1252 form).
    qbtest::writeFile(c / "DOCS" / "canción.txt", "canción de cuna\r\n");
    writeList({"C:\\DOCS\\canción.txt"});
    ASSERT_EQ(runDosLine(kLha + " a C:\\DOCS\\cancion.lzh -z2 @" + kList, inDir("C:\\DOCS")).outcome, 0);
    bool damaged = true;
    const auto members = lha::listMembers(c / "DOCS" / "cancion.lzh", &damaged, nullptr);
    ASSERT_EQ(members.size(), 1U);
    EXPECT_EQ(members[0].fileName, "canci\xA2n.txt"); // ó is 0xA2 in code page 850
    ASSERT_EQ(runDosLine(kLha + " l C:\\DOCS\\cancion.lzh > " + kListing).outcome, 0);
    EXPECT_EQ(trimmed(cutNames().at(0)), "canción.txt");
    ASSERT_EQ(runDosLine(kLha + " e C:\\DOCS\\cancion.lzh C:\\VUELTA\\").outcome, 0);
    EXPECT_EQ(qbtest::readFile(c / "VUELTA" / "canción.txt"), "canción de cuna\r\n");
}

TEST_F(LhaEndToEnd, DirectoryEntriesAreMadeByXAndSkippedByE) {
    std::vector<std::uint8_t> archive;
    auto add = [&](const lha::PackedMember& m) {
        const auto b = lha::memberBytes(m);
        archive.insert(archive.end(), b.begin(), b.end());
    };
    lha::PackedMember dir;
    dir.fields.method = "-lhd-";
    dir.fields.directory = "VACIA";
    dir.fields.dosAttributes = 0x10;
    add(dir);
    lha::MemberFields f;
    f.fileName = "A.TXT";
    f.directory = "SUB";
    const std::string text = "dentro de sub\r\n";
    add(lha::packMember(std::vector<std::uint8_t>(text.begin(), text.end()), f, false));
    archive.push_back(0);
    qbtest::writeFile(c / "DIRS.LZH", std::string(archive.begin(), archive.end()));

    const auto x = runDosLine(kLha + " x C:\\DIRS.LZH C:\\CONDIR\\");
    ASSERT_EQ(x.outcome, 0) << x.console;
    EXPECT_TRUE(fs::is_directory(c / "CONDIR" / "VACIA"));
    EXPECT_EQ(qbtest::readFile(c / "CONDIR" / "SUB" / "A.TXT"), text);
    const auto e = runDosLine(kLha + " e C:\\DIRS.LZH C:\\SINDIR\\");
    ASSERT_EQ(e.outcome, 0) << e.console;
    EXPECT_EQ(tree(c / "SINDIR"), (std::map<std::string, std::string>{{"A.TXT", text}}));
    EXPECT_FALSE(fs::exists(c / "SINDIR" / "VACIA"));
    EXPECT_EQ(hostLha("t '" + (c / "DIRS.LZH").string() + "'", home.root()), 0);
}

TEST_F(LhaEndToEnd, HostileArchivesWriteNothingOutsideTheTargetInAnyReader) {
    // Each row is one hand-made archive: a hostile member and a plain one after it. Every reader of the
    // format (LHA.EXE x and e through C:\COMMAND.COM, the self-extractor) writes nothing outside its target,
    // names what it refused, and still writes the plain member.
    const auto member = [](const std::string& dir, const std::string& name, const std::string& text,
                           std::uint32_t claimedSize = 0) {
        lha::MemberFields f;
        f.fileName = name;
        f.directory = dir;
        auto m = lha::packMember(std::vector<std::uint8_t>(text.begin(), text.end()), f, true);
        if (claimedSize != 0)
            m.fields.originalSize = claimedSize;
        return lha::memberBytes(m);
    };
    std::string deep;
    for (int i = 0; i < 500; ++i)
        deep += (deep.empty() ? "" : "\\") + std::string("d");
    struct Row {
        std::string what;
        std::vector<std::uint8_t> hostile;
        std::string said;     // on the console ("" when the member is written inside the target)
        std::string inside;   // where x writes it below the target ("" when refused)
        bool pathsToo = true; // e (no paths) refuses it too; else e writes its last name inside the target
    };
    const std::vector<Row> rows = {
        {"dotdot", member("..\\..", "FUERA.TXT", "1"), "path with \"..\" refused", ""},
        {"dotdot-inner", member("SUB\\..\\..\\..", "FUERA2.TXT", "2"), "path with \"..\" refused", ""},
        {"root", member("\\ABS", "RAIZ.TXT", "3"), "", "ABS/RAIZ.TXT"},
        {"drive", member("C:\\WINDOWS", "WIN.INI", "4"), "path with a drive refused", "", false},
        {"escape", member("", "ROJO\x1B[31m.TXT", "5"), "", "ROJO\x1B[31m.TXT"},
        {"huge", member("", "GRANDE.TXT", "0123456789", 0xFFFFFFFFu), "damaged or cut short", ""},
        {"deep", member(deep, "HONDO.TXT", "7"), "", ""},
        {"planted", member("ATAJO", "DENTRO.TXT", "8"), "ATAJO is a symbolic link; refused", "", false},
    };
    fs::create_directories(c / "FUERA");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string archive(row.hostile.begin(), row.hostile.end());
        const auto plain = member("", "BIEN.TXT", "bien");
        archive.append(plain.begin(), plain.end());
        archive.push_back('\0');
        const std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
        const fs::path exe = home.root() / (row.what + ".exe");
        std::string why;
        ASSERT_TRUE(
            sfx::makeSelfExtracting(qbtest::binDir() / "qb-lha-sfx", lha::kSfxSignature, bytes, exe, &why))
            << why;
        qbtest::writeFile(c / "MALO" / (row.what + ".LZH"), archive);
        struct Reader {
            std::string name;
            fs::path target;
        };
        for (const Reader& r :
             {Reader{"x", c / "MALO" / ("X" + row.what)}, Reader{"e", c / "MALO" / ("E" + row.what)},
              Reader{"sfx", c / "MALO" / ("S" + row.what)}}) {
            fs::create_directories(r.target);
            fs::create_directory_symlink(c / "FUERA", r.target / "ATAJO");
            const auto before = namesBelow(home.root());
            std::string console;
            if (r.name == "sfx") {
                const fs::path log = home.root() / "sfx.log";
                const std::string cmd = "cd '" + r.target.string() + "' && env -i '" + exe.string() +
                                        "' </dev/null >'" + log.string() + "' 2>&1";
                std::system(cmd.c_str());
                console = qbtest::readFile(log);
            } else {
                const std::string dos = "C:\\MALO\\" + r.target.filename().string() + "\\";
                console = runDosLine(kLha + " " + r.name + " C:\\MALO\\" + row.what + ".LZH " + dos).console;
            }
            for (const std::string& rel : namesBelow(home.root()))
                if (!before.count(rel) && rel.rfind("prefix/jobtmp", 0) != 0 && rel != "sfx.log" &&
                    rel.rfind("prefix/drive_c/QUILLBOX", 0) != 0) {
                    EXPECT_EQ(rel.rfind(fs::relative(r.target, home.root()).string() + "/", 0), 0U)
                        << r.name << rel;
                }
            EXPECT_TRUE(fs::is_empty(c / "FUERA")) << r.name;
            EXPECT_EQ(qbtest::readFile(r.target / "BIEN.TXT"), "bien") << r.name << console;
            if (r.name != "e" || row.pathsToo) {
                EXPECT_NE(console.find(row.said), std::string::npos) << r.name << console;
            }
            EXPECT_EQ(console.find('\x1B'), std::string::npos)
                << r.name << "control characters reach the console";
            if (!row.inside.empty() && r.name != "e") {
                EXPECT_TRUE(fs::exists(r.target / row.inside)) << r.name << console;
            }
        }
    }
    // The deep member is written 500 levels down, inside the target.
    std::string deepPath = "d";
    for (int i = 1; i < 500; ++i)
        deepPath += "/d";
    EXPECT_EQ(qbtest::readFile(c / "MALO" / "Xdeep" / deepPath / "HONDO.TXT"), "7");
}

TEST_F(LhaEndToEnd, ArchivesOfOtherLhaProgramsAndDamagedStartsByEveryReader) {
    // Each archive is extracted by LHA.EXE through C:\COMMAND.COM and by a self-extracting program made of
    // it: the same files, the same outcome, the same reason on the console.
    const auto member = [](const std::string& dir, const std::string& name, const std::string& text,
                           std::uint8_t os = 'M') {
        lha::MemberFields f;
        f.fileName = name;
        f.directory = dir;
        f.osType = os;
        return lha::memberBytes(
            lha::packMember(std::vector<std::uint8_t>(text.begin(), text.end()), f, true));
    };
    const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts, const std::string& tail) {
        std::string out;
        for (const auto& p : parts)
            out.append(p.begin(), p.end());
        return out + tail;
    };
    // A Unix symbolic link: "-lhd-", the name "link|target" and a Unix mode extended header (0x50) of
    // 0120777.
    const auto linkMember = [] {
        std::vector<std::uint8_t> h = {0, 0, '-', 'l', 'h', 'd', '-'};
        h.resize(h.size() + 12, 0);              // packed and original size 0, time 0
        h.insert(h.end(), {0x20, 2, 0, 0, 'U'}); // reserved, level 2, CRC-16 of no data, Unix
        const auto ext = [&h](std::uint8_t type, const std::string& data) {
            const std::size_t size = 3 + data.size();
            h.insert(h.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), type});
            h.insert(h.end(), data.begin(), data.end());
        };
        ext(0x00, std::string(2, '\0')); // the header CRC, filled in below
        ext(0x01, "enlace|../FUERA");
        ext(0x50, std::string("\xFF\xA1", 2));
        h.insert(h.end(), {0, 0});
        h[0] = static_cast<std::uint8_t>(h.size());
        h[1] = static_cast<std::uint8_t>(h.size() >> 8);
        const std::uint16_t crc = vex::crc16Update(h.data(), h.size(), 0);
        h[27] = static_cast<std::uint8_t>(crc);
        h[28] = static_cast<std::uint8_t>(crc >> 8);
        return h;
    };
    std::string damagedStart =
        join({member("", "PRIMERO.TXT", "uno"), member("", "SEGUNDO.TXT", "dos")}, std::string(1, '\0'));
    damagedStart[3] = static_cast<char>(damagedStart[3] ^ 0x01); // "-lh0-" becomes "-mh0-"
    struct Case {
        std::string name, archive;
        int outcome;
        std::map<std::string, std::string> files;
        std::string text;
    };
    const std::vector<Case> cases = {
        // LHa for OS-9 ends its archives with three bytes that hold no header.
        {"OS9",
         join({member("", "A.TXT", "hola", '9'), member("", "gpl-2", "gpl", '9')}, "\x1A\x1A\x1A"),
         0,
         {{"A.TXT", "hola"}, {"gpl-2", "gpl"}},
         ""},
        // A stored root (LHMelt, MacLHA, Tascal) is stripped: the member lands inside the target.
        {"RAIZ",
         join({member("\\RAIZ", "A.TXT", "raiz"), member("", "B.TXT", "b")}, std::string(1, '\0')),
         0,
         {{"RAIZ/A.TXT", "raiz"}, {"B.TXT", "b"}},
         ""},
        // A flipped bit in the first header: liblhasa passes over it; the member is named missing.
        {"PRIMERO",
         damagedStart,
         1,
         {{"SEGUNDO.TXT", "dos"}},
         "damaged archive: the header at its start cannot be read"},
        // A link is not made, and the run says so and fails.
        {"ENLACE",
         join({linkMember(), member("", "C.TXT", "c")}, std::string(1, '\0')),
         1,
         {{"C.TXT", "c"}},
         "enlace is a link; links are not extracted"},
    };
    for (const Case& cs : cases) {
        qbtest::writeFile(c / "OTROS" / (cs.name + ".LZH"), cs.archive);
        const auto x = runDosLine(kLha + " x C:\\OTROS\\" + cs.name + ".LZH C:\\X" + cs.name + "\\");
        EXPECT_EQ(x.outcome, cs.outcome) << cs.name << "\n" << x.console;
        EXPECT_NE(x.console.find(cs.text), std::string::npos) << cs.name << "\n" << x.console;
        EXPECT_EQ(tree(c / ("X" + cs.name)), cs.files) << cs.name;

        const fs::path exe = home.root() / (cs.name + ".exe");
        const std::vector<std::uint8_t> bytes(cs.archive.begin(), cs.archive.end());
        std::string why;
        ASSERT_TRUE(
            sfx::makeSelfExtracting(qbtest::binDir() / "qb-lha-sfx", lha::kSfxSignature, bytes, exe, &why))
            << why;
        const fs::path run = home.root() / ("sfx-" + cs.name);
        fs::create_directories(run);
        const fs::path log = home.root() / (cs.name + ".log");
        const std::string cmd = "cd '" + run.string() + "' && env -i '" + exe.string() + "' </dev/null >'" +
                                log.string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, cs.outcome) << cs.name;
        EXPECT_NE(qbtest::readFile(log).find(cs.text), std::string::npos) << cs.name << qbtest::readFile(log);
        EXPECT_EQ(tree(run), cs.files) << cs.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(run / "enlace"))) << cs.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(c / ("X" + cs.name) / "enlace"))) << cs.name;
    }
}

} // namespace
