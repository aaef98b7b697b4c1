// The desktop program's own listing cutter applied to ARJ.EXE's " l " listing, and the print command
// with the names it cut.
#include "dos_job.h"
#include "frontend/jobs/member_names.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(ArjListingCut, TheDesktopProgramsCutGivesTheMemberNamesForEveryWindow) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    const auto c = home.driveC();
    for (const char* name : {"carta.txt", "informe anual.txt", "notas.doc"})
        qbtest::writeFile(c / "DOCS" / name, std::string("texto de ") + name + "\r\n");
    const std::string arj = "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE";
    ASSERT_EQ(qbtest::runDosLine(arj + " a C:\\DOCS\\docs.arj -jm -js -va  C:\\DOCS\\*.*").outcome, 0);
    ASSERT_EQ(qbtest::runDosLine(arj + " l C:\\DOCS\\docs.arj > c:\\quillbox\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(lines);
    QStringList raw;
    for (const std::string& l : *lines)
        raw << QString::fromStdString(l);

    auto cut = [&](qb::ListingOp op) {
        const auto range = qb::listingRange(qb::Archiver::Arj, op);
        EXPECT_TRUE(range);
        QStringList source = raw, names;
        qb::extractMemberNames(qb::Archiver::Arj, range->first, range->endOffset, source, names);
        return names;
    };
    // Names 12 characters wide, blanks included, as the list file of the next command gets them.
    const QStringList all = {"carta.txt   ", "inform~1.txt", "notas.doc   "};
    EXPECT_EQ(cut(qb::ListingOp::Extract), all);
    EXPECT_EQ(cut(qb::ListingOp::Print), all);
    EXPECT_EQ(cut(qb::ListingOp::Delete), all);

    // The print window's command with two of those names: the members' bytes on standard output.
    ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", {"inform~1.txt", "notas.doc   "}));
    const auto p =
        qbtest::runDosLine(arj + " p C:\\DOCS\\docs.arj -v -!@ @c:\\quillbox\\files.txt > C:\\OUT.PRN");
    ASSERT_EQ(p.outcome, 0) << p.console;
    const std::string printed = qbtest::readFile(c / "OUT.PRN");
    EXPECT_NE(printed.find("texto de informe anual.txt\r\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("texto de notas.doc\r\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("texto de carta.txt"), std::string::npos) << printed;
}

} // namespace
