// "Mantener estructura" writes " x -v -y " for Arj and Rar, and the overwrite switch (" -jo ", " o+ ")
// only when "Sobreescribir" is checked: the -y that answers every question must not overwrite a file the
// user chose to keep.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

TEST(KeepStructure, YesToEveryQuestionKeepsExistingFilesUnlessOverwriteIsChosen) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    const fs::path c = home.driveC();
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    qbtest::writeFile(c / "SRC" / "LEEME.TXT", "del archivo\r\n");
    ASSERT_EQ(
        std::system(
            ("cd '" + (c / "SRC").string() + "' && arj a -y -i ../DOCS.ARJ LEEME.TXT >/dev/null").c_str()),
        0);
    fs::copy_file(fs::path(QB_RAR_FIXTURES) / "normal.rar", c / "DOCS.RAR");

    const std::string p = "C:\\QUILLBOX\\PROGRAMAS\\";
    struct Case {
        std::string line;
        bool overwritten;
    };
    const Case cases[] = {
        {p + "ARJ.EXE x -v -y C:\\DOCS.ARJ C:\\DESTINO\\", false},
        {p + "ARJ.EXE x -v -y C:\\DOCS.ARJ -jo  C:\\DESTINO\\", true},
        {p + "RAR.EXE x -v -y C:\\DOCS.RAR C:\\DESTINO\\", false},
        {p + "RAR.EXE x -v -y C:\\DOCS.RAR o+  C:\\DESTINO\\", true},
    };
    for (const Case& k : cases) {
        fs::remove_all(c / "DESTINO");
        qbtest::writeFile(c / "DESTINO" / "LEEME.TXT", "mi copia");
        const auto r = qbtest::runDosLine(k.line);
        EXPECT_EQ(r.outcome, 0) << k.line << "\n" << r.console;
        const std::string now = qbtest::readFile(c / "DESTINO" / "LEEME.TXT");
        if (k.overwritten)
            EXPECT_TRUE(now != "mi copia" && !now.empty()) << k.line << "\n" << r.console;
        else
            EXPECT_EQ(now, "mi copia") << k.line << "\n" << r.console;
        // Nothing waited for a key: no question was asked.
        EXPECT_EQ(r.console.find("[Y/N]"), std::string::npos) << k.line << "\n" << r.console;
    }
}

} // namespace
