// "Buscar" on a fresh prefix finds the three programs of the Arj family and REARJ.CFG where the
// installation puts them.
#include "frontend/maintenance/search/program_search.h"
#include "platform/batch/install_programs.h"
#include "search_world.h"

#include <map>

namespace {

class ArjProgramSearch : public qbtest::SearchWorld {};

TEST_F(ArjProgramSearch, AFreshPrefixOffersArjArjsortRearjAndItsConfiguration) {
    batch::installPrograms(world, qbtest::binDir());
    qb::ProgramBoxes boxes{};
    qb::searchDisk(world, qb::programDriveRoot(state).toStdString(), boxes);
    const std::map<std::string, QString> expected = {
        {"Arj", QStringLiteral("c:\\quillbox\\programas\\arj.exe")},
        {"Arjsort", QStringLiteral("c:\\quillbox\\programas\\arjsort.com")},
        {"Rearj", QStringLiteral("c:\\quillbox\\programas\\rearj.exe")},
        {"Rearj cfg", QStringLiteral("c:\\quillbox\\programas\\rearj.cfg")},
    };
    std::map<std::string, QString> found;
    // boxes and setupBoxes() are read at the same index, so box i holds the path found for the
    // program whose settings key is setupBoxes()[i].settingsKey.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string key = qb::setupBoxes()[i].settingsKey;
        // Boxes of other programs are passed over, so whatever the search puts in them cannot fail
        // this test.
        if (expected.count(key)) {
            found[key] = boxes[i];
            EXPECT_TRUE(qb::programFileOk(world, boxes[i])) << key;
        }
    }
    // Comparing whole maps also catches a key that setupBoxes() lacks: it never gets into found,
    // so the sizes differ.
    EXPECT_EQ(found, expected);
}

} // namespace
