// The one program look-up, shared by the batch interpreter and the task start: the DOS current
// directory first, then each directory of the search path; .COM, .EXE and .BAT for a name without
// extension; only regular files.
#include "platform/batch/program_lookup.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ProgramLookup, FindsProgramsAsTheInterpreterStartsThem) {
    qbtest::TempHome home;
    dos::World w = dos::World::open(home.prefix());
    qbtest::writeFile(home.driveC() / "QUILLBOX" / "PROGRAMAS" / "vex.exe", "x");
    qbtest::writeFile(home.driveC() / "DOS" / "TOOL.BAT", "x");
    qbtest::writeFile(home.driveC() / "DOS" / "TOOL.EXE", "x");
    qbtest::writeFile(home.driveC() / "WORK" / "TOOL.COM", "x");
    fs::create_directories(home.driveC() / "DOS" / "dir.exe");
    const std::string path = "C:\\DOS;;C:\\QUILLBOX\\PROGRAMAS\\;Q:\\NODRIVE";

    const auto vex = batch::findProgram(w, "VEX", path);
    ASSERT_TRUE(vex);
    EXPECT_EQ(vex->hostPath, home.driveC() / "QUILLBOX" / "PROGRAMAS" / "vex.exe");
    EXPECT_FALSE(vex->isBatch);
    const auto tool = batch::findProgram(w, "tool", path);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->hostPath, home.driveC() / "DOS" / "TOOL.EXE"); // .EXE before .BAT
    const auto bat = batch::findProgram(w, "tool.bat", path);
    ASSERT_TRUE(bat);
    EXPECT_TRUE(bat->isBatch);
    ASSERT_EQ(w.changeDir("C:\\WORK"), dos::Err::None);
    const auto here = batch::findProgram(w, "tool", path);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->hostPath, home.driveC() / "WORK" / "TOOL.COM"); // current directory first
    const auto full = batch::findProgram(w, "c:\\quillbox\\programas\\vex.exe", {});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->hostPath, vex->hostPath);
    EXPECT_FALSE(batch::findProgram(w, "dir", path));              // directories do not run
    EXPECT_FALSE(batch::findProgram(w, "nothing", path));          // nowhere on the path
    EXPECT_FALSE(batch::findProgram(w, "C:\\DOS\\VEX.EXE", path)); // a path is not searched for
    EXPECT_FALSE(batch::findProgram(w, "a|b", path));              // not a DOS name
    EXPECT_FALSE(batch::findProgram(w, "readme.txt", path));       // not a program extension
}

} // namespace
