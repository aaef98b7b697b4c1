// The check of typed program paths, and the search on a fresh prefix with the installed stand-ins.
#include "frontend/maintenance/search/program_search.h"
#include "platform/batch/install_programs.h"
#include "search_world.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

class ProgramFile : public qbtest::SearchWorld {};

// Each refused row fails for its own reason: no content, a directory, a missing file or directory,
// a wildcard, a device name, a drive without its directory, an unmapped drive, a blank.
TEST_F(ProgramFile, OnlyAnExistingFileWithContentPasses) {
    file("progs/arj.exe");
    file("progs/vacio.exe", "");
    dir("progs/dir.exe");
    // E: is mapped to a host directory that does not exist, while Q: in the table is not mapped
    // here. Both must give false.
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
    // Box 12 is filled before box 3 and neither file exists, so the answer 3 comes from the order
    // of the boxes and not from the order of filling. Box 0 passes because its file exists, and
    // the empty boxes between are skipped.
    boxes[12] = QStringLiteral("c:\\progs\\rcvt.cfg");
    boxes[3] = QStringLiteral("c:\\progs\\rearj.cfg");
    EXPECT_EQ(qb::firstBadBox(world, boxes), 3);
}

// A file name that matches no pattern would belong to no search group, so a box added with a new
// kind of name fails here, with that name in the message.
TEST(SearchGroups, EverySearchedFileNameFallsInAGroup) {
    for (std::size_t i = 0; i < qb::kSetupBoxCount; ++i) {
        const char* name = qb::setupBoxEntry(i).fileName;
        const auto& groups = qb::searchPatterns();
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [name](const char* g) {
            return dos::wildcardMatch(g, name);
        })) << name;
    }
}

// "Buscar" on a fresh prefix fills every box with the program or configuration file the installation put
// into C:\QUILLBOX\PROGRAMAS, and each one passes the check of typed paths.
TEST_F(ProgramFile, TheSearchOnAFreshPrefixFindsEveryInstalledStandIn) {
    // Keyed by the settings key of a box, so the order of the boxes does not matter.
    const std::map<std::string, std::string> expected = {
        {"Arj", "arj.exe"},         {"Arjsort", "arjsort.com"}, {"Rearj", "rearj.exe"},
        {"Rearj cfg", "rearj.cfg"}, {"Lha", "lha.exe"},         {"Vex", "vex.exe"},
        {"Pkzip", "pkzip.exe"},     {"Pkunzip", "pkunzip.exe"}, {"Pkzipfix", "pkzipfix.exe"},
        {"Zip2exe", "zip2exe.exe"}, {"Rar", "rar.exe"},         {"Rcvt", "rcvt.exe"},
        {"Rcvt cfg", "rcvt.cfg"},
    };
    const auto installed = batch::installPrograms(world, qbtest::binDir());
    qb::ProgramBoxes boxes{};
    // The start directory comes from the state that SetUp initialised with C:\QUILLBOX.
    qb::searchDisk(world, qb::programDriveRoot(state).toStdString(), boxes);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string key = qb::setupBoxes()[i].settingsKey;
        SCOPED_TRACE(key);
        const auto row = expected.find(key);
        ASSERT_NE(row, expected.end()) << "a box the table does not know";
        seen.insert(key);
        // The installer reports names in capitals and the search gives small letters: for "Rearj
        // cfg" these are C:\QUILLBOX\PROGRAMAS\REARJ.CFG and c:\quillbox\programas\rearj.cfg.
        const std::string dosName =
            "C:\\QUILLBOX\\PROGRAMAS\\" + QString::fromStdString(row->second).toUpper().toStdString();
        EXPECT_NE(std::find(installed.begin(), installed.end(), dosName), installed.end());
        EXPECT_EQ(boxes[i].toStdString(), "c:\\quillbox\\programas\\" + row->second);
        EXPECT_TRUE(qb::programFileOk(world, boxes[i]));
    }
    // The loop has shown that each key seen is in the table, and the set drops duplicates. Equal
    // sizes therefore mean that no row of the table was left without a box.
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace
