// Every command line of the maintenance tools, byte for byte, from a state with distinct program paths.
#include "frontend/maintenance/tools/tool_command_lines.h"
#include "frontend/maintenance/tools/tool_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using qb::QuillboxState;

// The paths are set after initGlobals, so they stand whatever that call puts in the state. No two
// fields hold the same path, so a builder that reads the wrong one yields a different command line
// and fails.
QuillboxState configured() {
    QuillboxState s;
    qb::initGlobals(s, QStringLiteral("C:\\QUILLBOX"));
    s.pathArj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
    s.pathArjsort = QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.COM");
    s.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
    s.pathVex = QStringLiteral("C:\\VEX\\VEX.EXE");
    s.pathPkzip = QStringLiteral("C:\\PK\\PKZIP.EXE");
    s.pathPkunzip = QStringLiteral("C:\\PK\\PKUNZIP.EXE");
    s.pathPkzipfix = QStringLiteral("C:\\PK\\PKZIPFIX.EXE");
    s.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
    s.pathRcvt = QStringLiteral("C:\\RAR\\CONV\\RCVT.EXE");
    s.pathRcvtCfg = QStringLiteral("C:\\RAR\\CONV\\RCVT.CFG");
    s.pathRearj = QStringLiteral("C:\\ARJ\\REARJ.EXE");
    s.pathRearjCfg = QStringLiteral("C:\\ARJ\\REARJ.CFG");
    s.pathZip2exe = QStringLiteral("C:\\PK\\ZIP2EXE.EXE");
    return s;
}

using Builder = std::function<std::optional<QString>(const QuillboxState&, const QString&)>;

// The three builders share one signature, so a single loop can drive them all. The end of the
// archive name picks the type, and the job then picks the program: a zip goes to ZIP2EXE for an
// executable, to PKUNZIP for a test and to PKZIPFIX for a repair. A new archive type needs a row
// for each job, including a nullopt row where the job does not support it.
TEST(ToolCommandLines, JobCommandsOnAnArchive) {
    const QuillboxState s = configured();
    const Builder exe = qb::createExeCommand, test = qb::testCommand, repair = qb::repairCommand;
    struct Case {
        const char* op;
        Builder build;
        const char* archive;
        std::optional<const char*> line; // nothing: the type has no row
    };
    // Options are part of the expected bytes, including the lone dash in "y - je1". Repair has
    // commands for zip and rar alone; arj, lzh and vex must give no command at all, which is not
    // the same as an empty one.
    const Case cases[] = {
        {"exe", exe, "c:\\docs\\cartas.arj", "C:\\ARJ\\ARJ.EXE y - je1 c:\\docs\\cartas.arj"},
        {"exe", exe, "c:\\docs\\cartas.lzh", "C:\\LHA\\LHA.EXE s c:\\docs\\cartas.lzh"},
        {"exe", exe, "c:\\docs\\cartas.vex", "C:\\VEX\\VEX.EXE c /exe c:\\docs\\cartas.vex"},
        {"exe", exe, "c:\\docs\\cartas.rar", "C:\\RAR\\RAR.EXE s c:\\docs\\cartas.rar"},
        {"exe", exe, "c:\\docs\\cartas.zip", "C:\\PK\\ZIP2EXE.EXE c:\\docs\\cartas.zip"},
        {"exe", exe, "c:\\docs\\xarj", "C:\\ARJ\\ARJ.EXE y - je1 c:\\docs\\xarj"}, // no dot needed
        {"exe", exe, "c:\\docs\\cartas.ARJ", std::nullopt},                        // compared exactly
        {"exe", exe, "", std::nullopt},                                            // nothing selected
        {"test", test, "c:\\a.arj", "C:\\ARJ\\ARJ.EXE t -jr c:\\a.arj"},
        {"test", test, "c:\\a.lzh", "C:\\LHA\\LHA.EXE t c:\\a.lzh"},
        {"test", test, "c:\\a.vex", "C:\\VEX\\VEX.EXE t c:\\a.vex"},
        {"test", test, "c:\\a.rar", "C:\\RAR\\RAR.EXE t c:\\a.rar"},
        {"test", test, "c:\\a.zip", "C:\\PK\\PKUNZIP.EXE -t c:\\a.zip"},
        {"test", test, "c:\\a.txt", std::nullopt},
        {"repair", repair, "c:\\a.zip", "C:\\PK\\PKZIPFIX.EXE c:\\a.zip"},
        {"repair", repair, "c:\\a.rar", "C:\\RAR\\RAR.EXE r c:\\a.rar"},
        {"repair", repair, "c:\\a.arj", std::nullopt},
        {"repair", repair, "c:\\a.lzh", std::nullopt},
        {"repair", repair, "c:\\a.vex", std::nullopt},
    };
    for (const Case& c : cases) {
        // The op text serves the failure message and nothing else; the function stored in build
        // decides what runs, so both have to be kept in step when a row is added.
        const auto line = c.build(s, QString::fromUtf8(c.archive));
        // Where a line is expected, the result is compared as an optional, so a builder that
        // returns nothing fails the check instead of being dereferenced.
        if (c.line)
            EXPECT_EQ(line, std::optional<QString>(QString::fromUtf8(*c.line))) << c.op << " " << c.archive;
        else
            EXPECT_FALSE(line) << c.op << " " << c.archive;
    }
}

TEST(ToolCommandLines, ConvertersTheirDirectoriesAndUnpackers) {
    // This state is not const because the last checks clear paths in it. They have to stay at the
    // end, since the command and directory checks read the same fields.
    QuillboxState s = configured();
    const QString a = QStringLiteral("c:\\docs\\x.zip");
    // A converter's command is its path, one blank and the archive, with no switches; the target
    // format follows from which converter is run.
    EXPECT_EQ(qb::convertCommand(s, qb::Converter::Rcvt, a),
              QStringLiteral("C:\\RAR\\CONV\\RCVT.EXE c:\\docs\\x.zip"));
    EXPECT_EQ(qb::convertCommand(s, qb::Converter::Rearj, a),
              QStringLiteral("C:\\ARJ\\REARJ.EXE c:\\docs\\x.zip"));
    // The directory keeps its final backslash: C:\RAR\CONV\RCVT.EXE is cut after the last one and
    // gives C:\RAR\CONV\.
    EXPECT_EQ(qb::converterDir(s, qb::Converter::Rcvt), QStringLiteral("C:\\RAR\\CONV\\"));
    EXPECT_EQ(qb::converterDir(s, qb::Converter::Rearj), QStringLiteral("C:\\ARJ\\"));

    // Zip is the type whose unpacker is a separate program: pathPkunzip is expected here, not
    // pathPkzip. The other types use the same program path as their archiver.
    const std::pair<const char*, QString> unpackers[] = {{"arj", s.pathArj},
                                                         {"lzh", s.pathLha},
                                                         {"vex", s.pathVex},
                                                         {"rar", s.pathRar},
                                                         {"zip", s.pathPkunzip}};
    for (const auto& [type, path] : unpackers)
        EXPECT_EQ(qb::unpackerFor(s, QStringLiteral("c:\\x.") + QLatin1String(type)), path) << type;
    EXPECT_FALSE(qb::unpackerFor(s, QStringLiteral("c:\\x.txt")));

    // The two status texts differ in the format name alone, and the blank after the final full
    // stop belongs to them.
    EXPECT_EQ(
        qb::conversionStatusText(qb::Converter::Rcvt, a),
        QStringLiteral("Quillbox convertira el siguiente archivo a formato RAR : c:\\docs\\x.zip. Espere un "
                       "momento por favor. "));
    EXPECT_EQ(
        qb::conversionStatusText(qb::Converter::Rearj, a),
        QStringLiteral("Quillbox convertira el siguiente archivo a formato ARJ : c:\\docs\\x.zip. Espere un "
                       "momento por favor. "));

    // A converter counts as configured only together with its configuration file.
    EXPECT_TRUE(qb::converterConfigured(s, qb::Converter::Rcvt));
    // Each half of the pair is removed on a different converter: Rcvt loses its configuration file
    // but keeps its program, while Rearj below loses its program but keeps its configuration file.
    // Either loss must be enough.
    s.pathRcvtCfg.clear();
    EXPECT_FALSE(qb::converterConfigured(s, qb::Converter::Rcvt));
    s.pathRearj.clear();
    EXPECT_FALSE(qb::converterConfigured(s, qb::Converter::Rearj));
}

// The command adds a blank after the archive and each switch brings its own on both sides, so key
// 0 gives "x.arj  /a " with two blanks before the slash and one at the end.
TEST(ToolCommandLines, SortKeysGiveTwoBlanksBeforeTheSlash) {
    QuillboxState s = configured();
    // The position in this array is the sort key's index, so the order must follow the key table,
    // and the array must hold at least kSortKeyCount entries because the loop indexes it up to
    // that count.
    const char* switches[] = {" /a ", " /c ", " /d ", " /e ", " /f ", " /o ", " /p ", " /s ", " /t ", " /r "};
    for (int i = 0; i < qb::kSortKeyCount; ++i)
        EXPECT_EQ(qb::sortCommand(s, QStringLiteral("c:\\d\\x.arj"), i),
                  QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.COM c:\\d\\x.arj ") + QLatin1String(switches[i]))
            << i;
    // Index 7 is tied to its caption as well as its switch, so reordering the table cannot move
    // one without the other unnoticed. The comparison is by bytes, which makes the encoding of the
    // ñ matter.
    EXPECT_EQ(qb::sortKeyTable()[7].caption, std::string("Ta&maño"));
    EXPECT_EQ(qb::sortCommand(s, QStringLiteral("c:\\d\\x.arj"), 7),
              QStringLiteral("C:\\ARJ\\UTIL\\ARJSORT.COM c:\\d\\x.arj  /s "));

    // The key kept in the state: 0 before any click, then the last index set.
    EXPECT_EQ(qb::sortKeyIndex(s), 0);
    // Nine is the last of the ten positions, so the round trip covers the upper end of the table.
    qb::setSortKeyIndex(s, 9);
    EXPECT_EQ(qb::sortKeyIndex(s), 9);
    // The state keeps the key as text and the index is looked up from it. Text that matches no key
    // falls back to index 0 rather than giving an invalid index.
    s.sortKey = QStringLiteral("otra");
    EXPECT_EQ(qb::sortKeyIndex(s), 0);
}

TEST(ToolCommandLines, DirectExecutionProgramsInTableOrder) {
    // Two paths are set on a bare state, without initGlobals, so the list below shows that
    // programs with no path are left out.
    QuillboxState s;
    s.pathLha = QStringLiteral("C:\\LHA\\LHA.EXE");
    s.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
    EXPECT_EQ(qb::directProgramNames(s), (QStringList{QStringLiteral("lha.exe"), QStringLiteral("rar.exe")}));
    const auto paths = qb::directProgramPaths(s);
    // The lookup goes by name and not by position: rar.exe is asked for first although it comes
    // second in the list. An unconfigured name such as arj.exe yields an empty path.
    EXPECT_EQ(qb::directProgramPath(paths, QStringLiteral("rar.exe")), s.pathRar);
    EXPECT_EQ(qb::directProgramPath(paths, QStringLiteral("lha.exe")), s.pathLha);
    EXPECT_EQ(qb::directProgramPath(paths, QStringLiteral("arj.exe")), QString());
    // With everything configured, six programs are offered. ARJSORT, PKZIPFIX, ZIP2EXE and the two
    // converters have paths too, but are not among them.
    EXPECT_EQ(
        qb::directProgramNames(configured()),
        (QStringList{QStringLiteral("arj.exe"), QStringLiteral("lha.exe"), QStringLiteral("vex.exe"),
                     QStringLiteral("pkzip.exe"), QStringLiteral("pkunzip.exe"), QStringLiteral("rar.exe")}));
}

TEST(ToolCommandLines, OutcomeAndStatusTexts) {
    const QString e = QStringLiteral("c:\\quillbox\\error.err");
    struct Case {
        qb::ToolAction action;
        const char* failure;
        const char* success;
    };
    // Spacing is part of these texts: a failure has a blank on both sides of the ">", a success
    // has none after it, and the DirectRun success has two blanks before its last word.
    const Case cases[] = {
        {qb::ToolAction::CreateExe, "Error al crear archivo EXE > c:\\quillbox\\error.err",
         "Exito al crear archivo EXE >c:\\quillbox\\error.err"},
        {qb::ToolAction::Conversion, "Error en la conversión > c:\\quillbox\\error.err",
         "Exito en la conversión >c:\\quillbox\\error.err"},
        {qb::ToolAction::Test, "Error al verificar archivo > c:\\quillbox\\error.err",
         "Exito al verificar archivo >c:\\quillbox\\error.err"},
        {qb::ToolAction::Repair, "Error al reparar archivo > c:\\quillbox\\error.err",
         "Exito al reparar archivo >c:\\quillbox\\error.err"},
        {qb::ToolAction::Sort, "Error al ordenar archivos > c:\\quillbox\\error.err",
         "Exito al ordenar archivos >c:\\quillbox\\error.err"},
        {qb::ToolAction::DirectRun, "Error en la ejecución > c:\\quillbox\\error.err",
         "Exito en la  ejecución >c:\\quillbox\\error.err"},
    };
    for (const Case& c : cases) {
        const qb::OutcomeTexts t = qb::outcomeTexts(c.action, e);
        // The literals hold accented letters as UTF-8; reading them as Latin-1 would turn each ó
        // into two characters and break the comparison.
        EXPECT_EQ(t.failure, QString::fromUtf8(c.failure));
        EXPECT_EQ(t.success, QString::fromUtf8(c.success));
    }
    const QString a = QStringLiteral("c:\\docs\\x.arj");
    EXPECT_EQ(qb::createExeStatusText(a),
              QStringLiteral("Quillbox procederá a crear el archivo ejecutable c:\\docs\\x.arj"));
    EXPECT_EQ(
        qb::testStatusText(a),
        QStringLiteral(
            "Quillbox verificará el siguiente archivo : c:\\docs\\x.arj. Espere un momento por favor. "));
    EXPECT_EQ(qb::repairStatusText(a),
              QStringLiteral(
                  "Quillbox reparara el siguiente archivo : c:\\docs\\x.arj. Espere un momento por favor. "));
}

TEST(ToolMessages, RcvtVexAndTypedCommands) {
    EXPECT_EQ(qb::rcvtVexText(),
              QStringLiteral("Rcvt mensaje.\r\n\r\nRcvt no puede convertir archivos\r\ncon extensión "
                             ".vex a .rar\r\nDescomprimalos y luego vuelva a\r\ncomprimirlos usando "
                             "Rar.\r\n"));
    // Typed commands go into the batch file unchanged unless they cannot stay one line of it.
    struct Case {
        QString command;
        bool accepted;
    };
    // Redirection and pipes pass, as do tabs and accented letters. A line break is refused because
    // the rest would become a second batch line. The length limit is inclusive: kMaxTypedCommand
    // characters pass and one more does not.
    const Case cases[] = {
        {QStringLiteral("c:\\vex.exe l c:\\x.vex > c:\\lista.txt | more"), true},
        {QStringLiteral("echo año\tñandú"), true},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("dir\r\necho otra"), false},
        {QStringLiteral("echo \u4e2d"), false}, // not in the batch file's code page
        {QString(qb::kMaxTypedCommand, u'x'), true},
        {QString(qb::kMaxTypedCommand + 1, u'x'), false},
    };
    // An empty problem text means the command is accepted. The failure message is cut to 40
    // characters so that the cases at the length limit do not flood the output.
    for (const Case& c : cases)
        EXPECT_EQ(qb::typedCommandProblem(c.command).isEmpty(), c.accepted)
            << c.command.left(40).toStdString();
    // The message is built from the length of the typed command, here 9000, and not from the
    // limit.
    EXPECT_EQ(qb::typedCommandProblem(QString(9000, u'x')), qb::commandTooLongText(9000));
}

} // namespace
