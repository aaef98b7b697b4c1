// Command lines that name directories with blanks by their DOS aliases (C:\MISDOC~1 for "mis docs"), as
// a DOS program saw them: every stand-in reaches the real directories through C:\COMMAND.COM, archives
// their files under their real names and extracts them into another aliased directory byte for byte.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file())
            out[e.path().filename().string()] = qbtest::readFile(e.path());
    return out;
}

TEST(AliasPaths, EveryArchiverReachesDirectoriesWithBlanksThroughTheirAliases) {
    struct Case {
        std::string archiver;
        std::string add;     // the archive is C:\MISDOC~1\ARCHIVO.<ext>, the files C:\MISDOC~1\*.*
        std::string extract; // into C:\OTRODE~1\ (the directory "otro destino")
        std::string archive;
    };
    const std::string p = "C:\\QUILLBOX\\PROGRAMAS\\";
    const Case cases[] = {
        {"Lha", p + "LHA.EXE a C:\\MISDOC~1\\ARCHIVO.LZH C:\\MISDOC~1\\*.*",
         p + "LHA.EXE e C:\\MISDOC~1\\ARCHIVO.LZH C:\\OTRODE~1\\", "ARCHIVO.LZH"},
        {"Vex", p + "VEX.EXE a C:\\MISDOC~1\\ARCHIVO.VEX C:\\MISDOC~1\\*.*",
         p + "VEX.EXE e C:\\MISDOC~1\\ARCHIVO.VEX C:\\OTRODE~1\\", "ARCHIVO.VEX"},
        {"Arj", p + "ARJ.EXE a C:\\MISDOC~1\\ARCHIVO.ARJ C:\\MISDOC~1\\*.*",
         p + "ARJ.EXE e -y C:\\MISDOC~1\\ARCHIVO.ARJ C:\\OTRODE~1\\", "ARCHIVO.ARJ"},
        {"Pkzip", p + "PKZIP.EXE -a C:\\MISDOC~1\\ARCHIVO.ZIP C:\\MISDOC~1\\*.*",
         p + "PKUNZIP.EXE C:\\MISDOC~1\\ARCHIVO.ZIP C:\\OTRODE~1\\", "ARCHIVO.ZIP"},
    };
    for (const Case& c : cases) {
        qbtest::TempHome home;
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        const fs::path drive = home.driveC();
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        const fs::path docs = drive / "mis docs";
        const std::map<std::string, std::string> files = {
            {"Informe Anual del Año.txt", "informe del año\r\n"},
            {"carta.txt", "Querido amigo,\r\n"},
        };
        for (const auto& [name, bytes] : files)
            qbtest::writeFile(docs / name, bytes);
        fs::create_directories(drive / "otro destino");

        const auto added = qbtest::runDosLine(c.add);
        ASSERT_EQ(added.outcome, 0) << c.archiver << "\n" << added.console;
        ASSERT_TRUE(fs::exists(docs / c.archive)) << c.archiver << ": the archive is not in \"mis docs\"\n"
                                                  << added.console;
        const auto extracted = qbtest::runDosLine(c.extract);
        ASSERT_EQ(extracted.outcome, 0) << c.archiver << "\n" << extracted.console;
        EXPECT_EQ(filesIn(drive / "otro destino"), files) << c.archiver;
        EXPECT_FALSE(fs::exists(drive / "MIS.LZH") || fs::exists(drive / "mis") ||
                     fs::exists(drive / "MIS.ARJ"))
            << c.archiver;
    }
}

} // namespace
