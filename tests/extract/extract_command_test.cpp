// The command lines of the extract action and window, and the member names cut from the listings,
// checked byte for byte.
#include "frontend/archive_ops/extract/extract_command.h"
#include "frontend/archive_ops/extract/extract_messages.h"
#include "frontend/jobs/member_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qb::Archiver;

// Inputs shared by the window cases below. The archive keeps its .arj ending for Lha, Vex, Pkunzip
// and Rar too: the row picked by archiver decides the pieces, not the extension of the name.
const QString kArchive = QStringLiteral("C:\\DOCS\\cartas.arj");
const QString kTarget = QStringLiteral("C:\\DESTINO\\");
// Handed to the builder in every case, but it reaches the command, as "@" plus this path at the
// very end, only when members were marked.
const QString kList = QStringLiteral("c:\\quillbox\\files.txt");

// The switch has no default, so a compiler that checks enum switches can point out an archiver
// added later without a path here.
const char* programOf(Archiver a) {
    switch (a) {
    case Archiver::Arj:
        return "C:\\ARJ\\ARJ.EXE";
    case Archiver::Lha:
        return "C:\\LHA\\LHA.EXE";
    case Archiver::Vex:
        return "C:\\VEX\\VEX.EXE";
    case Archiver::Pkunzip:
        return "C:\\PK\\PKUNZIP.EXE";
    case Archiver::Rar:
        return "C:\\RAR\\RAR.EXE";
    case Archiver::Pkzip:
        break;
    }
    // Pkzip lands here: it has no extract row, so no case below asks for its program.
    return "";
}

// Four rows build program, listing verb, archive and a redirection into the list file. Pkunzip has
// neither verb nor redirection: it gets the list file as a "-@" argument and writes the names
// itself.
TEST(ExtractListing, CommandOfEachDecompressor) {
    const QString lst = QStringLiteral("c:\\quillbox\\archivos.lst");
    const QString a = QStringLiteral("C:\\DOCS\\x");
    struct Case {
        Archiver archiver;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {Archiver::Arj, "C:\\ARJ\\ARJ.EXE l C:\\DOCS\\x > c:\\quillbox\\archivos.lst"},
        {Archiver::Lha, "C:\\LHA\\LHA.EXE l C:\\DOCS\\x > c:\\quillbox\\archivos.lst"},
        {Archiver::Vex, "C:\\VEX\\VEX.EXE t C:\\DOCS\\x > c:\\quillbox\\archivos.lst"},
        {Archiver::Pkunzip, "C:\\PK\\PKUNZIP.EXE C:\\DOCS\\x -@c:\\quillbox\\archivos.lst"},
        {Archiver::Rar, "C:\\RAR\\RAR.EXE l C:\\DOCS\\x > c:\\quillbox\\archivos.lst"},
    };
    // Ties the table to the cases: a row added to extractTable() without an expected command here
    // fails before the loop starts.
    ASSERT_EQ(qb::extractTable().size(), cases.size());
    for (const Case& c : cases) {
        const qb::ExtractPieces* row = qb::extractPieces(c.archiver);
        // Fatal, because the row is dereferenced in the next statement.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(
            qb::extractListingCommand(*row, QString::fromLatin1(programOf(c.archiver)), a, lst).toStdString(),
            c.expected);
    }
    EXPECT_EQ(qb::extractPieces(Archiver::Pkzip), nullptr); // Pkzip does not extract
}

// The inputs of one extract window, as its controls leave them.
struct WindowCase {
    const char* name;
    Archiver archiver;
    // Chooses the verb: for Arj " e -v " becomes " x -v -y ", for Pkunzip " -e " becomes " -d ",
    // and Vex keeps e but gains /path.
    bool keepPaths; // Mantener
    // Adds the row's own switch: -jo for Arj, -c1 for Lha, /wa for Vex, -o for Pkunzip, o+ for
    // Rar.
    bool overwrite; // Sobre
    // Empty means no switch at all. Lha has none to give, so its marked case passes a password and
    // expects no trace of it.
    const char* password;
    bool listUsed; // members were clicked
    const char* expected;
};

// The blanks matter as much as the words, since the strings are compared whole. "arj keep
// overwrite password" runs: verb " x -v -y ", archive, then O = " -jo " + " -gclave", then the
// blank of the every-member form, then the target. That gives two blanks before -gclave and one
// before the target.
TEST(ExtractCommand, BuildersReproduceTheExactPieces) {
    const std::vector<WindowCase> cases = {
        // Every member, no options: O is one blank and the every-member form adds one more.
        {"arj all", Archiver::Arj, false, false, "", false,
         "C:\\ARJ\\ARJ.EXE e -v C:\\DOCS\\cartas.arj  C:\\DESTINO\\"},
        {"arj marked", Archiver::Arj, false, false, "", true,
         "C:\\ARJ\\ARJ.EXE e -v C:\\DOCS\\cartas.arj  -!@ C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        {"arj keep overwrite password", Archiver::Arj, true, true, "clave", false,
         "C:\\ARJ\\ARJ.EXE x -v -y C:\\DOCS\\cartas.arj -jo  -gclave C:\\DESTINO\\"},
        {"arj marked password", Archiver::Arj, false, false, "clave", true,
         "C:\\ARJ\\ARJ.EXE e -v C:\\DOCS\\cartas.arj  -gclave -!@ C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        // Lha: no blank of its own before T, no password switch.
        {"lha all", Archiver::Lha, false, false, "", false,
         "C:\\LHA\\LHA.EXE e C:\\DOCS\\cartas.arj C:\\DESTINO\\"},
        {"lha marked overwrite", Archiver::Lha, false, true, "ignorada", true,
         "C:\\LHA\\LHA.EXE e C:\\DOCS\\cartas.arj -c1 C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        {"vex keep paths", Archiver::Vex, true, false, "", false,
         "C:\\VEX\\VEX.EXE e /path C:\\DOCS\\cartas.arj  C:\\DESTINO\\"},
        {"vex marked overwrite", Archiver::Vex, false, true, "", true,
         "C:\\VEX\\VEX.EXE e C:\\DOCS\\cartas.arj /wa C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        // A password closes O without a blank: the marked-member form keeps it apart from T.
        {"vex marked password", Archiver::Vex, false, false, "clave", true,
         "C:\\VEX\\VEX.EXE e C:\\DOCS\\cartas.arj  /g=clave C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        {"pkunzip all", Archiver::Pkunzip, false, false, "", false,
         "C:\\PK\\PKUNZIP.EXE -e C:\\DOCS\\cartas.arj  C:\\DESTINO\\"},
        {"pkunzip keep overwrite marked", Archiver::Pkunzip, true, true, "", true,
         "C:\\PK\\PKUNZIP.EXE -d C:\\DOCS\\cartas.arj -o C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
        {"pkunzip password", Archiver::Pkunzip, false, false, "clave", false,
         "C:\\PK\\PKUNZIP.EXE -e C:\\DOCS\\cartas.arj  -sclave C:\\DESTINO\\"},
        // Sobre and a password for Rar: O = " o+ " + " -p" + password.
        {"rar overwrite password", Archiver::Rar, false, true, "secreto", false,
         "C:\\RAR\\RAR.EXE e -v C:\\DOCS\\cartas.arj o+  -psecreto C:\\DESTINO\\"},
        {"rar keep marked", Archiver::Rar, true, false, "", true,
         "C:\\RAR\\RAR.EXE x -v -y C:\\DOCS\\cartas.arj C:\\DESTINO\\ @c:\\quillbox\\files.txt"},
    };
    // Each case goes through the same helpers in the same order: row, verb, options, then the
    // builder, which only joins what the request holds.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qb::ExtractPieces* row = qb::extractPieces(c.archiver);
        ASSERT_NE(row, nullptr);
        qb::ExtractRequest r;
        r.row = row;
        r.programPath = QString::fromLatin1(programOf(c.archiver));
        // The verb brings its own blanks on both sides, so nothing has to be put between program,
        // verb and archive.
        r.verb = qb::extractVerbFor(row, c.keepPaths);
        r.archive = kArchive;
        // The overwrite option comes first and the password switch is appended to it. Without
        // overwrite the first part is still one blank, which is why "pkunzip password" shows two
        // blanks before -sclave.
        r.options = qb::withPasswordSwitch(*row, qb::overwriteOptionFor(row, c.overwrite),
                                           QString::fromLatin1(c.password));
        r.target = kTarget;
        r.listFile = kList;
        // Decides between the two forms of the command. For Arj the marked form also inserts -!@
        // before the target, as in "arj marked".
        r.listUsed = c.listUsed;
        EXPECT_EQ(qb::buildExtractCommand(r).toStdString(), c.expected);
    }
}

TEST(ExtractCommand, VerbsAndOptionsOfTheWindow) {
    // " o+ " ends in a blank and " -psecreto" begins with one, hence the two blanks in the middle;
    // nothing follows the password.
    EXPECT_EQ(qb::withPasswordSwitch(*qb::extractPieces(Archiver::Rar),
                                     qb::overwriteOptionFor(qb::extractPieces(Archiver::Rar), true),
                                     QStringLiteral("secreto")),
              QStringLiteral(" o+  -psecreto"));
    // Not an empty string: this blank keeps the archive and the target apart in forms that add
    // none of their own, such as Lha's.
    EXPECT_EQ(qb::overwriteOptionFor(qb::extractPieces(Archiver::Arj), false), QStringLiteral(" "));
    // Lha's row does have a verb for keeping paths, although the extract window leaves Mantener
    // disabled for Lha.
    EXPECT_EQ(qb::extractVerbFor(qb::extractPieces(Archiver::Lha), true), QStringLiteral(" x "));
    // An archiver without a row (Pkzip): Pkunzip's verb, one blank of options, and no command at all.
    EXPECT_EQ(qb::extractVerbFor(qb::extractPieces(Archiver::Pkzip), false), QStringLiteral(" -e "));
    // Overwrite is asked for here and still yields just the blank, because without a row there is
    // no switch to take.
    EXPECT_EQ(qb::overwriteOptionFor(qb::extractPieces(Archiver::Pkzip), true), QStringLiteral(" "));
    // A request nobody filled in gives an empty string, not a line of stray blanks that a caller
    // could take for a command.
    EXPECT_TRUE(qb::buildExtractCommand(qb::ExtractRequest{}).isEmpty());
}

// A listing with the given header and trailer lines around the member lines.
QStringList listing(int header, const QStringList& members, int trailer) {
    QStringList l;
    // The surrounding lines carry recognisable text, so a cut that is off by one shows up as a
    // piece of "cabecera" or "final" among the names.
    for (int i = 0; i < header; ++i)
        l << QStringLiteral("cabecera %1").arg(i);
    l << members;
    for (int i = 0; i < trailer; ++i)
        l << QStringLiteral("final %1").arg(i);
    return l;
}

// A name is a fixed column of 12 characters, lower-cased, with its trailing blanks kept. The
// column starts at index 0 for Arj, 1 for Rar, 2 for Lha and 8 for Vex. "  NOTAS.TXT      1200"
// thus gives "notas.txt" and three blanks.
TEST(ExtractMembers, NamesCutFromEachListingLayout) {
    struct Case {
        const char* archiver;
        int header, trailer; // what the extract range leaves out
        QStringList lines;
        // Expected names, in the order of the lines. The Vex line "BAD CRC DOS.BIN" is among them:
        // what stands in the first eight columns does not keep a member out.
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"Arj",
         8,
         2,
         {QStringLiteral("CARTA1.TXT    1234   567 0.459 01-02-96"), QStringLiteral("LEEME.DOC     99")},
         {QStringLiteral("carta1.txt  "), QStringLiteral("leeme.doc   ")}},
        {"Lha", 5, 2, {QStringLiteral("  NOTAS.TXT      1200  40%")}, {QStringLiteral("notas.txt   ")}},
        {"Vex",
         5,
         3,
         {QStringLiteral("OK      UNO.TXT      stored        12"),
          QStringLiteral("BAD CRC DOS.BIN      dict")},
         {QStringLiteral("uno.txt     "), QStringLiteral("dos.bin     ")}},
        {"Rar", 8, 3, {QStringLiteral(" Informe.Doc   2000  1000  50%")}, {QStringLiteral("informe.doc ")}},
        // One name per line, every line taken: no header, no trailer, no columns.
        {"Pkunzip",
         0,
         0,
         {QStringLiteral("UNO.TXT"), QStringLiteral("Sub\\Dos.Txt")},
         {QStringLiteral("uno.txt"), QStringLiteral("sub\\dos.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiver);
        // Not const, because the cut takes the lines out of the list it is given.
        QStringList raw = listing(c.header, c.lines, c.trailer);
        QStringList members;
        qb::cutMemberNames(qb::archiverByName(QString::fromLatin1(c.archiver)), qb::ListingOp::Extract, raw,
                           members);
        EXPECT_EQ(members, c.names);
        // The listing is consumed, including the header and trailer lines that gave no name.
        EXPECT_TRUE(raw.isEmpty());
    }
}

TEST(ExtractMembers, EmptyHeaderOnlyAndShortListings) {
    // Arj: twenty lines give items 8 to 17.
    QStringList raw = listing(8, QStringList(10, QStringLiteral("M")), 2);
    QStringList members;
    qb::cutMemberNames(qb::Archiver::Arj, qb::ListingOp::Extract, raw, members);
    // Twenty lines less 8 of header and 2 of trailer leave 10.
    EXPECT_EQ(members.size(), 10);

    // With no lines at all, the range left after header and trailer would end before it begins;
    // the cut must give nothing for each layout.
    for (const char* name : {"Arj", "Lha", "Vex", "Rar", "Pkunzip"}) {
        SCOPED_TRACE(name);
        QStringList empty, out;
        qb::cutMemberNames(qb::archiverByName(QString::fromLatin1(name)), qb::ListingOp::Extract, empty, out);
        EXPECT_TRUE(out.isEmpty());
    }
    // Only the header and trailer of an archive without members.
    QStringList headers = listing(8, {}, 2);
    // The ten Arj names are still in here; without clearing, the check below would not speak of
    // the Rar call alone.
    members.clear();
    // Rar leaves out 8 + 3 = 11 lines and this listing has 10, so the range is not just empty but
    // ends before its start.
    qb::cutMemberNames(qb::Archiver::Rar, qb::ListingOp::Extract, headers, members);
    EXPECT_TRUE(members.isEmpty());
    // A member line shorter than the name column yields what is there.
    QStringList shortLines = listing(5, {QStringLiteral("OK      AB"), QStringLiteral("OK")}, 3);
    members.clear();
    qb::cutMemberNames(qb::Archiver::Vex, qb::ListingOp::Extract, shortLines, members);
    // Vex names start at index 8: "OK      AB" has two characters there, "OK" has none. The second
    // line still gives an empty entry instead of being skipped.
    EXPECT_EQ(members, (QStringList{QStringLiteral("ab"), QString()}));
}

TEST(ExtractMessages, TextsLineByLine) {
    // The name comes out in lower case, whatever case it was given in.
    EXPECT_EQ(qb::notAnArchiveText(QStringLiteral("C:\\DOCS\\Falso.ARJ")).toStdString(),
              "El archivo c:\\docs\\falso.arj NO parece\r\n"
              "ser un archivo en formato comprimido.\r\n"
              "o puede estar corrupto.\r\n"
              "\r\n"
              "Asegurese que el archivo que intenta\r\n"
              "descomprimir sea un archivo comprimido.\r\n");
    // Two of these lines end in a blank before the line end ("unidad de " and "protegido y "); it
    // belongs to the text.
    EXPECT_EQ(qb::pathNotFoundText().toStdString(),
              "Path no encontrado.\r\n\r\nDigite el path nuevamente, siguiendo las\r\n"
              "normas de DOS. Si esta es una unidad de \r\n"
              "disquete, inserte el disquete en la unidad,\r\n"
              "retire el protector si estuviera protegido y \r\n"
              "vuelva a intentar.\r\n");
    // The accented letter is spelled as its two UTF-8 bytes, which is what toStdString() returns.
    // The blank after \xA1 also ends the hex escape.
    EXPECT_EQ(qb::extractDriveNotReadyText(QStringLiteral("a:")).toStdString(),
              "La unidad a: no est\xC3\xA1 preparada.\r\n\r\n"
              "Si descomprime hacia unidades de disquete\r\n"
              "inserte un disquete en ella, asegurese\r\n"
              "que el disquete este formateado y que no\r\n"
              "este protegido contra escritura.\r\n");
}

} // namespace
