// The desktop program's Rar and Rcvt command lines, run as jobs through C:\COMMAND.COM against RAR.EXE and
// RCVT.EXE in a temporary DOS world.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "rar_builders.h"
#include "temp_home.h"
#include "tools/rar/rar_write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qbtest::JobOptions;
using qbtest::runDosLine;

// The build defines QB_RAR_FIXTURES. Tests that change an archive work on the copies SetUp puts in
// DOCS, since the originals here also serve as the expected bytes.
const fs::path kFixtures = QB_RAR_FIXTURES;
const std::string kRar = "C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE";
const std::string kRcvt = "C:\\QUILLBOX\\PROGRAMAS\\RCVT.EXE";
// The DOS name of the file writeList fills; the two must keep naming the same file, or the lines
// with @ would read a stale or absent list.
const std::string kList = "C:\\QUILLBOX\\files.txt";
// What each complete fixture archive unpacks to. The order is the byte order filesBelow sorts
// into, and the extraction test replaces the entry at index 2, so a new name must keep both in
// step.
const std::vector<std::string> kContents = {"CEROS.BIN", "LEEME.TXT", "SUB/NOTA.TXT", "TABLA.DAT",
                                            "VACIO.TXT"};

// The plain files below a directory, "/" between directories, sorted.
std::vector<std::string> filesBelow(const fs::path& dir) {
    // The error code keeps a missing directory from throwing: the loop does not start and the list
    // is empty. A target that was not created therefore compares as "no files".
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            out.push_back(fs::relative(it->path(), dir).string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
}

// Finds work directories left beside an archive, such as the ".nuevo.rar." one seen in the fake
// program's log. The iterator skips "." and "..", so a hit is a real entry. The directory must
// exist, because this form of the iterator throws.
bool hasDotEntries(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("."))
            return true;
    return false;
}

// Gives each test its own DOS world with the programs installed and the fixture archives in
// C:\DOCS. Tests that need a rar program call fakeRar, run a DOS line, then read back with
// logLines how the program was called. PATH is changed for the whole process, so SetUp saves it
// and TearDown puts it back.
class RarEndToEnd : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it in the order of
    // declaration.
    qbtest::TempHome home;
    fs::path c = home.driveC();
    fs::path docs = c / "DOCS";
    // Not created by SetUp, so a test can tell from its absence that a refused command made
    // nothing.
    fs::path dest = c / "DESTINO";
    std::string oldPath;

    void SetUp() override {
        // The layout function reports failure as text, so an empty string means success; on
        // failure the fatal assertion ends SetUp before anything is installed.
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        fs::create_directories(docs);
        // Takes only the archives at the top level; the contents directory beside them stays out
        // of DOCS and is read through content().
        for (const auto& e : fs::directory_iterator(kFixtures))
            if (e.is_regular_file() && e.path().extension() == ".rar")
                fs::copy_file(e.path(), docs / e.path().filename());
        // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
        // unset PATH is kept as an empty one, because a null pointer must not be assigned to a
        // string.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // No rar program unless a test puts its fake one first.
        ::setenv("PATH", "/usr/bin:/bin", 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // The name uses "/" between directories, as in kContents; the bytes come from the fixtures and
    // not from anything the programs under test wrote.
    std::string content(const std::string& name) const {
        return qbtest::readFile(kFixtures / "contents" / name);
    }
    // Replaces the whole list on each call. The assertion returns from this helper only, so the
    // calling test records the failure but carries on.
    void writeList(const std::vector<std::string>& lines) {
        ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", lines));
    }
    // A rar program that records how it was called (its directory, its arguments, the files below its
    // directory) and writes the archive it was asked for as a copy of result.
    fs::path fakeRar(const std::string& result, int exitCode = 0) {
        // The script logs cwd=, one arg= per argument, env= with the RAR variable, then the sorted
        // file= lines. It takes the first argument after "--" as the archive: a and d copy result
        // there, s copies it to the same name with .sfx in place of .rar. The copy comes before
        // the exit, so a nonzero exitCode still leaves an archive behind. The log is appended to,
        // so calls add up until a test removes it. The result path sits in single quotes and must
        // hold none.
        const fs::path bin = home.root() / "fakebin";
        fs::create_directories(bin);
        qbtest::writeFile(
            bin / "rar",
            "#!/bin/sh\n"
            "log=\"" +
                (home.root() / "rar.log").string() +
                "\"\n"
                "{ echo \"cwd=$(pwd)\"; for a in \"$@\"; do echo \"arg=$a\"; done; echo \"env=$RAR\";\n"
                "  find . -type f | sort | sed 's/^/file=/'; } >> \"$log\"\n"
                "archive=''; seen=0\n"
                "for a in \"$@\"; do\n"
                "  if [ $seen = 1 ]; then archive=\"$a\"; break; fi\n"
                "  [ \"$a\" = \"--\" ] && seen=1\n"
                "done\n"
                "case \"$1\" in\n"
                "  a|d) cp '" +
                result +
                "' \"$archive\" ;;\n"
                "  s) cp '" +
                result +
                "' \"${archive%.rar}.sfx\" ;;\n"
                "esac\n"
                "exit " +
                std::to_string(exitCode) + "\n");
        ::chmod((bin / "rar").c_str(), 0755);
        ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
        // The log's path; the file itself appears when the program is first run, so its absence
        // shows that it was not called.
        return home.root() / "rar.log";
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        std::string all = qbtest::readFile(home.root() / "rar.log");
        std::size_t at = 0;
        while (at < all.size()) {
            // A last line without a newline is kept: find then returns npos, the substring runs to
            // the end, and the position is set to the size to end the loop.
            const auto nl = all.find('\n', at);
            out.push_back(all.substr(at, nl - at));
            at = nl == std::string::npos ? all.size() : nl + 1;
        }
        return out;
    }
};

// The member names of a listing cut as the desktop program cuts a Rar listing: items 8 to (count - 4),
// characters 2 to 13, lower case, trailing blanks dropped.
std::vector<std::string> cutNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    // With five members a listing has 16 lines, so the loop runs from 8 to 12. The cast keeps the
    // arithmetic signed: a listing of 3 lines gives a bound of -1 and no names, where an unsigned
    // subtraction would wrap to a huge count.
    for (int i = 8; i <= static_cast<int>(lines.size()) - 4; ++i) {
        // Skips column 1, which holds the mark of an encrypted member, and takes the twelve
        // characters of an 8.3 name. An empty line within the range would make substr throw.
        std::string n = dos::lower(lines[static_cast<std::size_t>(i)].substr(1, 12));
        while (!n.empty() && n.back() == ' ')
            n.pop_back();
        names.push_back(n);
    }
    return names;
}

TEST_F(RarEndToEnd, TheListingCutGivesExactlyTheMemberNames) {
    // The third archive is only the first volume of a set, yet all five members must be listed
    // from it.
    for (const char* file : {"normal.rar", "solido.rar", "volumen.part1.rar"}) {
        const auto job = runDosLine(kRar + " l C:\\DOCS\\" + file + " > C:\\QUILLBOX\\archivos.lst");
        EXPECT_EQ(job.outcome, 0) << file << job.console;
        const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
        ASSERT_TRUE(lines);
        auto names = cutNames(*lines);
        // The listing follows the archive's own order, which may differ between the fixtures. The
        // names expected are bare: the member in SUB appears as nota.txt.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"ceros.bin", "leeme.txt", "nota.txt", "tabla.dat", "vacio.txt"}))
            << file;
    }
}

TEST_F(RarEndToEnd, ExtractEveryMemberByteForByte) {
    struct Case {
        std::string file, verb;
        bool paths;
    };
    // The verb e drops the stored directories and x keeps them; paths records which result to
    // expect. Lines with x also pass -y.
    const std::vector<Case> cases = {
        {"normal.rar", " e -v ", false},          {"solido.rar", " e -v ", false},
        {"guardado.rar", " x -v -y ", true},      {"solido.rar", " x -v -y ", true},
        {"volumen.part1.rar", " x -v -y ", true},
    };
    for (const Case& cs : cases) {
        // Starts each case without a target, so files of the case before can neither satisfy the
        // checks nor raise a question about overwriting.
        fs::remove_all(dest);
        const auto job = runDosLine(kRar + cs.verb + "C:\\DOCS\\" + cs.file + " " + " C:\\DESTINO\\");
        EXPECT_EQ(job.outcome, 0) << cs.file << cs.verb << job.console;
        std::vector<std::string> expected = kContents;
        // Index 2 is SUB/NOTA.TXT, which e writes as plain NOTA.TXT. The list is sorted again
        // afterwards because the shorter name belongs at another place.
        if (!cs.paths)
            expected[2] = "NOTA.TXT";
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesBelow(dest), expected) << cs.file << cs.verb;
        for (const std::string& name : kContents)
            EXPECT_EQ(qbtest::readFile(dest / (cs.paths ? name : fs::path(name).filename().string())),
                      content(name))
                << cs.file << " " << name;
        // Compares two truth values, so it fails both when x leaves out the directory and when e
        // creates it.
        EXPECT_TRUE(fs::is_directory(dest / "SUB") == cs.paths);
    }
}

// In code page 850 the byte 0xA5 is Ñ and 0xB5 is Á. The third member's plain name lacks the
// accents, so seeing them shows that the Unicode name was preferred.
TEST_F(RarEndToEnd, NamesADosProgramStoredComeOutInTheirRealLetters) {
    // A RAR 4 archive as a DOS program wrote it: names in code page 850 without a Unicode form.
    // And a member with a Unicode name (flag 0x0200), as Windows programs wrote them.
    qbtest::writeFile(docs / "dos.rar", rartest::Rar4Builder()
                                            .file("A\xA5O.TXT", "anio")
                                            .file("\xB5LAMO.TXT", "alamo")
                                            .member({"Nandu.txt", "nandu", false, "Ñandú.txt", 2})
                                            .bytes());
    ASSERT_EQ(runDosLine(kRar + " l C:\\DOCS\\dos.rar > C:\\QUILLBOX\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(lines);
    // Not sorted: the names must come in the order the builder stored them. The lower case is the
    // work of cutNames; the files extracted below keep the stored case.
    EXPECT_EQ(cutNames(*lines), (std::vector<std::string>{"año.txt", "álamo.txt", "ñandú.txt"}));
    const auto job = runDosLine(kRar + " e C:\\DOCS\\dos.rar C:\\DESTINO\\");
    EXPECT_EQ(job.outcome, 0) << job.console;
    EXPECT_EQ(qbtest::readFile(dest / "AÑO.TXT"), "anio");
    EXPECT_EQ(qbtest::readFile(dest / "ÁLAMO.TXT"), "alamo");
    EXPECT_EQ(qbtest::readFile(dest / "Ñandú.txt"), "nandu");
    // Another code page on request: 0xB5 is a box-drawing letter in 437, which no DOS name in the listing
    // can show, so the listing gives its alias.
    ASSERT_EQ(runDosLine(kRar + " l -cp437 C:\\DOCS\\dos.rar > C:\\QUILLBOX\\archivos.lst").outcome, 0);
    const auto in437 = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(in437);
    // Only the second name changes. The byte 0xA5 is Ñ in both code pages, and a Unicode name does
    // not depend on the code page at all.
    EXPECT_EQ(cutNames(*in437), (std::vector<std::string>{"año.txt", "_lamo~1.txt", "ñandú.txt"}));
}

TEST_F(RarEndToEnd, MarkedMembersComeFromTheListFile) {
    // As the extract window writes them: names as shown in lower case, padded to the name column.
    writeList({"tabla.dat   ", "nota.txt    "});
    // The list must match without regard to case, trailing blanks or directory: "nota.txt" padded
    // with blanks selects SUB/NOTA.TXT, which e then writes without its directory.
    const auto job = runDosLine(kRar + " e -v C:\\DOCS\\normal.rar C:\\DESTINO\\ @" + kList);
    EXPECT_EQ(job.outcome, 0) << job.console;
    EXPECT_EQ(filesBelow(dest), (std::vector<std::string>{"NOTA.TXT", "TABLA.DAT"}));
    EXPECT_EQ(qbtest::readFile(dest / "TABLA.DAT"), content("TABLA.DAT"));

    // Exclusions hold for extraction too.
    fs::remove_all(dest);
    // Two forms of exclusion act together in the next command: the list file removes LEEME.TXT,
    // SUB/NOTA.TXT and VACIO.TXT, and the glued pattern tabla.* removes TABLA.DAT, which leaves
    // CEROS.BIN alone.
    ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.exc", {"*.txt"}));
    const auto excluded =
        runDosLine(kRar + " x -v -y C:\\DOCS\\normal.rar -x@C:\\QUILLBOX\\files.exc -xtabla.* C:\\DESTINO\\");
    EXPECT_EQ(excluded.outcome, 0) << excluded.console;
    EXPECT_EQ(filesBelow(dest), std::vector<std::string>{"CEROS.BIN"});

    // A listed name that matches nothing is an error with its own message, not a successful
    // extraction of no files.
    writeList({"nada.txt"});
    const auto missing = runDosLine(kRar + " e -v C:\\DOCS\\normal.rar C:\\DESTINO\\ @" + kList);
    EXPECT_EQ(missing.outcome, 1);
    EXPECT_NE(missing.console.find("no member matches nada.txt"), std::string::npos) << missing.console;
}

TEST_F(RarEndToEnd, AnExistingFileIsReplacedOnlyWhenAllowed) {
    struct Case {
        std::string options, keys;
        bool replaced;
    };
    // The keys are what the user types at the question. In "xy" the x is no answer and the y after
    // it is taken; with no input at all the file is kept; with o+ no key is needed.
    const std::vector<Case> cases = {
        {" ", "n", false},
        {" ", "xy", true},
        {" ", "", false},
        {" o+ ", "", true},
    };
    for (const Case& cs : cases) {
        // Written anew in each round, because a round that replaces the file would otherwise leave
        // the next one starting from the archive's content.
        qbtest::writeFile(dest / "LEEME.TXT", "viejo");
        writeList({"leeme.txt"});
        JobOptions o;
        o.input = cs.keys;
        const auto job =
            runDosLine(kRar + " e -v C:\\DOCS\\normal.rar" + cs.options + "C:\\DESTINO\\ @" + kList, o);
        // Declining to overwrite is a normal end: the outcome is 0 whether the file was replaced
        // or kept.
        EXPECT_EQ(job.outcome, 0) << job.console;
        EXPECT_EQ(qbtest::readFile(dest / "LEEME.TXT"), cs.replaced ? content("LEEME.TXT") : "viejo")
            << cs.options << cs.keys;
        // The question is looked for only in the rows without o+, where it has to be asked even if
        // no key follows.
        if (cs.options == " ") {
            EXPECT_NE(job.console.find("LEEME.TXT exists. Overwrite it? [Y/N]"), std::string::npos)
                << job.console;
        }
    }
}

TEST_F(RarEndToEnd, PrintWritesTheMarkedMembersToItsOutput) {
    // The list names the two members in the reverse of their archive order, so the output shows
    // which of the two orders counts.
    writeList({"nota.txt    ", "leeme.txt   "});
    const auto job = runDosLine(kRar + " p C:\\DOCS\\normal.rar @" + kList + " > C:\\QUILLBOX\\salida.txt");
    EXPECT_EQ(job.outcome, 0) << job.console;
    // In archive order, byte for byte, nothing else in between.
    EXPECT_EQ(qbtest::readFile(c / "QUILLBOX" / "salida.txt"),
              content("LEEME.TXT") + content("SUB/NOTA.TXT"));
    const auto encrypted =
        runDosLine(kRar + " p C:\\DOCS\\clave.rar @" + kList + " > C:\\QUILLBOX\\salida.txt");
    // The redirection replaces the earlier salida.txt, so its being empty shows that neither
    // member data nor the error message went to the output that a caller reads as content.
    EXPECT_EQ(encrypted.outcome, 1);
    EXPECT_EQ(qbtest::readFile(c / "QUILLBOX" / "salida.txt"), "");
}

TEST_F(RarEndToEnd, TestReadsEverythingAndNamesEveryDamagedMember) {
    EXPECT_EQ(runDosLine(kRar + " t C:\\DOCS\\normal.rar").outcome, 0);
    EXPECT_EQ(runDosLine(kRar + " t C:\\DOCS\\volumen.part1.rar").outcome, 0);
    std::string damaged = qbtest::readFile(docs / "guardado.rar");
    // Changes one byte 300 past the start of the member's name, beyond the header and inside the
    // data. The XOR leaves the length alone, so the archive still parses and only the checksum
    // fails. The name has to occur in the file: npos plus 300 would wrap round to 299 and damage
    // another byte.
    damaged[damaged.find("TABLA.DAT") + 300] ^= 0x11;
    damaged[damaged.find("CEROS.BIN") + 300] ^= 0x11;
    qbtest::writeFile(docs / "danado.rar", damaged);
    const auto test = runDosLine(kRar + " t C:\\DOCS\\danado.rar");
    // One run has to report both damaged members and still reach the intact ones, so the first CRC
    // error must not end the test.
    EXPECT_EQ(test.outcome, 1);
    for (const char* name : {"TABLA.DAT: CRC error", "CEROS.BIN: CRC error", "LEEME.TXT ... OK"})
        EXPECT_NE(test.console.find(name), std::string::npos) << name << "\n" << test.console;

    // Extraction goes past them, writes every intact member and names both.
    const auto extract = runDosLine(kRar + " x -v -y C:\\DOCS\\danado.rar C:\\DESTINO\\");
    EXPECT_EQ(extract.outcome, 1);
    // The two damaged members leave no file at all, not even a partial one, while the three intact
    // ones are there.
    EXPECT_EQ(filesBelow(dest), (std::vector<std::string>{"LEEME.TXT", "SUB/NOTA.TXT", "VACIO.TXT"}));
    EXPECT_EQ(qbtest::readFile(dest / "SUB" / "NOTA.TXT"), content("SUB/NOTA.TXT"));
    EXPECT_NE(extract.console.find("TABLA.DAT: damaged"), std::string::npos) << extract.console;
    EXPECT_NE(extract.console.find("CEROS.BIN: damaged"), std::string::npos) << extract.console;

    // A truncated archive: what lies before the cut is extracted, the rest reported.
    const std::string whole = qbtest::readFile(docs / "normal.rar");
    qbtest::writeFile(docs / "cortado.rar", whole.substr(0, whole.size() / 2));
    // LEEME.TXT and the others were written by the extraction above; without this they would
    // satisfy the check on the truncated archive.
    fs::remove_all(dest);
    const auto cut = runDosLine(kRar + " x -v -y C:\\DOCS\\cortado.rar C:\\DESTINO\\");
    EXPECT_EQ(cut.outcome, 1);
    EXPECT_EQ(qbtest::readFile(dest / "LEEME.TXT"), content("LEEME.TXT"));
    // This member is not complete before the cut, and a member that cannot be read to its end must
    // leave no file.
    EXPECT_FALSE(fs::exists(dest / "TABLA.DAT"));
    // Cut inside its first headers, an archive holds nothing to read, and that is no success.
    for (std::size_t at : {20u, 60u}) {
        qbtest::writeFile(docs / "corto.rar", whole.substr(0, at));
        for (const char* verb : {" t ", " l "}) {
            const auto job = runDosLine(kRar + verb + "C:\\DOCS\\corto.rar");
            EXPECT_EQ(job.outcome, 1) << at << verb << job.console;
            EXPECT_EQ(job.console.find("All OK"), std::string::npos) << at << verb << job.console;
        }
    }
}

TEST_F(RarEndToEnd, EncryptedArchivesAndLaterVolumesAreRefusedClearlyAndNothingIsWritten) {
    struct Case {
        std::string line, text;
    };
    // The rows cover two kinds of encryption. With clave.rar only the data is encrypted, so it can
    // still be listed; with cabeceras_clave.rar the names are too, so even l fails. A password
    // given with -p changes the message but not the refusal.
    const std::vector<Case> cases = {
        {" e -v C:\\DOCS\\clave.rar  C:\\DESTINO\\", "encrypted RAR archives cannot be read on this system"},
        {" e -v C:\\DOCS\\clave.rar o+  -pclave C:\\DESTINO\\",
         "encrypted RAR archives cannot be read on this system (the password was not used)"},
        {" t C:\\DOCS\\clave.rar", "encrypted; encrypted RAR members cannot be read on this system"},
        {" l C:\\DOCS\\cabeceras_clave.rar",
         "keeps its names encrypted; encrypted RAR archives cannot be read"},
        {" x -v -y C:\\DOCS\\cabeceras_clave.rar  C:\\DESTINO\\", "keeps its names encrypted"},
        {" x -v -y C:\\DOCS\\volumen.part2.rar  C:\\DESTINO\\", "is not the first volume of its set"},
    };
    for (const Case& cs : cases) {
        const auto job = runDosLine(kRar + cs.line);
        EXPECT_EQ(job.outcome, 1) << cs.line;
        EXPECT_NE(job.console.find(cs.text), std::string::npos) << cs.line << "\n" << job.console;
        // The refusal has to come before the target directory is created, since nothing in this
        // test creates it beforehand.
        EXPECT_FALSE(fs::exists(dest)) << cs.line;
    }
    // The encrypted members are listed, marked in column 1.
    ASSERT_EQ(runDosLine(kRar + " l C:\\DOCS\\clave.rar > C:\\QUILLBOX\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    // Sixteen lines are eight of heading, five members and three of footing, the layout cutNames
    // counts on. The test of lines comes first, so a listing that could not be read is not
    // dereferenced.
    ASSERT_TRUE(lines && lines->size() == 16u);
    // Index 8 is the first member; its mark stands in the column that cutNames skips, so marked
    // names are cut like the others.
    EXPECT_EQ((*lines)[8].substr(0, 10), "*CEROS.BIN");
}

TEST_F(RarEndToEnd, NothingIsWrittenOutsideTheTarget) {
    // The link DESTINO\atajo leads to this directory, so writing the member atajo/dentro.txt by
    // following the link would put a file here.
    const fs::path outside = c / "FUERA";
    fs::create_directories(outside);
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "atajo");
    // Lies inside the temporary home, so a program that did use the absolute name would write
    // there and be noticed below, not somewhere else on the machine.
    const fs::path absolute = home.root() / "absoluto.txt";
    // Builds 500 nested directories: one "d" and 499 times "/d", 999 characters in all. Each
    // component is short; only the depth and the whole length are unusual.
    std::string deep = "d";
    for (int i = 1; i < 500; ++i)
        deep += "/d";
    qbtest::writeFile(docs / "hostil.rar", rartest::Rar5Builder()
                                               .file("../fuera.txt", "1")
                                               .file("SUB/../../fuera2.txt", "2")
                                               .file(absolute.string(), "3")
                                               .symlink("enlace", "../FUERA")
                                               .file("atajo/dentro.txt", "4")
                                               .file("bien.txt", "5")
                                               .file("rojo\x1B[31m/x.txt", "6")
                                               .file("mal\xFF\xFE/y.txt", "7")
                                               .file("..\\fuera3.txt", "8")
                                               .file("C:\\WINDOWS\\win.ini", "9")
                                               .file(deep + "/hondo.txt", "10")
                                               .fileWith("setuid.sh", "#!/bin/sh\n", 0104755, 0)
                                               .fileWith("grande.bin", "0123456789", 0100644, 1ULL << 40)
                                               .bytes());
    // The target is not emptied between the verbs, so files made by x are still there when e runs.
    for (const char* verb : {" x -v -y ", " e -v "}) {
        const auto job = runDosLine(kRar + verb + "C:\\DOCS\\hostil.rar  C:\\DESTINO\\");
        // Refused members make the command fail as a whole, although the acceptable ones are
        // extracted and checked below.
        EXPECT_EQ(job.outcome, 1) << verb;
        for (const char* text :
             {"../fuera.txt: path with \"..\" refused", "SUB/../../fuera2.txt: path with \"..\"",
              "enlace is a link; links are not extracted",
              "the name holds control characters or bytes that are not UTF-8; not extracted",
              "..\\fuera3.txt: path with \"..\" refused", "grande.bin: damaged"})
            EXPECT_NE(job.console.find(text), std::string::npos) << verb << text << "\n" << job.console;
        // Only x uses the stored directories and so meets the link; e works with the bare name
        // dentro.txt.
        if (std::string(verb) == " x -v -y ") {
            EXPECT_NE(job.console.find("atajo is a symbolic link; refused"), std::string::npos)
                << job.console;
        }
        EXPECT_EQ(qbtest::readFile(dest / "bien.txt"), "5") << verb;
        // A mode is masked to 0777; a size claim past the data is damage, and nothing of it is kept.
        EXPECT_EQ(fs::status(dest / "setuid.sh").permissions(), fs::perms(0755)) << verb;
        // The header claims 2 to the power 40 bytes for a member that carries 10.
        EXPECT_FALSE(fs::exists(dest / "grande.bin")) << verb;
        // The drive and the deep directories matter only where stored paths are used, so both are
        // checked for x alone.
        if (std::string(verb) == " x -v -y ") {
            EXPECT_NE(job.console.find("path with a drive refused"), std::string::npos) << job.console;
            EXPECT_EQ(qbtest::readFile(dest / deep / "hondo.txt"), "10");
        }
        // A root is stripped: the member lands inside the target.
        EXPECT_EQ(qbtest::readFile(std::string(verb) == " e -v " ? dest / "absoluto.txt"
                                                                 : dest / absolute.relative_path()),
                  "3")
            << verb;
        // Nothing is made under a name with control characters or bytes that are not UTF-8.
        for (const auto& e : fs::recursive_directory_iterator(dest, fs::directory_options::none))
            EXPECT_EQ(e.path().filename().string().find_first_of("\x1B\xFF"), std::string::npos) << e.path();
        // These are the places the stored paths would lead to: from DESTINO, "../fuera.txt" is
        // C:\fuera.txt, and "SUB/../../fuera2.txt" goes down one level and up two to reach
        // C:\fuera2.txt.
        EXPECT_FALSE(fs::exists(c / "fuera.txt"));
        EXPECT_FALSE(fs::exists(c / "fuera2.txt"));
        EXPECT_FALSE(fs::exists(absolute));
        EXPECT_FALSE(fs::exists(dest / "enlace"));
        // Checked for both verbs: nothing may have arrived through the link.
        EXPECT_TRUE(fs::is_empty(outside)) << verb;
    }
}

TEST_F(RarEndToEnd, WritingWithoutARarProgramFailsWithTheClearLineAndChangesNothing) {
    // The source of the add and move lines; it has to survive the move, which deletes sources only
    // after success.
    qbtest::writeFile(docs / "carta.txt", "carta");
    writeList({"C:\\DOCS\\carta.txt"});
    const std::string normal = qbtest::readFile(docs / "normal.rar");
    // Each command that writes is tried in turn, the conversion by RCVT.EXE included. SetUp leaves
    // PATH without the fake program, and the test relies on no real one being installed in the
    // system directories.
    for (const std::string& line :
         {kRar + " a C:\\DOCS\\nuevo.rar -s -m5 -ehs -va -v1457 @" + kList,
          kRar + " m C:\\DOCS\\nuevo.rar -s -m5 -ehs @" + kList, kRar + " d C:\\DOCS\\normal.rar @" + kList,
          kRar + " s C:\\DOCS\\normal.rar", kRar + " r C:\\DOCS\\normal.rar",
          kRcvt + " C:\\DOCS\\normal.rar"}) {
        const auto job = runDosLine(line);
        EXPECT_EQ(job.outcome, 1) << line;
        EXPECT_NE(job.console.find(rartool::noRarProgramText()), std::string::npos) << line << "\n"
                                                                                    << job.console;
        EXPECT_FALSE(fs::exists(docs / "nuevo.rar"));
        // The name under which the s command would have put its self-extracting copy.
        EXPECT_FALSE(fs::exists(docs / "normal.exe"));
        EXPECT_TRUE(fs::exists(docs / "carta.txt"));
        EXPECT_EQ(qbtest::readFile(docs / "normal.rar"), normal);
        // Failure has to leave no work directory beside the archives either.
        EXPECT_FALSE(hasDotEntries(docs));
    }
}

TEST_F(RarEndToEnd, AddIsHandedToTheRarProgramWithHostPaths) {
    // The program's result is a fixture, not a real archive of the letter, so the comparison below
    // proves that its output was put in place unchanged.
    fakeRar((kFixtures / "guardado.rar").string());
    qbtest::writeFile(docs / "ORIG" / "carta.txt", "carta");
    qbtest::writeFile(docs / "ORIG" / "viejo.zip", "zip");
    qbtest::writeFile(c / "QUILLBOX" / "comenta.txt", "comentario");
    // Both files are named for adding, but the exclusion list written next holds *.zip, so only
    // the letter may reach the program.
    writeList({"C:\\DOCS\\ORIG\\carta.txt", "C:\\DOCS\\ORIG\\viejo.zip"});
    ASSERT_TRUE(
        dos::writeTextLines(c / "QUILLBOX" / "files.exc", {"*.arj", "*.lzh", "*.vex", "*.zip", "*.rar"}));
    // Built-in switches, comment, password, volume size and exclusion list, as the compress window glues
    // them.
    const auto job = runDosLine(kRar +
                                " a C:\\DOCS\\nuevo.rar -s -m5 -ehs  -z C:\\QUILLBOX\\comenta.txt -pclave "
                                "-va    -x@C:\\QUILLBOX\\files.exc @" +
                                kList);
    EXPECT_EQ(job.outcome, 0) << job.console;
    const auto log = logLines();
    // The entries are checked by position, so a short log has to end the test before it is
    // indexed.
    ASSERT_GE(log.size(), 9u) << job.console;
    // The program runs at the root of drive C, which turns C:\DOCS\ORIG\carta.txt into the stored
    // name DOCS/ORIG/carta.txt.
    EXPECT_EQ(log[0], "cwd=" + c.string()) << "stored paths start below the drive";
    // Takes entries 1 to 5, the end being exclusive, and "--" must follow at once. So -ehs, -va
    // and the exclusion list are not passed on, -z becomes one word with a host path, and -y is
    // added.
    const std::vector<std::string> head(log.begin() + 1, log.begin() + 6);
    EXPECT_EQ(head,
              (std::vector<std::string>{"arg=a", "arg=-s", "arg=-m5",
                                        "arg=-z" + (c / "QUILLBOX" / "comenta.txt").string(), "arg=-y"}));
    EXPECT_EQ(log[6], "arg=--");
    // The program is pointed at a hidden work directory beside the final archive, under the final
    // file name. The middle of the path varies, so only its beginning and end are compared.
    EXPECT_TRUE(log[7].starts_with("arg=" + docs.string() + "/.nuevo.rar.")) << log[7];
    EXPECT_TRUE(log[7].ends_with("/nuevo.rar")) << log[7];
    EXPECT_EQ(log[8], "arg=DOCS/ORIG/carta.txt") << "the .zip is excluded";
    // The password reaches rar in its environment, which only the user can read, never in its arguments,
    // which every user of the machine sees in ps.
    EXPECT_EQ(log[9], "env=-pclave");
    for (const std::string& line : log)
        EXPECT_FALSE(line.starts_with("arg=") && line.find("clave") != std::string::npos) << line;
    // The archive has moved from the work directory to its final name, and the check after this
    // one shows that the directory is gone.
    EXPECT_EQ(qbtest::readFile(docs / "nuevo.rar"), qbtest::readFile(kFixtures / "guardado.rar"));
    EXPECT_FALSE(hasDotEntries(docs));

    // -ep1 stores names without their path: rar runs in the files' own directory.
    fs::remove(home.root() / "rar.log");
    ASSERT_EQ(runDosLine(kRar + " a C:\\DOCS\\nuevo.rar -s -m5 -ehs  -ep1  @" + kList).outcome, 0);
    const auto ep1 = logLines();
    EXPECT_EQ(ep1[0], "cwd=" + (docs / "ORIG").string());
    // Searched for anywhere in the log, since only the name without its directory matters here and
    // not its position.
    EXPECT_NE(std::find(ep1.begin(), ep1.end(), "arg=carta.txt"), ep1.end());
}

TEST_F(RarEndToEnd, AMoveDeletesItsSourcesOnlyAfterTheArchiveIsInPlace) {
    qbtest::writeFile(docs / "carta.txt", "carta");
    writeList({"C:\\DOCS\\carta.txt"});
    // The fake program writes an archive and then exits with 3, so this shows that the exit code
    // decides: the file it produced is thrown away and the source is kept.
    fakeRar((kFixtures / "guardado.rar").string(), 3);
    const auto failed = runDosLine(kRar + " m C:\\DOCS\\nuevo.rar -s -m5 -ehs @" + kList);
    EXPECT_EQ(failed.outcome, 1);
    EXPECT_NE(failed.console.find("the rar program failed (exit code 3)"), std::string::npos)
        << failed.console;
    EXPECT_TRUE(fs::exists(docs / "carta.txt"));
    EXPECT_FALSE(fs::exists(docs / "nuevo.rar"));
    EXPECT_FALSE(hasDotEntries(docs));

    // Replaces the script with one that succeeds. The log is not cleared, which the count at the
    // end of the test depends on.
    fakeRar((kFixtures / "guardado.rar").string());
    const auto moved = runDosLine(kRar + " m C:\\DOCS\\nuevo.rar -s -m5 -ehs @" + kList);
    EXPECT_EQ(moved.outcome, 0) << moved.console;
    EXPECT_FALSE(fs::exists(docs / "carta.txt"));
    EXPECT_TRUE(fs::exists(docs / "nuevo.rar"));
    const auto log = logLines();
    // One from the failed run and one from the good run.
    EXPECT_EQ(std::count(log.begin(), log.end(), "arg=a"), 2) << "a move is handed on as an add";
}

TEST_F(RarEndToEnd, DeleteSelfExtractingAndConvertAreHandedOn) {
    fakeRar((kFixtures / "guardado.rar").string());
    writeList({"nota.txt    "});
    const auto del = runDosLine(kRar + " d C:\\DOCS\\normal.rar @" + kList);
    EXPECT_EQ(del.outcome, 0) << del.console;
    auto log = logLines();
    // Entry 5 is the highest one read below.
    ASSERT_GE(log.size(), 6u);
    // Entry 4, the archive's path, is left out because it is not compared here.
    EXPECT_EQ((std::vector<std::string>(log.begin() + 1, log.begin() + 4)),
              (std::vector<std::string>{"arg=d", "arg=-y", "arg=--"}));
    // The listing shows only the bare name, so the padded "nota.txt" of the list file has to be
    // looked up in the archive before the program can be told what to delete.
    EXPECT_EQ(log[5], "arg=SUB/NOTA.TXT") << "the member's real path";
    EXPECT_EQ(qbtest::readFile(docs / "normal.rar"), qbtest::readFile(kFixtures / "guardado.rar"));

    const auto sfx = runDosLine(kRar + " s C:\\DOCS\\solido.rar");
    EXPECT_EQ(sfx.outcome, 0) << sfx.console;
    // The program writes its result with the ending .sfx; it has to arrive in DOCS as .exe, and
    // the original archive must stay as it was.
    EXPECT_EQ(qbtest::readFile(docs / "solido.exe"), qbtest::readFile(kFixtures / "guardado.rar"));
    EXPECT_EQ(qbtest::readFile(docs / "solido.rar"), qbtest::readFile(kFixtures / "solido.rar"));

    // Rcvt unpacks with the archiver in its own directory (RAR.EXE here) and packs the files again.
    fs::remove(home.root() / "rar.log");
    const auto conv = runDosLine(kRcvt + " C:\\DOCS\\volumen.part1.rar");
    ASSERT_EQ(conv.outcome, 0) << conv.console;
    log = logLines();
    ASSERT_FALSE(log.empty()) << conv.console;
    // The program is run inside the directory the members were unpacked to, so its file= lines
    // show what was there to be packed.
    EXPECT_TRUE(log[0].ends_with("/files")) << log[0];
    for (const char* f : {"file=./CEROS.BIN", "file=./SUB/NOTA.TXT", "file=./VACIO.TXT"})
        EXPECT_NE(std::find(log.begin(), log.end(), f), log.end()) << f;
    // A source that is already a .rar is replaced by the new archive under the same name; sources
    // of other formats are kept, as the next test shows.
    EXPECT_EQ(qbtest::readFile(docs / "volumen.part1.rar"), qbtest::readFile(kFixtures / "guardado.rar"));
    EXPECT_FALSE(hasDotEntries(docs));

    // A volume set is never handed on: only its first volume would reach the program.
    fs::remove(home.root() / "rar.log");
    // The conversion above overwrote this copy with a plain archive, so the first volume has to be
    // restored for the refusal to be tested.
    fs::copy_file(kFixtures / "volumen.part1.rar", docs / "volumen.part1.rar",
                  fs::copy_options::overwrite_existing);
    const auto vol = runDosLine(kRar + " d C:\\DOCS\\volumen.part1.rar @" + kList);
    EXPECT_EQ(vol.outcome, 1);
    EXPECT_NE(vol.console.find("volume sets cannot be changed"), std::string::npos) << vol.console;
    // The log was removed before the command, so its absence proves that the program was not
    // started.
    EXPECT_FALSE(fs::exists(home.root() / "rar.log"));
}

TEST_F(RarEndToEnd, RcvtUnpacksEachFormatWithTheArchiverItsConfigurationNames) {
    // Archives made by Debian's programs, unpacked by the stand-ins RCVT.CFG names, packed by the fake rar.
    const fs::path src = home.root() / "origen";
    // One file at the top and one in a directory, so each round shows that the directory survives
    // unpacking and packing.
    qbtest::writeFile(src / "A.TXT", "uno");
    qbtest::writeFile(src / "SUB" / "B.TXT", "dos");
    struct Case {
        std::string archive, hostProgram, make;
    };
    const std::vector<Case> cases = {
        {"X.ARJ", "qb-arj", "arj a -r -y -i X.ARJ A.TXT SUB/B.TXT"},
        {"X.ZIP", "pkunzip", "zip -q -r X.ZIP A.TXT SUB"},
        {"X.LZH", "qb-lha", "jlha a X.LZH A.TXT SUB/B.TXT"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.archive);
        // A missing program is a failure, not a silent skip, but the loop goes on so that the
        // other formats are still tried.
        if (!fs::exists(qbtest::binDir() / cs.hostProgram)) {
            ADD_FAILURE() << cs.hostProgram << " was not built";
            continue;
        }
        // Runs in the source directory so that the archive stores relative names; the tool's
        // output is dropped and its exit status judged below.
        const std::string make = "cd '" + src.string() + "' && " + cs.make + " > /dev/null 2>&1";
        // Both conditions are needed: the tool may fail, or may succeed and leave a file under
        // another name.
        if (std::system(make.c_str()) != 0 || !fs::exists(src / cs.archive)) {
            ADD_FAILURE() << "could not make " << cs.archive << " with: " << cs.make;
            continue;
        }
        // Moved and not copied, so the source directory holds only the two text files when the
        // next archive is made.
        fs::rename(src / cs.archive, docs / cs.archive);
        fakeRar((kFixtures / "guardado.rar").string());
        // Without this the file= lines of the format before would be counted again.
        fs::remove(home.root() / "rar.log");
        const auto job = runDosLine(kRcvt + " C:\\DOCS\\" + cs.archive);
        EXPECT_EQ(job.outcome, 0) << job.console;
        std::vector<std::string> files;
        // Lower case makes the comparison independent of how each unpacker writes its names; the
        // order comes from the sort in the fake program.
        for (const std::string& l : logLines())
            if (l.starts_with("file="))
                files.push_back(dos::lower(l));
        EXPECT_EQ(files, (std::vector<std::string>{"file=./a.txt", "file=./sub/b.txt"})) << job.console;
        EXPECT_TRUE(fs::exists(docs / "X.rar"));
        EXPECT_TRUE(fs::exists(docs / cs.archive)) << "the source is kept";
        // All three sources are called X, so the result of one round has to go before the next, or
        // it would already exist and prove nothing.
        fs::remove(docs / "X.rar");
        EXPECT_FALSE(hasDotEntries(docs));
    }
}

} // namespace
