// The desktop program's own cutters on PKZIP's " -vb " listing: the delete window's member names and the
// list window's columns, then the delete command with the names exactly as cut.
#include "dos_job.h"
#include "frontend/jobs/member_names.h"
#include "frontend/maintenance/contents/list_window_format.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(ZipListingCut, DeleteAndListWindowsReadTheRightFields) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    const auto c = home.driveC();
    std::string numbers;
    for (int i = 0; i < 2000; ++i)
        numbers += "linea " + std::to_string(i) + "\r\n";
    qbtest::writeFile(c / "DOCS" / "carta.txt", "Querido amigo\r\n");
    qbtest::writeFile(c / "DOCS" / "informe anual.txt", numbers);
    qbtest::writeFile(c / "DOCS" / "NOTAS.DOC", "notas\r\n");
    const std::string pkzip = "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE";
    ASSERT_EQ(qbtest::runDosLine(pkzip + " -a C:\\DOCS\\docs.zip -ex C:\\DOCS\\*.*").outcome, 0);
    ASSERT_EQ(qbtest::runDosLine(pkzip + " -vb C:\\DOCS\\docs.zip > c:\\quillbox\\archivos.lst").outcome, 0);
    const auto lines = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(lines);
    QStringList raw;
    for (const std::string& l : *lines)
        raw << QString::fromStdString(l);

    const auto range = qb::listingRange(qb::Archiver::Pkzip, qb::ListingOp::Delete);
    ASSERT_TRUE(range);
    QStringList source = raw, names;
    qb::extractMemberNames(qb::Archiver::Pkzip, range->first, range->endOffset, source, names);
    // Members in the order the directory listing gave them (sorted by name).
    EXPECT_EQ(names, (QStringList{"notas.doc", "carta.txt", "inform~1.txt"}));

    // The list window: name, original size, packed size, ratio, date and time, each from its columns.
    const QStringList shown = qb::listWindowLines(qb::Archiver::Pkzip, raw);
    ASSERT_EQ(shown.size(), 3);
    const QString informe = shown[2];
    EXPECT_TRUE(informe.startsWith("inform~1.txt    ")) << informe.toStdString();
    const QStringList fields = informe.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(fields.size(), 6) << informe.toStdString();
    EXPECT_EQ(fields[1].toULongLong(), numbers.size());
    EXPECT_GT(fields[2].toULongLong(), 0u);
    EXPECT_LT(fields[2].toULongLong(), numbers.size() / 2);
    EXPECT_TRUE(fields[3].endsWith('%')) << fields[3].toStdString();
    EXPECT_GE(fields[3].chopped(1).toInt(), 50);
    EXPECT_EQ(fields[4].size(), 10) << "dd-mm-yyyy";
    EXPECT_EQ(fields[5].size(), 5) << "hh:mm";

    // The delete window writes the names as cut, 12 characters wide with the trailing blanks.
    QStringList padded;
    for (const QString& n : {names[0], names[2]})
        padded << n.leftJustified(12, ' ');
    std::vector<std::string> listLines;
    for (const QString& p : padded)
        listLines.push_back(p.toStdString());
    ASSERT_TRUE(dos::writeTextLines(c / "QUILLBOX" / "files.txt", listLines));
    const auto del = qbtest::runDosLine(pkzip + " -d C:\\DOCS\\docs.zip @c:\\quillbox\\files.txt");
    ASSERT_EQ(del.outcome, 0) << del.console;
    ASSERT_EQ(qbtest::runDosLine(pkzip + " -vb C:\\DOCS\\docs.zip > c:\\quillbox\\archivos.lst").outcome, 0);
    const auto after = dos::readTextLines(c / "QUILLBOX" / "archivos.lst");
    ASSERT_TRUE(after);
    QStringList raw2, left;
    for (const std::string& l : *after)
        raw2 << QString::fromStdString(l);
    qb::extractMemberNames(qb::Archiver::Pkzip, range->first, range->endOffset, raw2, left);
    EXPECT_EQ(left, QStringList{"carta.txt"});
}

} // namespace
