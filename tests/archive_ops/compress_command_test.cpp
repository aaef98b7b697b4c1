/*
 * Checks that the DOS command line built for each archiver matches the expected text exactly,
 * blanks included. Rows of a table become requests with the same fixed paths, so archiver, verb,
 * switches, exclusion and file source are what varies, and the resulting text is compared together
 * with the flags that tell which work files the line needs. Further tests cover Arj's built-in
 * switches, the archiver that yields no line and the archive name derived from a directory.
 */
#include "frontend/archive_ops/compress_command.h"

#include <gtest/gtest.h>

namespace {

using qb::Archiver;

// optionsVerb is filled only in the Lha rows, where it supplies the verb: " s " gives "P s
// C:\DOCS\CARTAS.x". The other rows leave it empty and get a or m, for Pkzip -a or -m, from
// compressMode.
struct Case {
    const char* name;
    Archiver archiver;
    bool compressMode;
    const char* optionsVerb;
    const char* switches;
    bool excluir;
    bool useListFile;
    const char* expected;
    // Differs from excluir where the archiver ignores the exclusion box: the Lha self-extracting
    // row and the Vex row set excluir and still expect false.
    bool writesExclusion;
};

qb::CompressRequest request(const Case& c) {
    qb::CompressRequest r;
    r.archiver = c.archiver;
    r.compressMode = c.compressMode;
    r.optionsVerb = QString::fromLatin1(c.optionsVerb);
    r.programPath = QStringLiteral("P");
    r.target = QStringLiteral("C:\\DOCS\\CARTAS.x");
    r.switches = QString::fromLatin1(c.switches);
    r.excluir = c.excluir;
    r.exclusionFile = QStringLiteral("c:\\prog\\files.exc");
    r.useListFile = c.useListFile;
    r.listFile = QStringLiteral("c:\\prog\\files.txt");
    r.sourceDir = QStringLiteral("C:\\DOCS\\");
    r.pattern = QStringLiteral("*.*");
    return r;
}

TEST(CompressCommand, EveryArchiverLineByteForByte) {
    // The exclusion switch brings its own leading blank after the one closing the switch string,
    // hence the two blanks between -ex and -x@ in the Pkzip move row.
    const Case cases[] = {
        {"arj list, exclusion", Archiver::Arj, true, "", " -jm -js -va ", true, true,
         "P a C:\\DOCS\\CARTAS.x -jm -js -va  -x!c:\\prog\\files.exc !c:\\prog\\files.txt", true},
        {"arj move, whole directory", Archiver::Arj, false, "", " -jm -js -va ", false, false,
         "P m C:\\DOCS\\CARTAS.x -jm -js -va C:\\DOCS\\*.*", false},
        {"lha self-extracting verb, exclusion ignored", Archiver::Lha, true, " s ", " -z2 ", true, true,
         "P s C:\\DOCS\\CARTAS.x -z2 @c:\\prog\\files.txt", false},
        {"lha move verb comes from the row", Archiver::Lha, false, " m ", " -z2 ", false, false,
         "P m C:\\DOCS\\CARTAS.x -z2 C:\\DOCS\\*.*", false},
        {"vex list has two blanks before @, exclusion ignored", Archiver::Vex, true, "", " /sec /p ", true,
         true, "P a C:\\DOCS\\CARTAS.x /sec /p  @c:\\prog\\files.txt", false},
        {"pkzip compress", Archiver::Pkzip, true, "", " -ex ", false, true,
         "P -a C:\\DOCS\\CARTAS.x -ex @c:\\prog\\files.txt", false},
        {"pkzip move, exclusion", Archiver::Pkzip, false, "", " -ex ", true, true,
         "P -m C:\\DOCS\\CARTAS.x -ex  -x@c:\\prog\\files.exc @c:\\prog\\files.txt", true},
        {"rar move, whole directory, exclusion", Archiver::Rar, false, "", " -s -m5 -ehs -va -v1457 ", true,
         false, "P m C:\\DOCS\\CARTAS.x -s -m5 -ehs -va -v1457  -x@c:\\prog\\files.exc C:\\DOCS\\*.*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qb::CompressCommand cmd = qb::buildCompressCommand(request(c));
        EXPECT_EQ(cmd.commandLine.toStdString(), c.expected);
        EXPECT_EQ(cmd.writesExclusionList, c.writesExclusion);
        EXPECT_EQ(cmd.writesFileList, c.useListFile);
        // The exclusion switch stays in the switch string the line used.
        EXPECT_EQ(cmd.switches.contains(QStringLiteral("files.exc")), c.writesExclusion);
    }
}

TEST(CompressCommand, TheSpecifiedArjExample) {
    // compressMode and useListFile stay at their defaults; the expected verb a and the !files.txt
    // ending hold only while those defaults mean compressing through a list file.
    qb::CompressRequest r;
    r.archiver = Archiver::Arj;
    r.programPath = QStringLiteral("C:\\ARJ\\ARJ.EXE");
    r.target = QStringLiteral("C:\\DOCS\\CARTAS.arj");
    r.switches = QString::fromLatin1(qb::compressPieces(Archiver::Arj)->builtInSwitches);
    r.excluir = true;
    r.exclusionFile = QStringLiteral("c:\\prog\\files.exc");
    r.listFile = QStringLiteral("c:\\prog\\files.txt");
    EXPECT_EQ(
        qb::buildCompressCommand(r).commandLine.toStdString(),
        "C:\\ARJ\\ARJ.EXE a C:\\DOCS\\CARTAS.arj -jm -js -va  -x!c:\\prog\\files.exc !c:\\prog\\files.txt");
}

// Pkunzip only unpacks, so the result is an empty command line, and no file list may be announced
// for it either.
TEST(CompressCommand, PkunzipBuildsNothing) {
    qb::CompressRequest r;
    r.archiver = Archiver::Pkunzip;
    r.programPath = QStringLiteral("P");
    const auto cmd = qb::buildCompressCommand(r);
    EXPECT_TRUE(cmd.commandLine.isEmpty());
    EXPECT_FALSE(cmd.writesFileList);
}

// The base is the last directory name with its case kept. A root has no such name and gives
// archivo; text without a backslash gives an empty base.
TEST(CompressCommand, DefaultArchiveBase) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\", "archivo"}, {"c:\\docs\\cartas", "cartas"}, {"C:\\DOCS", "DOCS"}, {"docs", ""}, {"", ""}};
    for (const auto& [dir, base] : cases)
        EXPECT_EQ(qb::defaultArchiveBase(QString::fromLatin1(dir)).toStdString(), base) << dir;
}

} // namespace
