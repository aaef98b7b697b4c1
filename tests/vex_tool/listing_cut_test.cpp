// The desktop program's own listing cutter applied to the archiver's test listing.
#include "dos_job.h"
#include "frontend/jobs/member_names.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

// Runs the real archiver and hands its redirected output to the frontend's cutter, so a layout
// change on either side alone shows up here.
TEST(VexListingCut, TheDesktopProgramsCutOfTheTestListingGivesTheMemberNames) {
    qbtest::TempHome home;
    // An empty string means success; the programs are installed into this layout next.
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    const auto c = home.driveC();
    for (const char* name : {"carta.txt", "informe anual.txt", "notas.doc"})
        qbtest::writeFile(c / "DOCS" / name, std::string("texto de ") + name);
    const std::string vex = "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE";
    vextest::JobOptions inDocs;
    inDocs.dosCwd = "C:\\DOCS";
    ASSERT_EQ(vextest::runDosLine(vex + " a C:\\DOCS\\docs.vex /sec /p C:\\DOCS\\*.*", inDocs).outcome, 0);
    // The redirection target is read back below through its host path, QUILLBOX/archivos.lst.
    ASSERT_EQ(vextest::runDosLine(vex + " t C:\\DOCS\\docs.vex > c:\\quillbox\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(lines);
    QStringList raw;
    for (const std::string& l : *lines)
        raw << QString::fromStdString(l);

    auto cut = [&](qb::ListingOp op) {
        const auto range = qb::listingRange(qb::Archiver::Vex, op);
        EXPECT_TRUE(range);
        // Each operation starts from a fresh copy of the full listing, so one cut cannot affect
        // the next.
        QStringList source = raw, names;
        qb::extractMemberNames(qb::Archiver::Vex, range->first, range->endOffset, source, names);
        for (QString& n : names)
            n = n.trimmed(); // the names are 12 characters wide, blanks included
        return names;
    };
    // "informe anual.txt" has 17 characters, too many for the 12-character column, so its alias is
    // expected instead, in lower case.
    const QStringList all = {"carta.txt", "inform~1.txt", "notas.doc"};
    // Every window that reads the test listing offers every member, the first one included.
    EXPECT_EQ(cut(qb::ListingOp::Extract), all);
    EXPECT_EQ(cut(qb::ListingOp::Print), all);
    EXPECT_EQ(cut(qb::ListingOp::Delete), all);
}

} // namespace
