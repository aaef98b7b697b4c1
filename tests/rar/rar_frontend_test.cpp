// RAR.EXE and RCVT.EXE meet the desktop program's own code: its listing cutter and list-window columns on
// the listing and its list files back into an extraction.
#include "dos_job.h"
#include "frontend/core/quillbox_state.h"
#include "frontend/jobs/member_names.h"
#include "frontend/maintenance/contents/list_window_format.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "rar_builders.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = QB_RAR_FIXTURES;
const std::string kRar = "C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE";

class RarFrontend : public ::testing::Test {
protected:
    // home must stay declared before c: members are initialised in declaration order, and c takes
    // its value from home.driveC().
    qbtest::TempHome home;
    fs::path c = home.driveC();
    void SetUp() override {
        // An empty string means the layout was made. A failed ASSERT in SetUp keeps the test body
        // from running, so no test starts on a half-built drive.
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        batch::installPrograms(dos::World::open(), qbtest::binDir());
        fs::create_directories(c / "DOCS");
        fs::copy_file(kFixtures / "normal.rar", c / "DOCS" / "normal.rar");
        // Two names are too long for 8.3 and one of those sits in a folder; the third is short but
        // not ASCII.
        qbtest::writeFile(c / "DOCS" / "largos.rar",
                          rartest::Rar5Builder()
                              .file("Informe anual 1994.txt", "noventa y cuatro")
                              .file("otra/Informe anual 1995.txt", "noventa y cinco")
                              .file("año.txt", "eñe")
                              .bytes());
    }
    // Runs the list command with its output redirected to a file, then reads that file back line
    // by line. The checks here are EXPECT, since ASSERT cannot be used in a function that returns
    // a value; an unreadable file gives an empty list, which the callers' size or content checks
    // then report.
    QStringList listing(const std::string& archive) {
        const auto job = qbtest::runDosLine(kRar + " l " + archive + " > C:\\QUILLBOX\\archivos.lst");
        EXPECT_EQ(job.outcome, 0) << job.console;
        const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
        QStringList raw;
        for (const std::string& l : lines.value_or(std::vector<std::string>{}))
            raw << QString::fromStdString(l);
        return raw;
    }
    // Cuts a copy of the listing, so a caller can pass the same raw lines again for another
    // operation.
    static QStringList cut(const QStringList& raw, qb::ListingOp op) {
        const auto range = qb::listingRange(qb::Archiver::Rar, op);
        EXPECT_TRUE(range);
        QStringList source = raw, names;
        qb::extractMemberNames(qb::Archiver::Rar, range->first, range->endOffset, source, names);
        return names;
    }
};

TEST_F(RarFrontend, TheDesktopProgramsCutGivesTheMemberNamesForEveryWindow) {
    const QStringList raw = listing("C:\\DOCS\\normal.rar");
    for (qb::ListingOp op : {qb::ListingOp::Delete, qb::ListingOp::Extract, qb::ListingOp::Print}) {
        QStringList names = cut(raw, op);
        for (QString& n : names)
            n = n.trimmed(); // the names are 12 characters wide, blanks included
        EXPECT_EQ(names, (QStringList{"leeme.txt", "tabla.dat", "ceros.bin", "vacio.txt", "nota.txt"}));
    }
    // The list window's columns: name, original, packed, ratio, date and time.
    const QStringList shown = qb::listWindowLines(qb::Archiver::Rar, raw);
    // Must be fatal, because the lines below index shown[1] and shown[2].
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown[1].startsWith("tabla.dat       "
                                    "  20000"
                                    "    "
                                    "  20000"
                                    "  "
                                    "100%"
                                    " "))
        << shown[1].toStdString();
    // The widths add up to 55. The prefix above pins the first 41 characters, so the last 14, date
    // and time, are checked by length only.
    EXPECT_EQ(shown[1].size(), 12 + 4 + 7 + 4 + 7 + 2 + 4 + 1 + 14);
    EXPECT_TRUE(shown[2].startsWith("ceros.bin       "
                                    "  30000"))
        << shown[2].toStdString();
}

TEST_F(RarFrontend, NamesCutFromTheListingExtractTheirMembersAliasesIncluded) {
    const QStringList names = cut(listing("C:\\DOCS\\largos.rar"), qb::ListingOp::Extract);
    ASSERT_EQ(names.size(), 3);
    // The alias is exactly 12 characters, so it fills the name column. names[1] is not compared
    // here; the extraction below proves it.
    EXPECT_EQ(names[0].trimmed(), "inform~1.txt");
    EXPECT_EQ(names[2].trimmed(), "año.txt");
    // The extract window writes the marked names as shown; the real names come out.
    std::vector<std::string> lines;
    // The names go in untrimmed, so the list file carries their padding blanks too.
    for (const QString& n : names)
        lines.push_back(n.toStdString());
    ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", lines));
    const auto job =
        qbtest::runDosLine(kRar + " e -v C:\\DOCS\\largos.rar C:\\DESTINO\\ @C:\\QUILLBOX\\files.txt");
    EXPECT_EQ(job.outcome, 0) << job.console;
    EXPECT_EQ(qbtest::readFile(c / "DESTINO" / "Informe anual 1994.txt"), "noventa y cuatro");
    // Stored as otra/Informe anual 1995.txt, but expected directly in DESTINO: the e command drops
    // the folder.
    EXPECT_EQ(qbtest::readFile(c / "DESTINO" / "Informe anual 1995.txt"), "noventa y cinco");
    EXPECT_EQ(qbtest::readFile(c / "DESTINO" / "año.txt"), "eñe");
}

} // namespace
