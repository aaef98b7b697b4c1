// "Buscar" on a fresh prefix finds the four zip programs where the installation puts them.
#include "frontend/maintenance/search/program_search.h"
#include "platform/batch/install_programs.h"
#include "search_world.h"

#include <map>

namespace {

// Adds nothing to the base, which supplies world and state; it only gives the suite its own name.
class ZipProgramSearch : public qbtest::SearchWorld {};

TEST_F(ZipProgramSearch, AFreshPrefixOffersPkzipPkunzipPkzipfixAndZip2exe) {
    batch::installPrograms(world, qbtest::binDir());
    qb::ProgramBoxes boxes{};
    qb::searchDisk(world, qb::programDriveRoot(state).toStdString(), boxes);
    const std::map<std::string, QString> expected = {
        {"Pkzip", QStringLiteral("c:\\quillbox\\programas\\pkzip.exe")},
        {"Pkunzip", QStringLiteral("c:\\quillbox\\programas\\pkunzip.exe")},
        {"Pkzipfix", QStringLiteral("c:\\quillbox\\programas\\pkzipfix.exe")},
        {"Zip2exe", QStringLiteral("c:\\quillbox\\programas\\zip2exe.exe")},
    };
    std::map<std::string, QString> found;
    // boxes and setupBoxes() run in parallel, so index i ties a found path to its settings key.
    // Boxes for other programs are passed over, and whatever the search put there cannot fail the
    // test.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string key = qb::setupBoxes()[i].settingsKey;
        if (expected.count(key)) {
            found[key] = boxes[i];
            EXPECT_TRUE(qb::programFileOk(world, boxes[i])) << key;
        }
    }
    // A program that was not found fails here, since its path differs from the expected one or its
    // key is absent.
    EXPECT_EQ(found, expected);
}

} // namespace
