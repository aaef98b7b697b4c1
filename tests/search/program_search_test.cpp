// The check of typed program paths, and the search on a fresh prefix with the installed stand-ins.
#include "frontend/maintenance/search/program_search.h"
#include "platform/batch/install_programs.h"
#include "search_world.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

class ProgramFile : public qbtest::SearchWorld {};

TEST_F(ProgramFile, OnlyAnExistingFileWithContentPasses) {
    file("progs/arj.exe");
    file("progs/vacio.exe", "");
    dir("progs/dir.exe");
    world.drives().set('E', home.root() / "no-such-drive"); // mapped but not ready
    const struct {
        const char* path;
        bool ok;
    } cases[] = {
        {"c:\\progs\\arj.exe", true},
        {"C:\\PROGS\\ARJ.EXE", true}, // DOS names compare without regard to
                                      // case
        {"c:\\progs\\vacio.exe", false},
        {"c:\\progs\\dir.exe", false},
        {"c:\\progs\\falta.exe", false},
        {"c:\\falta\\arj.exe", false},
        {"c:\\progs\\a*.exe", false},
        {"c:\\progs\\nul", false},
        {"e:\\arj.exe", false},
        {"q:\\arj.exe", false},
        {" ", false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(qb::programFileOk(world, QString::fromLatin1(t.path)), t.ok) << t.path;
}

TEST_F(ProgramFile, TheFirstBadBoxInDialogOrderIsReportedAndEmptyBoxesPass) {
    file("progs/arj.exe");
    qb::ProgramBoxes boxes{};
    boxes[0] = QStringLiteral("c:\\progs\\arj.exe");
    EXPECT_EQ(qb::firstBadBox(world, boxes), -1);
    boxes[12] = QStringLiteral("c:\\progs\\rcvt.cfg");
    boxes[3] = QStringLiteral("c:\\progs\\rearj.cfg");
    EXPECT_EQ(qb::firstBadBox(world, boxes), 3);
}

TEST(SearchGroups, EverySearchedFileNameFallsInAGroup) {
    for (std::size_t i = 0; i < qb::kSetupBoxCount; ++i) {
        const char* name = qb::setupBoxEntry(i).fileName;
        const auto& groups = qb::searchPatterns();
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [name](const char* g) {
            return dos::wildcardMatch(g, name);
        })) << name;
    }
}

TEST_F(ProgramFile, TheSearchOnAFreshPrefixFindsTheInstalledStandIns) {
    const auto installed = batch::installPrograms(world, qbtest::binDir());
    ASSERT_NE(std::find(installed.begin(), installed.end(), std::string("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE")),
              installed.end());
    qb::ProgramBoxes boxes{};
    qb::searchDisk(world, qb::programDriveRoot(state).toStdString(), boxes);
    EXPECT_EQ(boxes[5], QStringLiteral("c:\\quillbox\\programas\\vex.exe"));
    EXPECT_TRUE(qb::programFileOk(world, boxes[5]));
    // Every box whose file the installation put there names it; the others stay empty (which stand-ins
    // a build has depends on what it built).
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QString file = QString::fromLatin1(qb::setupBoxEntry(i).fileName);
        const std::string dosName = "C:\\QUILLBOX\\PROGRAMAS\\" + file.toUpper().toStdString();
        const bool there = std::find(installed.begin(), installed.end(), dosName) != installed.end();
        EXPECT_EQ(boxes[i], there ? QStringLiteral("c:\\quillbox\\programas\\") + file : QString())
            << qb::setupBoxes()[i].label;
    }
}

} // namespace
