// LHA.EXE seen by the desktop program: its own cutters read the " l " listing: member names for the
// delete, extract and print windows, and the list window's columns.
#include "dos_job.h"
#include "frontend/core/quillbox_state.h"
#include "frontend/jobs/member_names.h"
#include "frontend/maintenance/contents/list_window_format.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

namespace fs = std::filesystem;

TEST(LhaInDesktop, TheDesktopCuttersReadTheListing) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    const fs::path c = home.driveC();
    qbtest::writeFile(c / "DOCS" / "CARTA.TXT", std::string(1000, 'a'));
    qbtest::writeFile(c / "DOCS" / "informe anual.txt", "informe\r\n");
    qbtest::writeFile(c / "DOCS" / "notas.doc", "notas de la reunion\r\n");
    qbtest::JobOptions inDocs;
    inDocs.dosCwd = "C:\\DOCS";
    const std::string lha = "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE";
    ASSERT_EQ(qbtest::runDosLine(lha + " a C:\\DOCS\\docs.lzh -z2 C:\\DOCS\\*.*", inDocs).outcome, 0);
    ASSERT_EQ(qbtest::runDosLine(lha + " l C:\\DOCS\\docs.lzh > c:\\quillbox\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(lines);
    QStringList raw;
    for (const std::string& l : *lines)
        raw << QString::fromStdString(l);

    for (const qb::ListingOp op : {qb::ListingOp::Delete, qb::ListingOp::Extract, qb::ListingOp::Print}) {
        const auto range = qb::listingRange(qb::Archiver::Lha, op);
        ASSERT_TRUE(range);
        QStringList source = raw, names;
        qb::extractMemberNames(qb::Archiver::Lha, range->first, range->endOffset, source, names);
        for (QString& n : names)
            n = n.trimmed();
        EXPECT_EQ(names, (QStringList{"carta.txt", "inform~1.txt", "notas.doc"}));
    }

    // The list window: the name padded to 12, then original size, packed size, ratio and date/time.
    const QStringList shown = qb::listWindowLines(qb::Archiver::Lha, raw);
    ASSERT_EQ(shown.size(), 3);
    const QStringList fields = shown[0].simplified().split(u' ');
    ASSERT_GE(fields.size(), 6) << shown[0].toStdString();
    EXPECT_EQ(fields[0], "carta.txt");
    EXPECT_EQ(fields[1], "1000");
    EXPECT_LT(fields[2].toInt(), 100); // a run of one letter packs small
    EXPECT_TRUE(fields[3].endsWith(u'%'));
    EXPECT_EQ(fields[4].size(), 8); // dd-mm-yy
    EXPECT_EQ(fields[5].size(), 8); // hh:mm:ss
    EXPECT_EQ(shown[0].left(13), QStringLiteral(" carta.txt   "));
}

} // namespace
