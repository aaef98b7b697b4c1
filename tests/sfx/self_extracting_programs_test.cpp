// Every archiver that makes self-extracting programs, run as the desktop program runs it: a user's own
// program of the archive's .exe name (a text, an ELF program, a zip archive, another self-extractor)
// survives and the command fails naming it; a self-extracting program an earlier run made is made anew.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Archiver {
    const char* name;
    std::string add;                  // makes C:\DOCS\docs.<ext> from C:\DOCS
    std::vector<std::string> makeExe; // each makes C:\DOCS\docs.exe from it (the first is used to remake)
};

const std::string kPrograms = "C:\\QUILLBOX\\PROGRAMAS\\";

TEST(SelfExtractingPrograms, AnExistingProgramOfTheSameNameIsNotReplaced) {
    const Archiver archivers[] = {
        {"Vex",
         kPrograms + "VEX.EXE a C:\\DOCS\\docs.vex /sec C:\\DOCS\\*.*",
         {kPrograms + "VEX.EXE c /exe C:\\DOCS\\docs.vex",
          kPrograms + "VEX.EXE a C:\\DOCS\\docs.vex /sec /exe C:\\DOCS\\*.*"}},
        {"Arj",
         kPrograms + "ARJ.EXE a C:\\DOCS\\docs.arj -jm -r C:\\DOCS\\*.*",
         {kPrograms + "ARJ.EXE y - je1 c:\\docs\\docs.arj"}},
        {"Lha",
         kPrograms + "LHA.EXE a C:\\DOCS\\docs.lzh -z2 @c:\\quillbox\\files.txt",
         {kPrograms + "LHA.EXE s C:\\DOCS\\docs.lzh"}},
        {"Pkzip",
         kPrograms + "PKZIP.EXE -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\*.*",
         {kPrograms + "ZIP2EXE.EXE C:\\DOCS\\docs.zip"}},
    };
    for (const Archiver& a : archivers) {
        SCOPED_TRACE(a.name);
        qbtest::TempHome home;
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        const fs::path docs = home.driveC() / "DOCS";
        qbtest::writeFile(docs / "carta.txt", "Querido amigo,\r\n");
        qbtest::writeFile(docs / "NOTA.TXT", "nota\r\n");
        qbtest::writeFile(home.driveC() / "QUILLBOX" / "files.txt",
                          "C:\\DOCS\\carta.txt\r\nC:\\DOCS\\NOTA.TXT\r\n");
        qbtest::JobOptions inDocs;
        inDocs.dosCwd = "C:\\DOCS";
        const auto add = qbtest::runDosLine(a.add, inDocs);
        ASSERT_EQ(add.outcome, 0) << add.console;

        const fs::path exe = docs / "docs.exe";
        // The user's file: a text, a real program (ELF), a zip archive, and a self-extracting program of
        // another kind (a program with a zip archive behind it).
        const std::string elf = qbtest::readFile("/bin/true");
        const std::string zip = qbtest::readFile("/usr/share/go-1.19/src/archive/zip/testdata/test.zip");
        for (const std::string& own : {std::string("a program of the user"), elf, zip, elf + zip}) {
            qbtest::writeFile(exe, own);
            for (const std::string& line : a.makeExe) {
                SCOPED_TRACE(line);
                const auto refused = qbtest::runDosLine(line, inDocs);
                EXPECT_EQ(refused.outcome, 1) << refused.console;
                EXPECT_NE(refused.console.find("left unchanged"), std::string::npos) << refused.console;
                EXPECT_EQ(qbtest::readFile(exe), own);
            }
        }
        fs::remove(exe);
        const auto made = qbtest::runDosLine(a.makeExe.front(), inDocs);
        ASSERT_EQ(made.outcome, 0) << made.console;
        ASSERT_TRUE(fs::exists(exe));
        const auto again = qbtest::runDosLine(a.makeExe.front(), inDocs);
        EXPECT_EQ(again.outcome, 0) << again.console;
        EXPECT_NE(qbtest::readFile(exe), "a program of the user");
    }
}

} // namespace
