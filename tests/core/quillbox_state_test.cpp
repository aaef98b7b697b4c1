/*
 * Checks how initGlobals fills a QuillboxState and how dirListOn interprets the text of
 * dirListSetting. The directory given to initGlobals decides appDir and the work-file paths;
 * names, switches and texts are fixed values. Each test builds its own state, so the tests can run
 * in any order.
 */
#include "frontend/core/quillbox_state.h"

#include <gtest/gtest.h>

namespace {

TEST(InitGlobals, ProgramDirectoryIsLowerCasedAndEndsInOneBackslash) {
    struct Case {
        const char* programDir;
        const char* appDir;
    };
    for (const Case& c : {Case{"C:\\QUILL", "c:\\quill\\"}, Case{"D:\\", "d:\\"},
                          Case{"C:\\Programas\\QuillBox\\", "c:\\programas\\quillbox\\"}}) {
        qb::QuillboxState s;
        qb::initGlobals(s, QString::fromUtf8(c.programDir));
        EXPECT_EQ(s.appDir, QString::fromUtf8(c.appDir)) << c.programDir;
    }
}

TEST(InitGlobals, WorkFilesSitInTheProgramDirectory) {
    qb::QuillboxState s;
    qb::initGlobals(s, QStringLiteral("C:\\QUILL"));
    // The directory is passed without a closing backslash, so these paths also show that the
    // separator is supplied before the names are joined on.
    EXPECT_EQ(s.fileBatch, QStringLiteral("c:\\quill\\quibat.bat"));
    EXPECT_EQ(s.fileErrorErr, QStringLiteral("c:\\quill\\error.err"));
    EXPECT_EQ(s.fileFilesTxt, QStringLiteral("c:\\quill\\files.txt"));
    EXPECT_EQ(s.fileFilesExc, QStringLiteral("c:\\quill\\files.exc"));
    EXPECT_EQ(s.fileArchivosLst, QStringLiteral("c:\\quill\\archivos.lst"));
    EXPECT_EQ(s.fileDirsTxt, QStringLiteral("c:\\quill\\dirs.txt"));
    EXPECT_EQ(s.fileHelp, QStringLiteral("c:\\quill\\quillbox.hlp"));
}

TEST(InitGlobals, SetsNamesSwitchesTemplateAndTips) {
    qb::QuillboxState s;
    // A new state has empty options anyway; filling the slots first is what proves that
    // initGlobals clears them.
    s.optionsArj[0] = QStringLiteral(" -m1");
    s.optionsArj[7] = QStringLiteral(" -v");
    qb::initGlobals(s, QStringLiteral("C:\\QUILLBOX"));

    EXPECT_EQ(s.compNames, (QStringList{"Arj", "Lha", "Vex", "Pkzip", "Pkunzip", "Rar"}));
    EXPECT_EQ(s.switchesArj, QStringLiteral(" -jm -js -va "));
    EXPECT_EQ(s.switchesLha, QStringLiteral(" -z2 -zarj -zrar "));
    EXPECT_EQ(s.switchesVex, QStringLiteral(" /sec /p "));
    EXPECT_EQ(s.switchesPkzip, QStringLiteral(" -ex "));
    EXPECT_EQ(s.switchesRar, QStringLiteral(" -s -m5 -ehs "));
    for (const QString& o : s.optionsArj)
        EXPECT_TRUE(o.isEmpty());

    // In DOS, "if not errorlevel 1" holds for exit codes below 1. Exit code 0 therefore jumps to
    // :exito and the echo of slot 5, while exit code 2 falls through to the echo of slot 2 and
    // leaves by slot 3. Swapping slots would report success for failure.
    EXPECT_EQ(s.batchTemplate[1], QStringLiteral("if not errorlevel 1 goto exito"));
    EXPECT_EQ(s.batchTemplate[2], QStringLiteral("echo "));
    EXPECT_EQ(s.batchTemplate[3], QStringLiteral("goto end"));
    EXPECT_EQ(s.batchTemplate[4], QStringLiteral(":exito"));
    EXPECT_EQ(s.batchTemplate[5], QStringLiteral("echo "));
    EXPECT_EQ(s.batchTemplate[6], QStringLiteral("goto end"));
    EXPECT_EQ(s.batchTemplate[7], QStringLiteral(":end"));
    EXPECT_EQ(s.crlf, QStringLiteral("\r\n"));

    // ASSERT rather than EXPECT, because index 10 below is valid only when the list has eleven
    // entries.
    ASSERT_EQ(s.tipTexts.size(), 11);
    EXPECT_EQ(s.tipTexts[2],
              QString::fromUtf8("Para comprimir archivos a varios discos utilize Arj, Pkzip ó Rar."));
    EXPECT_EQ(s.tipTexts[5],
              QString::fromUtf8("Para convertir un archivo comprimido a formato EXE seleccione en el "
                                "menú \"Archivo\" la opción \"Crear EXE\"."));
    EXPECT_TRUE(s.tipTexts[10].endsWith(QStringLiteral("el cual esta comprimiendo.")));
}

TEST(DirListSetting, OnOnlyWhenTheNumericValueIsMinusOne) {
    struct Case {
        const char* text;
        bool on;
    };
    // The text is compared as a number, with blanks ignored: "- 1" and "-1.0" both give -1 and
    // count as on. "-10" begins with the same characters but is another number, and text without a
    // number, such as "True" or "-", counts as off.
    for (const Case& c : {Case{"-1", true}, Case{" -1", true}, Case{"-1.0", true}, Case{"- 1", true},
                          Case{" 0", false}, Case{"0", false}, Case{"", false}, Case{"1", false},
                          Case{"True", false}, Case{"-10", false}, Case{"-", false}}) {
        qb::QuillboxState s;
        s.dirListSetting = QString::fromUtf8(c.text);
        EXPECT_EQ(s.dirListOn(), c.on) << '"' << c.text << '"';
    }
}

} // namespace
