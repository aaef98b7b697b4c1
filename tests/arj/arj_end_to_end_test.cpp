// The desktop program's Arj, Arjsort and Rearj command lines, written as it writes them, run as jobs
// through C:\COMMAND.COM in a temporary DOS world; every result is checked with Debian's arj.
#include "dos_job.h"
#include "host_run.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tools/arj/arj_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

namespace fs = std::filesystem;
using qbtest::JobOptions;
using qbtest::runDosLine;

const std::string kArj = "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE";
const std::string kArjsort = "C:\\QUILLBOX\\PROGRAMAS\\ARJSORT.COM";
const std::string kRearj = "C:\\QUILLBOX\\PROGRAMAS\\REARJ.EXE";
const std::string kList = "c:\\quillbox\\files.txt";
const std::string kExc = "c:\\quillbox\\files.exc";
const std::string kListing = "c:\\quillbox\\archivos.lst";

JobOptions inDir(const std::string& dosDir) {
    JobOptions o;
    o.dosCwd = dosDir;
    return o;
}

// Member names as the desktop program cuts them from an Arj listing: items 8 .. N-3, characters 1-12,
// lower case, trailing blanks dropped.
std::vector<std::string> cutNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (int i = 8; i <= static_cast<int>(lines.size()) - 3; ++i) {
        std::string n = dos::lower(lines[i].substr(0, 12));
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        names.push_back(n);
    }
    return names;
}

// name -> bytes of every regular file below dir.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = qbtest::readFile(e.path());
    return out;
}

class ArjEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        for (const char* p : {"ARJ.EXE", "ARJSORT.COM", "REARJ.EXE", "REARJ.CFG"})
            ASSERT_TRUE(fs::exists(c / "QUILLBOX" / "PROGRAMAS" / p)) << p;
        files = {
            {"carta.txt", "Querido amigo,\r\nte escribo desde lejos.\r\n"},
            {"numeros.txt", arjtest::textBytes(60000, 1)},
            {"informe anual 2026.txt", "primer informe largo\r\n"},
            {"datos.bin", arjtest::randomBytes(20000, 2)},
            {"VACIO.DAT", ""},
            {"SUB/uno.txt", "uno\r\n"},
            {"SUB/otro directorio/dos.txt", arjtest::textBytes(5000, 3)},
        };
        for (const auto& [rel, bytes] : files)
            qbtest::writeFile(c / "DOCS" / rel, bytes);
    }

    void writeList(const fs::path& host, const std::vector<std::string>& lines) {
        ASSERT_TRUE(dos::writeTextLines(host, lines));
    }
    void writeList(const std::vector<std::string>& lines) { writeList(c / "QUILLBOX" / "files.txt", lines); }

    std::vector<std::string> listing() {
        auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
        return lines ? *lines : std::vector<std::string>{};
    }

    // The member paths in the order Debian's arj lists them ("arj v" numbers every member: "001) path"),
    // which must be the order our own reader walks.
    std::vector<std::string> arjMembers(const fs::path& archive) {
        const auto v = arjtest::run({"arj", "v", archive.string()}, archive.parent_path());
        std::vector<std::string> listed;
        std::size_t at = 0;
        while ((at = v.output.find(") ", at)) != std::string::npos) {
            const std::size_t lineStart = v.output.rfind('\n', at) + 1;
            const std::size_t end = v.output.find('\n', at);
            if (at - lineStart == 3)
                listed.push_back(v.output.substr(at + 2, end - at - 2));
            at = end;
        }
        arj::FileSource src(archive.string());
        const auto read = arj::readArchive(src);
        std::vector<std::string> ours;
        if (read.archive)
            for (const auto& e : read.archive->members)
                ours.push_back(arj::memberPath(e.header));
        EXPECT_EQ(listed, ours) << v.output;
        return listed;
    }
    bool arjTestsSound(const fs::path& archive, const std::string& password = "") {
        std::vector<std::string> argv = {"arj", "t", archive.string()};
        if (!password.empty())
            argv.push_back("-g" + password);
        return arjtest::run(argv, archive.parent_path()).exitCode == 0;
    }
    // Expands an archive with Debian's arj (paths kept) into a fresh directory and returns its tree.
    std::map<std::string, std::string> arjExtracted(const fs::path& archive) {
        const fs::path out = home.root() / ("x" + std::to_string(++extractions));
        fs::create_directories(out);
        const auto r = arjtest::run({"arj", "x", "-y", archive.string(), out.string() + "/"}, out);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return tree(out);
    }

    qbtest::TempHome home;
    fs::path c;
    std::vector<std::pair<std::string, std::string>> files;
    int extractions = 0;
};

TEST_F(ArjEndToEnd, CompressWithListAndExclusionsThenListingCutsToTheMemberNames) {
    qbtest::writeFile(c / "DOCS" / "viejo.zip", "PK not really");
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt", "C:\\DOCS\\informe anual 2026.txt",
               "C:\\DOCS\\viejo.zip", "C:\\DOCS\\VACIO.DAT"});
    writeList(c / "QUILLBOX" / "files.exc", {"*.arj", "*.lzh", "*.vex", "*.zip", "*.rar"});
    const auto add = runDosLine(kArj + " a C:\\DOCS\\CARTAS.arj -jm -js -va  -x!" + kExc + " !" + kList,
                                inDir("C:\\DOCS"));
    ASSERT_EQ(add.outcome, 0) << add.console;

    const fs::path archive = c / "DOCS" / "CARTAS.arj";
    // Stored as DOS archivers store a full path: from the drive's root, the real (long) names kept.
    EXPECT_EQ(arjMembers(archive),
              (std::vector<std::string>{"DOCS/carta.txt", "DOCS/numeros.txt", "DOCS/informe anual 2026.txt",
                                        "DOCS/VACIO.DAT"}));
    EXPECT_TRUE(arjTestsSound(archive));

    const auto l = runDosLine(kArj + " l C:\\DOCS\\CARTAS.arj > " + kListing);
    ASSERT_EQ(l.outcome, 0) << l.console;
    const auto lines = listing();
    EXPECT_EQ(cutNames(lines),
              (std::vector<std::string>{"carta.txt", "numeros.txt", "inform~1.txt", "vacio.dat"}));
    // The list window's columns: sizes, ratio and date within the first 58 characters.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[8].substr(0, 40), "carta.txt            41         41 1.000");
    EXPECT_EQ(lines[8].substr(40, 1), " ");
    EXPECT_EQ(lines[8][43], '-');
    EXPECT_EQ(lines[8][52], ':');

    // The names cut from the listing, aliases included, select the members to extract.
    writeList({"inform~1.txt", "carta.txt   "});
    const auto some = runDosLine(kArj + " e -v C:\\DOCS\\CARTAS.arj  -!@ C:\\SOME\\ @" + kList);
    ASSERT_EQ(some.outcome, 0) << some.console;
    EXPECT_EQ(tree(c / "SOME"),
              (std::map<std::string, std::string>{{"carta.txt", files[0].second},
                                                  {"informe anual 2026.txt", files[2].second}}));
}

TEST_F(ArjEndToEnd, WholeDirectoryRecursedThenExtractWithAndWithoutPathsByteForByte) {
    const auto add =
        runDosLine(kArj + " a C:\\DOCS\\docs.arj -jm -js -va  -r  -e1  C:\\DOCS\\*.*", inDir("C:\\DOCS"));
    ASSERT_EQ(add.outcome, 0) << add.console;
    std::map<std::string, std::string> expected(files.begin(), files.end());
    EXPECT_EQ(arjExtracted(c / "DOCS" / "docs.arj"), expected);

    const auto x = runDosLine(kArj + " x -v -y C:\\DOCS\\docs.arj  C:\\DEST\\");
    ASSERT_EQ(x.outcome, 0) << x.console;
    EXPECT_EQ(tree(c / "DEST"), expected);

    const auto e = runDosLine(kArj + " e -v C:\\DOCS\\docs.arj  C:\\FLAT\\");
    ASSERT_EQ(e.outcome, 0) << e.console;
    const auto flat = tree(c / "FLAT");
    EXPECT_EQ(flat.size(), files.size());
    EXPECT_EQ(flat.at("dos.txt"), files[6].second);
    // No work directory is left behind.
    for (const auto& entry : fs::directory_iterator(c / "FLAT"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(ArjEndToEnd, ExistingFilesAreReplacedOnlyWithOverwriteAndLinksAreNotFollowed) {
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\docs.arj -jm -js -va  -r  -e1  C:\\DOCS\\*.*").outcome, 0);
    qbtest::writeFile(c / "DEST" / "carta.txt", "mine");
    // Without -jo the question is answered no (no keys typed): the file stays, the rest is extracted.
    const auto keep = runDosLine(kArj + " e -v C:\\DOCS\\docs.arj  C:\\DEST\\");
    EXPECT_EQ(keep.outcome, 0) << keep.console;
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "carta.txt"), "mine");
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "uno.txt"), "uno\r\n");
    // The start of the console line that says the file went in with "OK", npos when there is none.
    const auto okLine = [](const std::string& console, const std::string& name) {
        for (std::size_t at = 0; at < console.size();) {
            const auto nl = std::min(console.find('\n', at), console.size());
            const std::string line = console.substr(at, nl - at);
            if (line.find(name) != std::string::npos && line.find(" OK") != std::string::npos)
                return at;
            at = nl + 1;
        }
        return std::string::npos;
    };
    // A file that was kept gets no "OK"; one that was written does.
    EXPECT_EQ(okLine(keep.console, "carta.txt"), std::string::npos) << keep.console;
    EXPECT_NE(okLine(keep.console, "uno.txt"), std::string::npos) << keep.console;
    // The question answered yes in the DOS box.
    JobOptions typed;
    typed.input = std::string(files.size(), 'y'); // every other file exists by now too
    const auto asked = runDosLine(kArj + " e -v C:\\DOCS\\docs.arj  C:\\DEST\\", typed);
    EXPECT_EQ(asked.outcome, 0) << asked.console;
    EXPECT_NE(asked.console.find("exists. Overwrite?"), std::string::npos) << asked.console;
    // Asked first, then written and reported.
    const auto question = asked.console.find("carta.txt exists. Overwrite?");
    ASSERT_NE(question, std::string::npos) << asked.console;
    const auto ok = okLine(asked.console, "carta.txt");
    ASSERT_NE(ok, std::string::npos) << asked.console;
    EXPECT_LT(question, ok) << asked.console;
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "carta.txt"), files[0].second);
    qbtest::writeFile(c / "DEST" / "carta.txt", "mine");
    const auto over = runDosLine(kArj + " e -v C:\\DOCS\\docs.arj -jo  C:\\DEST\\");
    EXPECT_EQ(over.outcome, 0) << over.console;
    EXPECT_EQ(qbtest::readFile(c / "DEST" / "carta.txt"), files[0].second);

    // A directory of the target that is a link to somewhere else is not written through.
    const fs::path outside = home.root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(c / "LINKED");
    fs::create_directory_symlink(outside, c / "LINKED" / "SUB");
    const auto x = runDosLine(kArj + " x -v -y C:\\DOCS\\docs.arj  C:\\LINKED\\");
    EXPECT_EQ(x.outcome, 1) << x.console;
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(qbtest::readFile(c / "LINKED" / "carta.txt"), files[0].second);
}

TEST_F(ArjEndToEnd, MoveDeletesTheSourcesOnlyWhenTheArchiveIsWritten) {
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\datos.bin"});
    // A file-size limit stands in for a full disk: no archive, the sources stay.
    JobOptions full;
    full.fileSizeLimit = 4000;
    const auto failed = runDosLine(kArj + " m C:\\DOCS\\m.arj -jm -js -va  !" + kList, full);
    EXPECT_EQ(failed.outcome, 1) << failed.console;
    EXPECT_TRUE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_TRUE(fs::exists(c / "DOCS" / "datos.bin"));
    EXPECT_FALSE(fs::exists(c / "DOCS" / "m.arj"));

    const auto moved = runDosLine(kArj + " m C:\\DOCS\\m.arj -jm -js -va  !" + kList);
    ASSERT_EQ(moved.outcome, 0) << moved.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "carta.txt"));
    EXPECT_FALSE(fs::exists(c / "DOCS" / "datos.bin"));
    EXPECT_EQ(arjExtracted(c / "DOCS" / "m.arj"),
              (std::map<std::string, std::string>{{"DOCS/carta.txt", files[0].second},
                                                  {"DOCS/datos.bin", files[3].second}}));
}

TEST_F(ArjEndToEnd, PasswordArchiveNeedsItsPassword) {
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt"});
    const auto add = runDosLine(kArj + " a C:\\DOCS\\g.arj -jm -js -va  -gsecreto  -e1 !" + kList);
    ASSERT_EQ(add.outcome, 0) << add.console;
    const fs::path archive = c / "DOCS" / "g.arj";
    // Garbled: Debian's arj needs the password too.
    EXPECT_FALSE(arjTestsSound(archive));
    EXPECT_TRUE(arjTestsSound(archive, "secreto"));
    // The password is never shown on the console.
    EXPECT_EQ(add.console.find("secreto"), std::string::npos) << add.console;

    const auto wrong = runDosLine(kArj + " e -v C:\\DOCS\\g.arj -gmalo C:\\BAD\\");
    EXPECT_EQ(wrong.outcome, 1) << wrong.console;
    EXPECT_TRUE(!fs::exists(c / "BAD") || tree(c / "BAD").empty());
    const auto right = runDosLine(kArj + " e -v C:\\DOCS\\g.arj -gsecreto C:\\GOOD\\");
    ASSERT_EQ(right.outcome, 0) << right.console;
    EXPECT_EQ(tree(c / "GOOD"), (std::map<std::string, std::string>{{"carta.txt", files[0].second},
                                                                    {"numeros.txt", files[1].second}}));
}

TEST_F(ArjEndToEnd, DeleteMembersByTheirListedNames) {
    // A second uno.txt at the top: the listing shows one of the two by an alias.
    qbtest::writeFile(c / "DOCS" / "uno.txt", "otro uno\r\n");
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\docs.arj -jm -js -va  -r  -e1  C:\\DOCS\\*.*").outcome, 0);
    ASSERT_EQ(runDosLine(kArj + " l C:\\DOCS\\docs.arj > " + kListing).outcome, 0);
    const auto names = cutNames(listing());
    ASSERT_EQ(std::count(names.begin(), names.end(), "uno.txt"), 1);
    ASSERT_EQ(std::count(names.begin(), names.end(), "uno~1.txt"), 1);
    writeList({"inform~1.txt", "uno~1.txt   "});
    const auto d = runDosLine(kArj + " d C:\\DOCS\\docs.arj !" + kList);
    ASSERT_EQ(d.outcome, 0) << d.console;
    const auto left = arjMembers(c / "DOCS" / "docs.arj");
    EXPECT_EQ(left.size(), files.size() + 1 - 2);
    EXPECT_EQ(std::count(left.begin(), left.end(), "informe anual 2026.txt"), 0);
    // Only the member the alias stands for went; the uno.txt shown by its name stays.
    EXPECT_EQ(std::count(left.begin(), left.end(), "SUB/uno.txt") +
                  std::count(left.begin(), left.end(), "uno.txt"),
              1);
    writeList({"uno.txt     "});
    ASSERT_EQ(runDosLine(kArj + " d C:\\DOCS\\docs.arj !" + kList).outcome, 0);
    EXPECT_EQ(arjMembers(c / "DOCS" / "docs.arj").size(), files.size() - 2);
    EXPECT_TRUE(arjTestsSound(c / "DOCS" / "docs.arj"));

    // A name that is not in the archive: a failure, and the archive stays as it was.
    const std::string before = qbtest::readFile(c / "DOCS" / "docs.arj");
    writeList({"nada.txt"});
    EXPECT_EQ(runDosLine(kArj + " d C:\\DOCS\\docs.arj !" + kList).outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "docs.arj"), before);

    // Deleting every member leaves no archive, as arj does.
    writeList({"*.*"});
    const auto all = runDosLine(kArj + " d C:\\DOCS\\docs.arj !" + kList);
    EXPECT_EQ(all.outcome, 0) << all.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "docs.arj"));
}

TEST_F(ArjEndToEnd, TestNamesEveryDamagedMemberAndBadInputFails) {
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt", "C:\\DOCS\\SUB\\otro directorio\\dos.txt"});
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\t.arj -jm -js -va  -e1 !" + kList).outcome, 0);
    const auto sound = runDosLine(kArj + " t -jr C:\\DOCS\\t.arj");
    EXPECT_EQ(sound.outcome, 0) << sound.console;

    // Damage the data of the first and the last member.
    const fs::path archive = c / "DOCS" / "t.arj";
    arj::FileSource src(archive.string());
    const auto read = arj::readArchive(src);
    ASSERT_TRUE(read.archive);
    std::string bytes = qbtest::readFile(archive);
    for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        const auto& e = read.archive->members[i];
        bytes[e.dataOffset + e.header.compressedSize / 2] ^= 0x55;
    }
    qbtest::writeFile(c / "DOCS" / "bad.arj", bytes);
    const auto damaged = runDosLine(kArj + " t -jr C:\\DOCS\\bad.arj");
    EXPECT_EQ(damaged.outcome, 1) << damaged.console;
    EXPECT_NE(damaged.console.find("carta.txt"), std::string::npos) << damaged.console;
    EXPECT_NE(damaged.console.find("dos.txt"), std::string::npos) << damaged.console;

    // Extraction goes on past the damaged members and writes the sound one.
    const auto x = runDosLine(kArj + " e -v C:\\DOCS\\bad.arj  C:\\PART\\");
    EXPECT_EQ(x.outcome, 1) << x.console;
    EXPECT_EQ(tree(c / "PART"), (std::map<std::string, std::string>{{"numeros.txt", files[1].second}}));

    // Not an archive, a missing archive, a missing list file: a clear line and a failure.
    qbtest::writeFile(c / "DOCS" / "texto.arj", "esto no es un archivo arj\r\n");
    const auto notArj = runDosLine(kArj + " l C:\\DOCS\\texto.arj > " + kListing);
    EXPECT_EQ(notArj.outcome, 1);
    EXPECT_NE(notArj.console.find("is not an ARJ archive"), std::string::npos) << notArj.console;
    writeList({"C:\\DOCS\\carta.txt"});
    EXPECT_EQ(runDosLine(kArj + " a C:\\DOCS\\texto.arj -jm -js -va  !" + kList).outcome, 1);
    EXPECT_EQ(runDosLine(kArj + " d C:\\DOCS\\texto.arj !" + kList).outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "texto.arj"), "esto no es un archivo arj\r\n");
    EXPECT_EQ(runDosLine(kArj + " t -jr C:\\DOCS\\falta.arj").outcome, 1);
    const auto noList = runDosLine(kArj + " a C:\\DOCS\\n.arj -jm -js -va  !c:\\quillbox\\nolista.txt");
    EXPECT_EQ(noList.outcome, 1);
    EXPECT_NE(noList.console.find("nolista.txt"), std::string::npos) << noList.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "n.arj"));
}

TEST_F(ArjEndToEnd, ArjsortBySizeGivesArjsListingInSizeOrder) {
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\docs.arj -jm -js -va  -r  -e1  C:\\DOCS\\*.*").outcome, 0);
    const fs::path archive = c / "DOCS" / "docs.arj";
    const std::string dataBefore = qbtest::readFile(archive);
    const auto sorted = runDosLine(kArjsort + " C:\\DOCS\\docs.arj  /s ");
    ASSERT_EQ(sorted.outcome, 0) << sorted.console;
    std::vector<std::pair<std::size_t, std::string>> bySize;
    for (const auto& [rel, bytes] : files)
        bySize.emplace_back(bytes.size(), rel);
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> expected;
    for (const auto& p : bySize)
        expected.push_back(p.second);
    EXPECT_EQ(arjMembers(archive), expected);
    EXPECT_TRUE(arjTestsSound(archive));
    EXPECT_EQ(qbtest::readFile(archive).size(), dataBefore.size());

    const auto reversed = runDosLine(kArjsort + " C:\\DOCS\\docs.arj  /r ");
    ASSERT_EQ(reversed.outcome, 0) << reversed.console;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(arjMembers(archive), expected);

    qbtest::writeFile(c / "DOCS" / "texto.arj", "no es arj");
    EXPECT_EQ(runDosLine(kArjsort + " C:\\DOCS\\texto.arj  /s ").outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS" / "texto.arj"), "no es arj");
}

TEST_F(ArjEndToEnd, RearjConvertsZipAndVexIntoArjWithTheSameContents) {
    std::map<std::string, std::string> expected(files.begin(), files.end());
    ASSERT_EQ(arjtest::run({"zip", "-qr", (c / "DOCS.ZIP").string(), "."}, c / "DOCS").exitCode, 0);
    const auto zip = runDosLine(kRearj + " C:\\DOCS.ZIP");
    ASSERT_EQ(zip.outcome, 0) << zip.console;
    EXPECT_TRUE(arjTestsSound(c / "DOCS.ARJ"));
    EXPECT_EQ(arjExtracted(c / "DOCS.ARJ"), expected);
    EXPECT_TRUE(fs::exists(c / "DOCS.ZIP")); // the shipped configuration keeps the source

    // The Vex archive is unpacked by the Vex archiver Quillbox puts beside REARJ.
    writeList({"C:\\DOCS\\carta.txt", "C:\\DOCS\\numeros.txt", "C:\\DOCS\\datos.bin"});
    ASSERT_EQ(runDosLine("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE a C:\\CARTAS.VEX /sec /p  @" + kList).outcome, 0);
    const auto vex = runDosLine(kRearj + " C:\\CARTAS.VEX");
    ASSERT_EQ(vex.outcome, 0) << vex.console;
    EXPECT_TRUE(arjTestsSound(c / "CARTAS.ARJ"));
    EXPECT_EQ(arjExtracted(c / "CARTAS.ARJ"),
              (std::map<std::string, std::string>{{"carta.txt", files[0].second},
                                                  {"numeros.txt", files[1].second},
                                                  {"datos.bin", files[3].second}}));

    // An .arj source is repacked in place with the configured switches.
    ASSERT_EQ(runDosLine(kArj + " a C:\\PLANO.ARJ -va  -e1  !" + kList).outcome, 0);
    const auto repack = runDosLine(kRearj + " C:\\PLANO.ARJ");
    ASSERT_EQ(repack.outcome, 0) << repack.console;
    EXPECT_TRUE(arjTestsSound(c / "PLANO.ARJ"));
    EXPECT_EQ(arjExtracted(c / "PLANO.ARJ"), arjExtracted(c / "CARTAS.ARJ"));

    // An existing .arj of the same name is not replaced; a damaged source converts into nothing.
    const std::string before = qbtest::readFile(c / "DOCS.ARJ");
    EXPECT_EQ(runDosLine(kRearj + " C:\\DOCS.ZIP").outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "DOCS.ARJ"), before);
    qbtest::writeFile(c / "ROTO.ZIP", "PK\3\4 roto");
    EXPECT_EQ(runDosLine(kRearj + " C:\\ROTO.ZIP").outcome, 1);
    EXPECT_FALSE(fs::exists(c / "ROTO.ARJ"));
}

TEST_F(ArjEndToEnd, SelfExtractingProgramRunsWithNoArjInstalled) {
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\docs.arj -jm -js -va  -r  -e1  C:\\DOCS\\*.*").outcome, 0);
    const auto y = runDosLine(kArj + " y - je1 c:\\docs\\docs.arj");
    ASSERT_EQ(y.outcome, 0) << y.console;
    const fs::path exe = c / "DOCS" / "docs.exe";
    ASSERT_TRUE(fs::exists(exe));

    // Run on the host with a PATH that holds no arj, into an empty directory.
    const fs::path out = home.root() / "sfx-out";
    fs::create_directories(out);
    const auto r = arjtest::run({exe.string()}, out, {"PATH=/nonexistent"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::map<std::string, std::string> expected(files.begin(), files.end());
    EXPECT_EQ(tree(out), expected);

    // And from the DOS world, into a target directory.
    const auto dosRun = runDosLine("C:\\DOCS\\DOCS.EXE C:\\SFX\\");
    ASSERT_EQ(dosRun.outcome, 0) << dosRun.console;
    EXPECT_EQ(tree(c / "SFX"), expected);
    // Run again: each existing file is asked about; "n" keeps it, "y" replaces it.
    qbtest::writeFile(c / "SFX" / "carta.txt", "mine");
    JobOptions no, yes;
    no.input = std::string(files.size(), 'n');
    yes.input = std::string(files.size(), 'y');
    const auto kept = runDosLine("C:\\DOCS\\DOCS.EXE C:\\SFX\\", no);
    EXPECT_EQ(kept.outcome, 0) << kept.console;
    EXPECT_EQ(qbtest::readFile(c / "SFX" / "carta.txt"), "mine");
    const auto replaced = runDosLine("C:\\DOCS\\DOCS.EXE C:\\SFX\\", yes);
    EXPECT_EQ(replaced.outcome, 0) << replaced.console;
    EXPECT_EQ(tree(c / "SFX"), expected);

    // The options window's "Crear archivo exe" and "Comentar archivo" on adding.
    qbtest::writeFile(c / "DOCS" / "NOTA.TXT", "Cartas de 2026\r\n");
    writeList({"C:\\DOCS\\carta.txt"});
    const auto je =
        runDosLine(kArj + " a C:\\DOCS\\NOTAS.ARJ -jm -js -va  -je  -zC:\\DOCS\\NOTA.TXT !" + kList);
    ASSERT_EQ(je.outcome, 0) << je.console;
    EXPECT_NE(arjtest::run({"arj", "l", "NOTAS.ARJ"}, c / "DOCS").output.find("Cartas de 2026"),
              std::string::npos);
    const fs::path out2 = home.root() / "sfx-out2";
    fs::create_directories(out2);
    ASSERT_EQ(arjtest::run({(c / "DOCS" / "NOTAS.EXE").string()}, out2, {"PATH=/nonexistent"}).exitCode, 0);
    EXPECT_EQ(tree(out2), (std::map<std::string, std::string>{{"DOCS/carta.txt", files[0].second}}));

    // A garbled archive cannot become one: said, and nothing made.
    writeList({"C:\\DOCS\\carta.txt"});
    ASSERT_EQ(runDosLine(kArj + " a C:\\DOCS\\g.arj -jm -js -va  -gclave !" + kList).outcome, 0);
    const auto g = runDosLine(kArj + " y - je1 c:\\docs\\g.arj");
    EXPECT_EQ(g.outcome, 1);
    EXPECT_NE(g.console.find("garbled"), std::string::npos) << g.console;
    EXPECT_FALSE(fs::exists(c / "DOCS" / "g.exe"));
}

// "-js" stores archives whatever the case of their names; other files are still compressed.
TEST_F(ArjEndToEnd, ArchivesAreStoredWhateverTheCaseOfTheirNames) {
    const std::string text = arjtest::textBytes(30000, 6); // compresses well, so storing shows
    for (const char* n : {"PACK.ZIP", "pack.lzh", "Mix.Arj", "notas.txt"})
        qbtest::writeFile(c / "JS" / n, text);
    writeList({"C:\\JS\\PACK.ZIP", "C:\\JS\\pack.lzh", "C:\\JS\\Mix.Arj", "C:\\JS\\notas.txt"});
    const auto add = runDosLine(kArj + " a C:\\JS\\JS.ARJ -jm -js -va  -e1 !" + kList);
    ASSERT_EQ(add.outcome, 0) << add.console;
    arj::FileSource src((c / "JS" / "JS.ARJ").string());
    const auto read = arj::readArchive(src);
    ASSERT_TRUE(read.archive) << read.error;
    std::map<std::string, bool> stored;
    for (const auto& e : read.archive->members)
        stored[e.header.name] = e.header.method == 0;
    EXPECT_EQ(stored, (std::map<std::string, bool>{
                          {"PACK.ZIP", true}, {"pack.lzh", true}, {"Mix.Arj", true}, {"notas.txt", false}}));
}

// A 300-level tree: arj aborts on a stored name of 512 bytes or more, so such a file is left out and
// named, the rest is added and the command fails.
TEST_F(ArjEndToEnd, AddingANameTooLongForArjLeavesItOutAndFails) {
    std::string deep = "HONDO";
    for (int i = 0; i < 300; ++i)
        deep += "/d";
    qbtest::writeFile(c / deep / "f.txt", "hondo");
    qbtest::writeFile(c / "HONDO" / "corto.txt", "corto");
    const auto add = runDosLine(kArj + " a C:\\H.ARJ -jm -r  -e1  C:\\HONDO\\*.*");
    EXPECT_EQ(add.outcome, 1) << add.console;
    EXPECT_NE(add.console.find("too long for an ARJ archive"), std::string::npos) << add.console;
    EXPECT_EQ(arjMembers(c / "H.ARJ"), std::vector<std::string>{"corto.txt"});
}

// One flipped byte in a stored member of a self-extracting program: a CRC error, no file under the
// member's name (nor a pending one), exit code 1; the sound member still comes out.
TEST_F(ArjEndToEnd, SelfExtractorRefusesAStoredMemberWithOneFlippedByte) {
    ASSERT_EQ(arjtest::run({"arj", "a", "-y", "-m0", "-e", "ST.ARJ", "carta.txt", "numeros.txt"}, c / "DOCS")
                  .exitCode,
              0);
    ASSERT_EQ(runDosLine(kArj + " y - je1 c:\\docs\\st.arj").outcome, 0);
    const fs::path exe = c / "DOCS" / "ST.EXE";
    std::string bytes = qbtest::readFile(exe);
    {
        arj::MemorySource src({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const auto read = arj::readArchive(src);
        ASSERT_TRUE(read.archive) << read.error;
        const arj::Entry& e = read.archive->members.at(1);
        ASSERT_EQ(e.header.method, 0);
        bytes[e.dataOffset + e.header.compressedSize / 2] ^= 0x01;
    }
    qbtest::writeFile(exe, bytes);
    const auto run = runDosLine("C:\\DOCS\\ST.EXE C:\\FLIP\\");
    EXPECT_EQ(run.outcome, 1) << run.console;
    EXPECT_NE(run.console.find("CRC error"), std::string::npos) << run.console;
    EXPECT_EQ(tree(c / "FLIP"), (std::map<std::string, std::string>{{"carta.txt", files[0].second}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(c / "FLIP"), fs::directory_iterator()), 1);
}

// An archive made on DOS stores its names in code page 850: the listing, the list file and the extracted
// file all carry the real letters.
TEST_F(ArjEndToEnd, NamesStoredByDosProgramsComeOutInTheirRealLetters) {
    qbtest::writeFile(c / "DOCS" / "ANO.TXT", "dos\r\n");
    ASSERT_EQ(arjtest::run({"arj", "a", "-y", "-e", "DOS.ARJ", "ANO.TXT"}, c / "DOCS").exitCode, 0);
    std::string bytes = qbtest::readFile(c / "DOCS" / "DOS.ARJ");
    {
        arj::MemorySource src({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const auto read = arj::readArchive(src);
        ASSERT_TRUE(read.archive);
        const arj::Entry& e = read.archive->members.at(0);
        const std::size_t basic = e.offset + 4, size = e.headerBytes[2] | (e.headerBytes[3] << 8);
        bytes[basic + 3] = 0;                      // made on MS-DOS
        const std::uint32_t dosStamp = 0x5A2C6000; // 2025-01-12 12:00:00 as a DOS date and time
        for (int i = 0; i < 4; ++i)
            bytes[basic + 8 + i] = static_cast<char>(dosStamp >> (8 * i));
        const std::size_t name = bytes.find("ANO.TXT", basic);
        bytes[name + 1] = '\xA5'; // "Ñ" in code page 850
        const std::uint32_t crc = arj::crc32(0, bytes.data() + basic, size);
        for (int i = 0; i < 4; ++i)
            bytes[basic + size + i] = static_cast<char>(crc >> (8 * i));
    }
    qbtest::writeFile(c / "DOCS" / "DOS.ARJ", bytes);

    ASSERT_EQ(runDosLine(kArj + " l C:\\DOCS\\DOS.ARJ > " + kListing).outcome, 0);
    EXPECT_EQ(listing().size(), 11u);
    // The listing file is Windows-1252: the name fills its 12 columns with one byte per letter.
    EXPECT_NE(qbtest::readFile(c / "QUILLBOX" / "archivos.lst").find("\r\nA\xD1O.TXT      "),
              std::string::npos);
    writeList({"A\xC3\x91O.TXT"}); // written in Windows-1252 as the desktop program writes it
    const auto x = runDosLine(kArj + " e -v C:\\DOCS\\DOS.ARJ  -!@ C:\\OUT\\ @" + kList);
    ASSERT_EQ(x.outcome, 0) << x.console;
    EXPECT_EQ(tree(c / "OUT"), (std::map<std::string, std::string>{{"A\xC3\x91O.TXT", "dos\r\n"}}));
}

// "Múltiples disquettes": volumes of the chosen size beside the archive, extracted again with -v.
TEST_F(ArjEndToEnd, VolumesOfTheChosenSizeAreWrittenAndReadBack) {
    const std::string big = arjtest::randomBytes(800000, 9);
    qbtest::writeFile(c / "DOCS" / "GRANDE.BIN", big);
    writeList({"C:\\DOCS\\GRANDE.BIN"});
    fs::create_directories(c / "VOL");
    const auto add = runDosLine(kArj + " a C:\\VOL\\V.ARJ -jm -js -va  -e1  -v360  !" + kList);
    ASSERT_EQ(add.outcome, 0) << add.console;
    EXPECT_TRUE(fs::exists(c / "VOL" / "V.A01"));
    EXPECT_TRUE(fs::exists(c / "VOL" / "V.A02"));
    EXPECT_LE(fs::file_size(c / "VOL" / "V.ARJ"), 362000u);
    const auto x = runDosLine(kArj + " e -v C:\\VOL\\V.ARJ  C:\\BACK\\");
    ASSERT_EQ(x.outcome, 0) << x.console;
    EXPECT_TRUE(qbtest::readFile(c / "BACK" / "GRANDE.BIN") == big);
}

// Every program of the family answers --help and --version, as every program of the system does.
TEST(ArjPrograms, AnswerHelpAndVersion) {
    for (const char* program : {"qb-arj", "arjsort", "rearj", "arj-sfx-stub"}) {
        for (const char* ask : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(program) + " " + ask);
            const auto r = arjtest::run({(qbtest::binDir() / program).string(), ask}, qbtest::binDir());
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_FALSE(r.output.empty());
        }
    }
}

// RAR and LHA archives written by other programs are unpacked by the stand-in of their format: solid,
// stored and a three-volume set whole; encrypted data is refused with a clear line and no archive.
TEST_F(ArjEndToEnd, RearjConvertsRarAndLzhArchivesOfOtherPrograms) {
    const fs::path fixtures = ARJ_TEST_FIXTURES;
    const auto expected = tree(fixtures / "contents");
    for (const char* part : {"volumen.part2.rar", "volumen.part3.rar"})
        fs::copy_file(fixtures / part, c / part);
    struct Source {
        const char* name;
        bool converts;
    };
    for (const Source s :
         {Source{"normal.rar", true}, Source{"solido.rar", true}, Source{"guardado.rar", true},
          Source{"volumen.part1.rar", true}, Source{"jlha_lh5.lzh", true}, Source{"clave.rar", false},
          Source{"cabeceras_clave.rar", false}}) {
        SCOPED_TRACE(s.name);
        fs::copy_file(fixtures / s.name, c / s.name);
        const auto r = runDosLine(kRearj + " C:\\" + dos::upper(s.name));
        const fs::path arj = (c / s.name).replace_extension(".arj");
        if (s.converts) {
            ASSERT_EQ(r.outcome, 0) << r.console;
            EXPECT_TRUE(arjTestsSound(arj));
            EXPECT_EQ(arjExtracted(arj), expected);
        } else {
            EXPECT_EQ(r.outcome, 1);
            EXPECT_NE(r.console.find("could not be unpacked"), std::string::npos) << r.console;
            EXPECT_NE(r.console.find("encrypted"), std::string::npos) << r.console;
            EXPECT_FALSE(fs::exists(arj));
        }
    }
}

// Names users have, and an .lzh whose last member is a stored .zip: each source is unpacked by the
// reader of its own format, so the names survive and the inner zip stays a file.
TEST_F(ArjEndToEnd, RearjKeepsAccentedNamesAndArchivesInsideArchives) {
    const std::string ano = "a\xC3\xB1o.txt";
    const std::string informe = "Informe Anual del A\xC3\xB1o.txt";
    qbtest::writeFile(c / "SRC" / ano, "del a\xC3\xB1o\r\n");
    qbtest::writeFile(c / "SRC" / informe, arjtest::textBytes(3000, 5));
    const std::map<std::string, std::string> names = tree(c / "SRC");
    // A zip with UTF-8 names (Python's zipfile marks them), converted with the names kept.
    ASSERT_EQ(arjtest::run({"python3", "-c",
                            "import zipfile,sys\n"
                            "z=zipfile.ZipFile('../NOMBRES.ZIP','w',zipfile.ZIP_DEFLATED)\n"
                            "[z.write(n) for n in sys.argv[1:]]\nz.close()",
                            ano, informe},
                           c / "SRC")
                  .exitCode,
              0);
    const auto zip = runDosLine(kRearj + " C:\\NOMBRES.ZIP");
    ASSERT_EQ(zip.outcome, 0) << zip.console;
    EXPECT_EQ(arjExtracted(c / "NOMBRES.ARJ"), names);

    // An .lzh made by LHA.EXE (names in code page 850) whose last member is a zip it stored.
    fs::copy_file(c / "NOMBRES.ZIP", c / "SRC" / "DENTRO.ZIP");
    writeList({"C:\\SRC\\*.*"});
    ASSERT_EQ(runDosLine("C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE a -z2 C:\\LZHNOM.LZH @" + kList).outcome, 0);
    const auto lzh = runDosLine(kRearj + " C:\\LZHNOM.LZH");
    ASSERT_EQ(lzh.outcome, 0) << lzh.console;
    auto withZip = names;
    withZip["DENTRO.ZIP"] = qbtest::readFile(c / "NOMBRES.ZIP");
    EXPECT_EQ(arjExtracted(c / "LZHNOM.ARJ"), withZip);
}

} // namespace
