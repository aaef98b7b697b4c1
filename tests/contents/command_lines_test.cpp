// The command lines of the delete, list and print commands and the list window's columns, byte for byte.
#include "frontend/core/quillbox_state.h"
#include "frontend/maintenance/contents/contents_command_lines.h"
#include "frontend/maintenance/contents/list_window_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using qb::ContentsOp;

qb::QuillboxState stateWithPaths() {
    qb::QuillboxState s;
    qb::initGlobals(s, QStringLiteral("C:\\QUILLBOX"));
    s.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
    s.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
    s.pathVex = QStringLiteral("C:\\VEX\\VEX.EXE");
    s.pathPkzip = QStringLiteral("C:\\PK\\PKZIP.EXE");
    s.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
    s.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
    return s;
}

const QString kArchive = QStringLiteral("c:\\docs\\cartas.arc");

TEST(ContentsCommandLines, ListingCommandsPerCommandAndArchiver) {
    const qb::QuillboxState s = stateWithPaths();
    struct Case {
        ContentsOp op;
        const char* archiver;
        const char* expected; // nullptr: the command has no listing for that archiver
    };
    const Case cases[] = {
        {ContentsOp::Delete, "Arj", "C:\\ARJ\\ARJ.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Delete, "Lha", "C:\\LHA\\LHA.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Delete, "Vex", "C:\\VEX\\VEX.EXE t c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Delete, "Pkzip",
         "C:\\PK\\PKZIP.EXE -vb c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Delete, "Rar", "C:\\RAR\\RAR.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Delete, "Pkunzip", nullptr},
        {ContentsOp::List, "Arj", "C:\\ARJ\\ARJ.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::List, "Lha", "C:\\LHA\\LHA.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::List, "Vex", "C:\\VEX\\VEX.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::List, "Pkzip",
         "C:\\PK\\PKZIP.EXE -vb c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::List, "Rar", "C:\\RAR\\RAR.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::List, "Pkunzip", nullptr},
        {ContentsOp::Print, "Arj", "C:\\ARJ\\ARJ.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Print, "Lha", "C:\\LHA\\LHA.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Print, "Vex", "C:\\VEX\\VEX.EXE t c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        // Pkunzip writes the member names into the listing file itself: no redirection.
        {ContentsOp::Print, "Pkunzip",
         "C:\\PK\\PKUNZIP.EXE c:\\docs\\cartas.arc -@c:\\quillbox\\archivos.lst"},
        {ContentsOp::Print, "Rar", "C:\\RAR\\RAR.EXE l c:\\docs\\cartas.arc > c:\\quillbox\\archivos.lst"},
        {ContentsOp::Print, "Pkzip", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archiver) + " op " + std::to_string(static_cast<int>(c.op)));
        const auto line =
            qb::listingCommandLine(s, c.op, *qb::archiverByName(QString::fromLatin1(c.archiver)), kArchive);
        ASSERT_EQ(line.has_value(), c.expected != nullptr);
        if (line) {
            EXPECT_EQ(*line, QString::fromLatin1(c.expected));
        }
    }
}

TEST(ContentsCommandLines, DeleteCommandsIntroduceTheListWithBangForArjOnly) {
    const qb::QuillboxState s = stateWithPaths();
    const std::pair<const char*, const char*> cases[] = {
        {"Arj", "C:\\ARJ\\ARJ.EXE d c:\\docs\\cartas.arc !c:\\quillbox\\files.txt"},
        {"Lha", "C:\\LHA\\LHA.EXE d c:\\docs\\cartas.arc @c:\\quillbox\\files.txt"},
        {"Vex", "C:\\VEX\\VEX.EXE d c:\\docs\\cartas.arc @c:\\quillbox\\files.txt"},
        {"Pkzip", "C:\\PK\\PKZIP.EXE -d c:\\docs\\cartas.arc @c:\\quillbox\\files.txt"},
        {"Rar", "C:\\RAR\\RAR.EXE d c:\\docs\\cartas.arc @c:\\quillbox\\files.txt"},
        {"Pkunzip", nullptr},
        {"", nullptr},
    };
    for (const auto& [archiver, expected] : cases) {
        SCOPED_TRACE(archiver);
        const auto line =
            qb::deleteCommandLine(s, qb::archiverByName(QString::fromLatin1(archiver)), kArchive);
        ASSERT_EQ(line.has_value(), expected != nullptr);
        if (line) {
            EXPECT_EQ(*line, QString::fromLatin1(expected));
        }
    }
}

TEST(ContentsCommandLines, PrintCommandsIntoAFileAndToThePrinter) {
    const qb::QuillboxState s = stateWithPaths();
    const QString out = QStringLiteral("a:\\salida.txt");
    struct Case {
        const char* archiver;
        const char* toFile;
        const char* toPrinter;
    };
    const Case cases[] = {
        {"Arj", "C:\\ARJ\\ARJ.EXE p c:\\docs\\cartas.arc -v -!@ @c:\\quillbox\\files.txt > a:\\salida.txt",
         "C:\\ARJ\\ARJ.EXE p c:\\docs\\cartas.arc -v -!@ @c:\\quillbox\\files.txt > lpt1 "},
        {"Lha", "C:\\LHA\\LHA.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > a:\\salida.txt",
         "C:\\LHA\\LHA.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > lpt1 "},
        {"Vex", "C:\\VEX\\VEX.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > a:\\salida.txt",
         "C:\\VEX\\VEX.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > lpt1 "},
        // Pkunzip prints by itself: no redirection and no trailing blank.
        {"Pkunzip", "C:\\PK\\PKUNZIP.EXE -c c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > a:\\salida.txt",
         "C:\\PK\\PKUNZIP.EXE -pa c:\\docs\\cartas.arc @c:\\quillbox\\files.txt"},
        {"Rar", "C:\\RAR\\RAR.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > a:\\salida.txt",
         "C:\\RAR\\RAR.EXE p c:\\docs\\cartas.arc @c:\\quillbox\\files.txt > lpt1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        const auto name = qb::archiverByName(QString::fromLatin1(c.archiver));
        EXPECT_EQ(qb::printCommandLine(s, name, kArchive, true, out), QString::fromLatin1(c.toFile));
        EXPECT_EQ(qb::printCommandLine(s, name, kArchive, false, out), QString::fromLatin1(c.toPrinter));
    }
    // Pkzip lists zip archives but never prints them.
    EXPECT_FALSE(qb::printCommandLine(s, qb::Archiver::Pkzip, kArchive, false, out));
}

// --- The list window ---------------------------------------------------------------------------------

QString blanks(int n) {
    return QString(n, u' ');
}

TEST(ListWindowFormat, MemberLinesInTheColumnsOfEachArchiver) {
    // Member lines built on the columns each archiver prints (upper case where the archiver may print it).
    const QString arj =
        QStringLiteral("CARTA.TXT           1234        567 0.459 15-01-24 10:20:30 -rw-a--- B 1 EXTRA");
    const QString lha =
        QStringLiteral("  CARTA.TXT     1234      567  45.9% -lh5- 1A2B Jan 15 10:20 2024 GENERIC TAIL");
    const QString vex =
        QStringLiteral("CARTA.TXT               15-01-24 10:20:30       567  46%      1234 window 1A2B");
    const QString pkzip = QStringLiteral("   1234  Defl:N     567  54%  15-01-24   10:20 CARTA.TXT");
    const QString pkzipLong =
        QStringLiteral("  98765  Defl:X   43210  56%  15-01-24   10:21 INFORME_ANUAL_2024.TXT");
    const QString rar =
        QStringLiteral(" CARTA.TXT        1234      567   46%  15-01-24 10:20  4A3B2C1D m3b 2.9");
    struct Case {
        const char* archiver;
        QString raw;
        QString shown;
    };
    const Case cases[] = {
        {"Arj", arj, QStringLiteral("carta.txt           1234        567 0.459 15-01-24 10:20:3")},
        {"Arj", QStringLiteral("CORTO"), QStringLiteral("corto")}, // a short line gives what is there
        {"Lha", lha, QStringLiteral(" carta.txt     1234      567  45.9% -lh5- 1a2b jan 15 10:20")},
        {"Vex", vex,
         QStringLiteral("carta.txt") + blanks(13) + blanks(4) + QStringLiteral("    1234") + blanks(1) +
             QStringLiteral(" 46%") + blanks(2) + QStringLiteral("15-01-24")},
        {"Pkzip", pkzip,
         QStringLiteral("carta.txt   ") + blanks(4) + QStringLiteral("   1234") + blanks(4) +
             QStringLiteral("    567") + blanks(1) + QStringLiteral(" 54%") + blanks(2) +
             QStringLiteral("15-01-24   10:20")},
        // A name longer than 12 characters is shown whole and unpadded.
        {"Pkzip", pkzipLong,
         QStringLiteral("informe_anual_2024.txt") + blanks(4) + QStringLiteral("  98765") + blanks(4) +
             QStringLiteral("  43210") + blanks(1) + QStringLiteral(" 56%") + blanks(2) +
             QStringLiteral("15-01-24   10:21")},
        // A line that ends before the name column: a blank name, padded.
        {"Pkzip", QStringLiteral("   1234"),
         blanks(12) + blanks(4) + QStringLiteral("   1234") + blanks(4) + blanks(1) + blanks(2)},
        {"Rar", rar,
         QStringLiteral("carta.txt   ") + blanks(4) + QStringLiteral("   1234") + blanks(4) +
             QStringLiteral("    567") + blanks(2) + QStringLiteral(" 46%") + blanks(1) +
             QStringLiteral("15-01-24 10:20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archiver) + ": " + c.raw.toStdString());
        const auto shown = qb::listWindowLine(qb::archiverByName(QString::fromLatin1(c.archiver)), c.raw);
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, c.shown);
    }
    EXPECT_FALSE(qb::listWindowLine(qb::Archiver::Pkunzip, pkzip));
}

TEST(ListWindowFormat, OnlyTheMemberLinesBetweenHeaderAndTrailerAreShown) {
    // Listings whose line i reads "LINE<i>": the shown lines tell which items were taken.
    auto listing = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QStringLiteral("LINE%1").arg(i);
        return l;
    };
    auto taken = [](const QStringList& shown) {
        QStringList t;
        for (const QString& s : shown)
            t << s.trimmed();
        return t;
    };
    // Arj: 8 header lines, 2 trailer lines (first 8, k 3).
    EXPECT_EQ(taken(qb::listWindowLines(qb::Archiver::Arj, listing(12))),
              (QStringList{QStringLiteral("line8"), QStringLiteral("line9")}));
    // Vex's contents listing: 7 header lines, 2 trailer lines.
    EXPECT_EQ(taken(qb::listWindowLines(qb::Archiver::Vex, listing(10))),
              (QStringList{QStringLiteral("line7")}));
    // Fewer lines than header and trailer: nothing, and no crash; one line more shows one member.
    for (const char* a : {"Arj", "Lha", "Vex", "Pkzip", "Rar"}) {
        const auto r = qb::listWindowRange(qb::archiverByName(QString::fromLatin1(a)));
        ASSERT_TRUE(r) << a;
        for (int n = 0; n < r->first + r->endOffset; ++n)
            EXPECT_TRUE(qb::listWindowLines(qb::archiverByName(QString::fromLatin1(a)), listing(n)).isEmpty())
                << a << n;
        EXPECT_EQ(
            qb::listWindowLines(qb::archiverByName(QString::fromLatin1(a)), listing(r->first + r->endOffset))
                .size(),
            1)
            << a;
    }
    EXPECT_TRUE(qb::listWindowLines(std::nullopt, listing(30)).isEmpty());
}

TEST(ListWindowFormat, RangesAndHeadings) {
    const std::pair<const char*, std::pair<int, int>> ranges[] = {
        {"Arj", {8, 3}}, {"Lha", {5, 3}}, {"Vex", {7, 3}}, {"Pkzip", {14, 3}}, {"Rar", {8, 4}}};
    for (const auto& [a, r] : ranges) {
        const auto got = qb::listWindowRange(qb::archiverByName(QString::fromLatin1(a)));
        ASSERT_TRUE(got) << a;
        EXPECT_EQ(std::make_pair(got->first, got->endOffset), r) << a;
    }
    EXPECT_FALSE(qb::listWindowRange(qb::Archiver::Pkunzip));
    EXPECT_EQ(qb::listWindowHeadings(), (QStringList{QStringLiteral("Nombre del archivo  "),
                                                     QStringLiteral("Original"), QStringLiteral("Comprimido"),
                                                     QStringLiteral("Radio"), QStringLiteral("Fecha/Hora")}));
}

} // namespace
