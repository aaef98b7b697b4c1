// Member names with control characters and ANSI sequences, from archives other programs made, shown by
// the stand-ins through C:\COMMAND.COM: every line that names them shows "?" where the control
// characters were, and no escape byte reaches the DOS box.
#include "dos_job.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

std::string shq(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int host(const std::string& command) {
    return std::system(command.c_str());
}

TEST(ConsoleNames, ControlCharactersOfMemberNamesNeverReachTheDosBox) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    const fs::path c = home.driveC();
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    // The files, as a host program stores them: ESC [ 2 J clears a terminal, BEL rings, ESC ] sets its title.
    const fs::path src = home.root() / "src";
    const std::string hostile = "rojo\x1b[2Jfin\x07.txt";
    qbtest::writeFile(src / hostile, "contenido\r\n");
    qbtest::writeFile(src / "plano.txt", "plano\r\n");
    fs::create_directories(c / "ARC");
    ASSERT_EQ(host("cd " + shq(src.string()) + " && arj a -y -i " +
                   shq((c / "ARC" / "nombres.arj").string()) + " " + shq(hostile) + " plano.txt >/dev/null"),
              0);
    ASSERT_EQ(host("cd " + shq(src.string()) + " && zip -q " + shq((c / "ARC" / "nombres.zip").string()) +
                   " " + shq(hostile) + " plano.txt"),
              0);
    // LHA.EXE at a host shell stores host names as they are.
    ASSERT_EQ(host("cd " + shq(src.string()) + " && env -u QUILLBOX_IN_DOS " +
                   shq((qbtest::binDir() / "qb-lha").string()) + " a " +
                   shq((c / "ARC" / "nombres.lzh").string()) + " " + shq(hostile) + " plano.txt >/dev/null"),
              0);

    const std::string p = "C:\\QUILLBOX\\PROGRAMAS\\";
    const std::vector<std::string> lines = {
        p + "ARJ.EXE t C:\\ARC\\nombres.arj",      p + "ARJ.EXE x -y C:\\ARC\\nombres.arj C:\\OUT\\ARJ\\",
        p + "PKUNZIP.EXE -t C:\\ARC\\nombres.zip", p + "PKUNZIP.EXE -d C:\\ARC\\nombres.zip C:\\OUT\\ZIP\\",
        p + "LHA.EXE t C:\\ARC\\nombres.lzh",      p + "LHA.EXE x C:\\ARC\\nombres.lzh C:\\OUT\\LHA\\",
    };
    for (const std::string& line : lines) {
        const auto r = qbtest::runDosLine(line);
        EXPECT_EQ(r.console.find_first_of("\x1b\x07"), std::string::npos) << line << "\n" << r.console;
        EXPECT_NE(r.console.find("rojo?[2Jfin?"), std::string::npos) << line << "\n" << r.console;
    }
}

} // namespace
