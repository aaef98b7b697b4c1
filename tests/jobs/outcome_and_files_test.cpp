// The batch file's text, the outcome rules, the work files and the cutting of member names.
#include "frontend/jobs/job_batch.h"
#include "frontend/jobs/job_outcome.h"
#include "frontend/jobs/member_names.h"
#include "frontend/jobs/work_files.h"
#include "job_world.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using qbtest::readFile;
using qbtest::writeFile;

// Checks the file traffic around an archiver job without running one: the tests write the files a
// job would leave behind and compare what the helpers write as exact bytes. A job's batch echoes
// its result into ERROR.ERR, which readJobOutcome turns into a verdict, and the lines that
// loadListing takes from ARCHIVOS.LST have the shape extractMemberNames cuts into names. Tests on
// this fixture share state, world and the recorded messages within one test, so later steps there
// often rely on files left by earlier ones. GoogleTest builds a new fixture for each test. The
// rules that work on plain values are tested without a DOS world.
class Files : public qbtest::JobWorld {};

TEST_F(Files, BatchFileHasNineLinesInWindows1252AndRestoresTheTemplate) {
    ASSERT_TRUE(qb::writeJobBatch(state, world, QStringLiteral("c:\\arj\\arj.exe a c:\\docs\\año.arj"),
                                  QStringLiteral("Error en la compresión > c:\\quillbox\\error.err"),
                                  QStringLiteral("Exito en la compresión >c:\\quillbox\\error.err")));
    // DOS reads "errorlevel 1" as 1 or higher, so only exit code 0 jumps to :exito; any higher
    // code falls through to the failure echo. The redirection to error.err is part of the caller's
    // text, not something the batch writer adds. In Windows-1252 ñ is the single byte F1 and ó is
    // F3, where UTF-8 would take two bytes each.
    EXPECT_EQ(file("C:\\QUILLBOX\\QUIBAT.BAT"), "@echo off\r\n"
                                                "c:\\arj\\arj.exe a c:\\docs\\a\xf1o.arj\r\n"
                                                "if not errorlevel 1 goto exito\r\n"
                                                "echo Error en la compresi\xf3n > c:\\quillbox\\error.err\r\n"
                                                "goto end\r\n"
                                                ":exito\r\n"
                                                "echo Exito en la compresi\xf3n >c:\\quillbox\\error.err\r\n"
                                                "goto end\r\n"
                                                ":end\r\n");
    // The outcome texts must not stay in the shared state, or the next batch would echo them too.
    // Entries 2 and 5 are the two echo lines, which stand at 3 and 6 in the file (counting from 0)
    // because the command has been put in above them.
    EXPECT_EQ(state.batchTemplate[2], QStringLiteral("echo "));
    EXPECT_EQ(state.batchTemplate[5], QStringLiteral("echo "));
    struct stat st {};
    ASSERT_EQ(stat(host("C:\\QUILLBOX\\QUIBAT.BAT").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Files, SecondBatchCarriesOnlyItsOwnTextsAndAnEmptyCommandGivesAnEmptyLine) {
    qb::writeJobBatch(state, world, QStringLiteral("primero"), QStringLiteral("F1"), QStringLiteral("S1"));
    // An existing file with wider permissions is narrowed when it is rewritten.
    chmod(host("C:\\QUILLBOX\\QUIBAT.BAT").c_str(), 0644);
    qb::writeJobBatch(state, world, QString(), QStringLiteral("F2"), QStringLiteral("S2"));
    // The empty command still takes up its line, so the file keeps nine lines, and neither
    // "primero", F1 nor S1 survives the rewrite.
    EXPECT_EQ(
        file("C:\\QUILLBOX\\QUIBAT.BAT"),
        "@echo off\r\n\r\nif not errorlevel 1 goto exito\r\necho F2\r\ngoto end\r\n:exito\r\necho S2\r\n"
        "goto end\r\n:end\r\n");
    struct stat st {};
    stat(host("C:\\QUILLBOX\\QUIBAT.BAT").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Outcome, MessageAndMarkerRules) {
    using qb::OutcomeForm;
    struct Case {
        const char* bytes;
        OutcomeForm form;
        bool succeeded;
        // Compared for the Marker form only; Message rows leave it empty.
        std::optional<int> marker;
    };
    // Message rows succeed only when the text, after leading blanks, begins with "Exito". Marker
    // rows skip leading blanks and read the digits that follow: " 7x" gives 7, and only a value of
    // 0 is a success. Twenty nines come back as 999999999, so a number too long for an int is
    // capped instead of wrapping round, perhaps to 0.
    const Case cases[] = {
        {"Error al borrar archivos \r\n", OutcomeForm::Message, false, {}},
        {"Exito al borrar archivos", OutcomeForm::Message, true, {}},
        {"   Exito en la  ejecuci\xf3n\r\n", OutcomeForm::Message, true, {}},
        {"", OutcomeForm::Message, false, {}}, // nothing reported is no success
        {"\r\n", OutcomeForm::Message, false, {}},
        {"\x01\xfe garbage", OutcomeForm::Message, false, {}},
        {" 1 \r\n", OutcomeForm::Marker, false, 1},
        {" 0 \r\n", OutcomeForm::Marker, true, 0},
        {"0", OutcomeForm::Marker, true, 0},
        {" 7x", OutcomeForm::Marker, false, 7},
        {"", OutcomeForm::Marker, false, {}},
        {" x0 ", OutcomeForm::Marker, false, {}}, // no leading digits: not a success
        {"99999999999999999999", OutcomeForm::Marker, false, 999999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto o = qb::evaluateOutcome(QByteArray(c.bytes), c.form);
        EXPECT_EQ(o.succeeded, c.succeeded);
        if (c.form == OutcomeForm::Marker) {
            EXPECT_EQ(o.marker, c.marker);
        }
    }
}

TEST_F(Files, ReadJobOutcomeDeletesTheFileAndShowsTheMessage) {
    writeFile(host("C:\\QUILLBOX\\ERROR.ERR"), "Error al borrar archivos \r\n");
    // The fixture's ERROR.ERR is consumed by this call, which is what makes the file missing for
    // the next one. A result left on disk could otherwise be taken for that of a later job.
    EXPECT_FALSE(qb::readJobOutcome(state, world, qb::OutcomeForm::Message).succeeded);
    EXPECT_FALSE(exists(state.fileErrorErr));
    // Missing file: a failure, shown as one.
    const auto missing = qb::readJobOutcome(state, world, qb::OutcomeForm::Message);
    EXPECT_FALSE(missing.readable);
    // One box per Message call so far. Both carry the same fixed text, so the wording found in
    // ERROR.ERR is not what the user sees.
    ASSERT_EQ(messages.shown().size(), 2u);
    for (const auto& m : messages.shown()) {
        EXPECT_EQ(m.text, QStringLiteral("Ha ocurrido un error en la acción realizada"));
        EXPECT_EQ(m.icon, qb::MsgIcon::Stop);
        EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
    }
    writeFile(host("C:\\QUILLBOX\\ERROR.ERR"), " 1 \r\n");
    EXPECT_EQ(qb::readJobOutcome(state, world, qb::OutcomeForm::Marker).marker, 1);
    EXPECT_EQ(messages.shown().size(), 2u); // marker form shows nothing
}

TEST_F(Files, FileListListingAndDirectoryList) {
    // An empty selection still succeeds and creates the file, with no bytes in it.
    ASSERT_TRUE(qb::writeFileList(state, world, QStringLiteral("c:\\docs"), {}, false));
    EXPECT_EQ(file("C:\\QUILLBOX\\FILES.TXT"), "");
    // The directory already ends in a backslash, so none is added: "c:\" and "a.txt" give
    // "c:\a.txt".
    qb::writeFileList(state, world, QStringLiteral("c:\\"),
                      {QStringLiteral("a.txt"), QStringLiteral("ñu.doc")}, false);
    EXPECT_EQ(file("C:\\QUILLBOX\\FILES.TXT"), "c:\\a.txt\r\nc:\\\xf1u.doc\r\n");
    // With true as the last argument the names are taken as full paths and the directory is not
    // put in front. The earlier two entries are gone, so each call replaces the list.
    qb::writeFileList(state, world, QStringLiteral("c:\\docs"), {QStringLiteral("d:\\x\\a.txt")}, true);
    EXPECT_EQ(file("C:\\QUILLBOX\\FILES.TXT"), "d:\\x\\a.txt\r\n");

    writeFile(host("C:\\QUILLBOX\\ARCHIVOS.LST"), "uno\r\n  dos  \r\n\r\ncuatro \xe9\r\n");
    // Starts with one entry to show that loading appends. Blanks around "dos" and the empty third
    // line are kept, while the final line break adds no entry: 1 + 4 = 5.
    QStringList listing{QStringLiteral("antes")};
    EXPECT_TRUE(qb::loadListing(state, world, listing));
    EXPECT_EQ(listing, (QStringList{QStringLiteral("antes"), QStringLiteral("uno"), QStringLiteral("  dos  "),
                                    QString(), QStringLiteral("cuatro é")}));
    EXPECT_FALSE(exists(state.fileArchivosLst));
    EXPECT_FALSE(qb::loadListing(state, world, listing)); // no file: nothing added
    EXPECT_EQ(listing.size(), 5);

    writeFile(host("C:\\QUILLBOX\\DIRS.TXT"), "c:\\\r\nc:\\docs\r\n");
    QStringList dirs;
    EXPECT_TRUE(qb::loadDirList(state, world, dirs));
    EXPECT_EQ(dirs, (QStringList{QStringLiteral("c:\\"), QStringLiteral("c:\\docs")}));
    // Unlike the listing, the directory list stays on disk after it is read.
    EXPECT_TRUE(exists(state.fileDirsTxt));

    // FILES.TXT and DIRS.TXT are still there from the steps above, so with these four all six work
    // files exist before the deletion.
    for (const char* f : {"FILES.EXC", "ERROR.ERR", "ARCHIVOS.LST", "QUIBAT.BAT"})
        writeFile(host(std::string("C:\\QUILLBOX\\") + f), "x");
    writeFile(host("C:\\QUILLBOX\\OTRO.TXT"), "x");
    qb::deleteWorkFiles(state, world);
    for (const QString* f : {&state.fileFilesExc, &state.fileErrorErr, &state.fileArchivosLst,
                             &state.fileFilesTxt, &state.fileBatch, &state.fileDirsTxt})
        EXPECT_FALSE(exists(*f)) << f->toStdString();
    // Deletion goes by the known names and does not sweep the directory, so a stranger's file
    // survives.
    EXPECT_TRUE(std::filesystem::exists(host("C:\\QUILLBOX\\OTRO.TXT")));
}

// A listing of n lines whose member lines carry the name at the archiver's columns.
QStringList listingOf(int n, const QString& lineText) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << lineText.arg(i);
    return l;
}

TEST(MemberNames, FirstIndexAndEndOffsetChooseTheMemberLines) {
    struct Case {
        int lines, first, offset;
        QStringList expected;
    };
    // The last item is the line count minus the offset, and it is included: 12 lines give items 8
    // to 9, 20 lines give 8 to 17. With 3 lines and offset 0 the end would be 3, one past the last
    // line, and only 0 to 2 are taken.
    const Case cases[] = {
        {10, 8, 3, {}}, // items 8 to 7: nothing
        {12, 8, 3, {QStringLiteral("line8"), QStringLiteral("line9")}},
        {20, 8, 3, listingOf(18, QStringLiteral("line%1")).mid(8)},
        {0, 8, 3, {}},
        {3, 0, 0, {QStringLiteral("line0"), QStringLiteral("line1"), QStringLiteral("line2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList source = listingOf(c.lines, QStringLiteral("LINE%1"));
        QStringList target;
        qb::extractMemberNames(qb::Archiver::Arj, c.first, c.offset, source, target);
        EXPECT_EQ(target, c.expected);
        // The source is emptied even when no line was in range, so a caller cannot cut the same
        // listing twice.
        EXPECT_TRUE(source.isEmpty());
    }
}

TEST(MemberNames, NameColumnsPerArchiver) {
    // The names come out in lower case and at most 12 characters long, the size of an 8.3 name
    // with its dot.
    const QString line = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz");
    const std::pair<const char*, const char*> cases[] = {
        {"Arj", "abcdefghijkl"},   {"Lha", "cdefghijklmn"},     {"Vex", "ijklmnopqrst"},
        {"Pkzip", "lmnopqrstuvw"}, {"Pkunzip", "lmnopqrstuvw"}, {"Rar", "bcdefghijklm"},
    };
    for (const auto& [archiver, name] : cases) {
        SCOPED_TRACE(archiver);
        EXPECT_EQ(qb::memberNameOf(*qb::archiverByName(QString::fromLatin1(archiver)), line),
                  QString::fromLatin1(name));
    }
    // A Pkzip line shorter than 48 characters yields an empty name; a line ending inside the columns what is
    // there.
    QStringList source{QStringLiteral("h"), QStringLiteral("short line"), line.left(50), QStringLiteral("t")};
    QStringList target;
    qb::extractMemberNames(qb::Archiver::Pkzip, 1, 2, source, target);
    // A line too short for a name still adds an empty entry, so the target keeps one entry per
    // selected line.
    EXPECT_EQ(target, (QStringList{QString(), QStringLiteral("lmn")}));
}

TEST(MemberNames, RangesPerOperation) {
    using qb::ListingOp;
    struct Case {
        const char* archiver;
        ListingOp op;
        std::optional<std::pair<int, int>> range;
    };
    // Each pair is the first index and end offset that extractMemberNames takes; {5, 4} on a
    // 12-line listing means items 5 to 8. An empty range means that archiver has no listing range
    // for that operation.
    const Case cases[] = {
        {"Arj", ListingOp::Delete, {{8, 3}}},         {"Lha", ListingOp::Print, {{5, 3}}},
        {"Vex", ListingOp::Delete, {{5, 4}}},         {"Vex", ListingOp::Extract, {{5, 4}}},
        {"Pkzip", ListingOp::Delete, {{14, 3}}},      {"Pkzip", ListingOp::Extract, std::nullopt},
        {"Pkzip", ListingOp::Print, std::nullopt},    {"Rar", ListingOp::Extract, {{8, 4}}},
        {"Pkunzip", ListingOp::Delete, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archiver);
        const auto r = qb::listingRange(*qb::archiverByName(QString::fromLatin1(c.archiver)), c.op);
        // Stops the test on a mismatch, so that c.range can be read below whenever r holds a
        // value.
        ASSERT_EQ(r.has_value(), c.range.has_value());
        if (r) {
            EXPECT_EQ(r->first, c.range->first);
            EXPECT_EQ(r->endOffset, c.range->second);
        }
    }
}

} // namespace
