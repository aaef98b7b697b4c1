// The batch interpreter run for real (C:\COMMAND.COM in a temporary world) with the fake archiver.
#include "frontend/jobs/job_batch.h"
#include "job_world.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using qbtest::readFile;
using qbtest::writeFile;

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// The helpers build on each other: batchFile() and job() write a batch file into the temporary
// world and hand it to command(), which starts the interpreter as a separate process. Environment
// variables set by a test reach the fake archiver by inheritance through that process.
class Interpreter : public qbtest::JobWorld {
protected:
    // Runs C:\COMMAND.COM with the arguments in the host directory of a DOS directory.
    RunResult command(const QStringList& args, const std::string& dosDir = "C:\\") {
        QProcess p;
        p.setProgram(QString::fromStdString(host("C:\\COMMAND.COM").string()));
        p.setArguments(args);
        p.setWorkingDirectory(QString::fromStdString(host(dosDir).string()));
        p.start();
        // An interpreter that hangs is reported after 30 seconds. The check does not return, so
        // the values read below mean little in that case, and the destructor of QProcess then
        // kills the process.
        EXPECT_TRUE(p.waitForFinished(30000));
        // The two channels are read apart, which lets a test tell the output of commands from the
        // interpreter's error messages.
        return {p.exitCode(), p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    // The bytes are written as given, so callers supply the CR LF line ends themselves. Each call
    // replaces T.BAT.
    RunResult batchFile(const std::string& bytes) {
        writeFile(host("C:\\QUILLBOX\\T.BAT"), bytes);
        return command({"/C", "C:\\QUILLBOX\\T.BAT"});
    }
    RunResult job(const QString& cmd) {
        // The failure line comes first and the success line second. Each has one blank before ">",
        // and echo keeps it, which is why the outcomes compared below end in a blank before CR LF.
        EXPECT_TRUE(qb::writeJobBatch(state, world, cmd,
                                      QStringLiteral("Error en la compresión > ") + state.fileErrorErr,
                                      QStringLiteral("Exito en la compresión >") + state.fileErrorErr));
        return command({"/C", state.fileBatch});
    }
};

TEST_F(Interpreter, ExitCodeChoosesTheEchoLine) {
    // Only 0 counts as success. The values 1, 2 and 255 show that the check covers the whole range
    // of nonzero codes. The expected text has the single byte 0xF3 for the accented o, not its two
    // UTF-8 bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Exito en la compresi\xf3n \r\n"},
        {"1", "Error en la compresi\xf3n \r\n"},
        {"2", "Error en la compresi\xf3n \r\n"},
        {"255", "Error en la compresi\xf3n \r\n"},
    };
    for (const auto& [code, outcome] : cases) {
        SCOPED_TRACE(code);
        setenv("QB_FAKE_EXIT", code, 1);
        const RunResult r = job(QStringLiteral("c:\\quillbox\\programas\\fakearc.exe a x.arj"));
        EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), outcome);
        EXPECT_EQ(r.out, ""); // @echo off: nothing of the batch itself is shown
    }
}

TEST_F(Interpreter, MarkerFormWritesTheDigitWithBlanksAround) {
    setenv("QB_FAKE_EXIT", "1", 1);
    // Exit code 1 selects the first of the two texts. Echo drops one separator blank, and the
    // blanks on both sides of the digit belong to the text, so the file holds " 1 " and not "1".
    qb::writeJobBatch(state, world, QStringLiteral("c:\\quillbox\\programas\\fakearc.exe l x.arj"),
                      QStringLiteral(" 1 > ") + state.fileErrorErr,
                      QStringLiteral(" 0 > ") + state.fileErrorErr);
    command({"/C", state.fileBatch});
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), " 1 \r\n");
}

TEST_F(Interpreter, ProgramThatCannotBeStartedIsBadCommandAndFails) {
    // Missing, not an executable file, and an extension DOS cannot run.
    writeFile(host("C:\\QUILLBOX\\TEXTO.EXE"), "just text");
    writeFile(host("C:\\QUILLBOX\\LEEME.TXT"), "just text");
    // The four names fail for different reasons: a missing directory, a bare name not on the
    // search path, a file that is no program, and an extension that is not run. All must look the
    // same to the caller.
    for (const char* cmd :
         {"c:\\nada\\arj.exe a x", "noexiste", "c:\\quillbox\\texto.exe", "c:\\quillbox\\leeme.txt"}) {
        SCOPED_TRACE(cmd);
        const RunResult direct = command({"/C", cmd});
        EXPECT_EQ(direct.exitCode, 1);
        EXPECT_NE(direct.err.find("Bad command or file name"), std::string::npos);
        // Within a job, a program that cannot be started has to leave a nonzero errorlevel like
        // one that ran and failed. Otherwise the job would record a success although nothing was
        // done.
        job(QString::fromLatin1(cmd));
        EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n");
    }
}

TEST_F(Interpreter, ProgramGetsItsArgumentsSplitAtBlanksAndRunsInTheDosCurrentDirectory) {
    std::filesystem::create_directories(host("C:\\DOCS"));
    writeFile(host("C:\\QUILLBOX\\FILES.TXT"), "c:\\docs\\a.txt\r\nc:\\docs\\b.txt\r\n");
    // A bare name is found through the search path (C:\QUILLBOX\PROGRAMAS is on it).
    const RunResult r = command({"/C", "fakearc  a -jm  x.arj !c:\\quillbox\\files.txt"}, "C:\\DOCS");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The fake archiver logs its working directory, one line for each argument, and the content of
    // the list file. The "!" argument arrives unchanged, and the DOS path in it could be opened by
    // the program.
    EXPECT_EQ(readFile(log),
              "run\ncwd " + host("C:\\DOCS").string() +
                  "\narg a\narg -jm\narg x.arj\narg !c:\\quillbox\\files.txt\n"
                  "list !c:\\quillbox\\files.txt\n| c:\\docs\\a.txt\n| c:\\docs\\b.txt\nend\n");
}

TEST_F(Interpreter, RedirectionToFilesAndDevices) {
    writeFile(home.root() / "listing.txt", "linea 1\r\nlinea 2\r\n");
    setenv("QB_FAKE_LISTING", (home.root() / "listing.txt").c_str(), 1);
    // The missing blank in "uno>" and the blank in "dos >>" show up in OUT.TXT as "uno" and "dos
    // ". The listing goes to a file, to NUL and to the printer, so each device is tried with a
    // program's output or with echo.
    const RunResult r = batchFile("@echo off\r\n"
                                  "fakearc l x > c:\\quillbox\\archivos.lst\r\n"
                                  "echo uno>c:\\quillbox\\out.txt\r\n"
                                  "echo dos >> c:\\quillbox\\out.txt\r\n"
                                  "fakearc l x > nul\r\n"
                                  "fakearc l x > lpt1\r\n"
                                  "echo impreso>prn\r\n"
                                  "echo a la consola > con\r\n");
    EXPECT_EQ(file("C:\\QUILLBOX\\ARCHIVOS.LST"), "linea 1\r\nlinea 2\r\n");
    EXPECT_EQ(file("C:\\QUILLBOX\\OUT.TXT"), "uno\r\ndos \r\n");
    // Sending output to NUL must not create a file of that name in the current directory or
    // anywhere the browser would show it.
    EXPECT_FALSE(std::filesystem::exists(host("C:\\QUILLBOX\\NUL")));
    // lpt1 and prn are the same printer, so the echoed line follows the listing in one spool file
    // instead of replacing it.
    EXPECT_EQ(file("C:\\QUILLBOX\\LPT1.PRN"), "linea 1\r\nlinea 2\r\nimpreso\r\n");
    // The exact match also shows that none of the redirected listings reached the screen.
    EXPECT_EQ(r.out, "a la consola \r\n");
}

TEST_F(Interpreter, OutputIntoAnExistingLongerFileLeavesOnlyTheNewText) {
    // The old content is longer than the new on purpose. Without truncation the 8 bytes of "nuevo
    // " and CR LF would be followed by the remaining 192 x and the old outcome. One file is
    // written by echo and the other by a started program.
    writeFile(host("C:\\QUILLBOX\\ERROR.ERR"), std::string(200, 'x') + "\r\nold outcome\r\n");
    writeFile(host("C:\\QUILLBOX\\ARCHIVOS.LST"), std::string(5000, 'y'));
    writeFile(home.root() / "listing.txt", "corta\r\n");
    setenv("QB_FAKE_LISTING", (home.root() / "listing.txt").c_str(), 1);
    batchFile("@echo off\r\n"
              "echo nuevo > c:\\quillbox\\error.err\r\n"
              "fakearc l x > c:\\quillbox\\archivos.lst\r\n");
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "nuevo \r\n");
    EXPECT_EQ(file("C:\\QUILLBOX\\ARCHIVOS.LST"), "corta\r\n");
}

TEST_F(Interpreter, InputRedirectionFeedsTheProgramFromADosFile) {
    // The comment of a compress job reaches the archiver on its standard input: " -z < c:\...\comment".
    writeFile(host("C:\\QUILLBOX\\COMMENT"), "Cartas de 1994\r\n");
    setenv("QB_FAKE_MODE", "read-line", 1);
    const RunResult r = job(QStringLiteral("fakearc a x.zip -z < c:\\quillbox\\comment"));
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Exito en la compresi\xf3n \r\n") << r.err;
    // The redirection is taken out of the arguments, so "-z" is the last one. The CR of the DOS
    // line reaches the program as part of what it reads.
    EXPECT_EQ(readFile(log), "run\ncwd " + host("C:\\").string() +
                                 "\narg a\narg x.zip\narg -z\nstdin Cartas de 1994\r\nend\n");
    // Input and output redirections together, in either order; NUL reads as an empty file.
    std::filesystem::remove(log);
    command({"/C", "fakearc >c:\\quillbox\\o.txt <c:\\quillbox\\comment"});
    command({"/C", "fakearc < nul"});
    // Both runs add to the same log, which was removed before them, so it holds the two in order.
    // The second one read from NUL and got an empty line.
    EXPECT_EQ(readFile(log), "run\ncwd " + host("C:\\").string() + "\nstdin Cartas de 1994\r\nend\n" +
                                 "run\ncwd " + host("C:\\").string() + "\nstdin \nend\n");
    EXPECT_TRUE(std::filesystem::exists(host("C:\\QUILLBOX\\O.TXT")));
    // A missing input file stops the command before the program starts, and it counts as a failure.
    std::filesystem::remove(log);
    const RunResult missing = command({"/C", "fakearc a x.zip -z < c:\\quillbox\\nada"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("File not found"), std::string::npos);
    // The log was removed just before, so its absence proves that the program was not started.
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(Interpreter, StartedProgramsAreToldTheirArgumentsAreDosPaths) {
    // A host script as a DOS program prints what it was given; an outer value of the variable is replaced.
    writeFile(host("C:\\QUILLBOX\\ENVSHOW.EXE"),
              "#!/bin/sh\nprintf '%s|%s' \"$QUILLBOX_IN_DOS\" \"$QUILLBOX_HOME\"\n");
    // The script is written as an ordinary file, and the host starts it only with the execute
    // permission.
    std::filesystem::permissions(host("C:\\QUILLBOX\\ENVSHOW.EXE"), std::filesystem::perms::owner_all);
    // The outer value differs from the expected "1", so the test cannot pass on an inherited one.
    setenv("QUILLBOX_IN_DOS", "0", 1);
    const RunResult r = command({"/C", "c:\\quillbox\\envshow"});
    unsetenv("QUILLBOX_IN_DOS");
    EXPECT_EQ(r.out, "1|" + home.prefix().string()) << r.err;
}

TEST_F(Interpreter, HelpAndVersionAreAnsweredWithoutRunningAnything) {
    for (const char* ask : {"--help", "/?"}) {
        SCOPED_TRACE(ask);
        const RunResult r = command({ask});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("COMMAND [/C string]"), std::string::npos);
    }
    const RunResult v = command({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // The version line ends in a plain LF, unlike the CR LF that echo writes.
    EXPECT_EQ(v.out, "Quillbox DOS command interpreter 1.0\n");
    // After /C, a "/?" belongs to the program named.
    command({"/C", "fakearc /?"});
    EXPECT_NE(readFile(log).find("arg /?\n"), std::string::npos);
}

TEST_F(Interpreter, PrinterCommandReceivesPrinterOutputWhenThereIsOne) {
    // A printer command that writes what it is given into a file, standing in for lp.
    const auto printed = home.root() / "printed.txt";
    writeFile(home.root() / "lp.sh", "#!/bin/sh\ncat > '" + printed.string() + "'\n");
    std::filesystem::permissions(home.root() / "lp.sh", std::filesystem::perms::owner_all);
    setenv("QUILLBOX_LP", (home.root() / "lp.sh").c_str(), 1);
    command({"/C", "echo hoja > lpt1"});
    EXPECT_EQ(readFile(printed), "hoja \r\n");
    // Output the printer command has accepted must not be spooled as well, or it would be printed
    // and kept.
    EXPECT_FALSE(std::filesystem::exists(host("C:\\QUILLBOX\\LPT1.PRN")));
    // A printer command that fails does not lose the output: it goes to the spool file.
    setenv("QUILLBOX_LP", "false", 1);
    command({"/C", "echo otra > prn"});
    EXPECT_EQ(file("C:\\QUILLBOX\\LPT1.PRN"), "otra \r\n");
}

TEST_F(Interpreter, ControlFlowEchoStateAndLabels) {
    // "if errorlevel N" holds when the exit code is N or higher. With 3, the test for 4 fails, the
    // test for 3 holds, and its negation fails.
    setenv("QB_FAKE_EXIT", "3", 1);
    const RunResult r = batchFile("@echo off\r\n"
                                  "fakearc\r\n"
                                  "if errorlevel 4 echo four\r\n"
                                  "if errorlevel 3 echo three\r\n"
                                  "if not errorlevel 3 echo not-three\r\n"
                                  "if exist c:\\command.com echo exists\r\n"
                                  "if not exist c:\\nothing.txt echo missing\r\n"
                                  "if a==a echo same\r\n"
                                  "goto SALTO\r\n"
                                  "echo skipped\r\n"
                                  ":salto\r\n"
                                  "echo\r\n"
                                  "echo.\r\n"
                                  "rem echo not printed > c:\\rem.txt\r\n"
                                  "goto nowhere\r\n"
                                  "echo after missing label\r\n");
    // "goto SALTO" finds ":salto" whatever the case and jumps over "skipped". A bare "echo"
    // reports the state, while "echo." prints an empty line. The text after the missing label does
    // not appear, because that goto ends the batch file.
    EXPECT_EQ(r.out, "three\r\nexists\r\nmissing\r\nsame\r\nECHO is off\r\n\r\n");
    EXPECT_NE(r.err.find("Label not found"), std::string::npos);
    // A redirection on a rem line is part of the remark and creates no file.
    EXPECT_FALSE(std::filesystem::exists(host("C:\\REM.TXT")));
    EXPECT_EQ(r.exitCode, 1); // the missing label is an error of the batch file
}

TEST_F(Interpreter, TypedCommandLinesRunInternalCommandsAndPipes) {
    writeFile(host("C:\\QUILLBOX\\A.TXT"), "contenido\r\n");
    // The second type reads CON, which in a pipe is the output of the first, and the last segment
    // sends it to the file. The copy and del below work on the files made here, so the order of
    // these steps matters.
    EXPECT_EQ(command({"/C", "type c:\\quillbox\\a.txt | type con > c:\\quillbox\\b.txt"}).exitCode, 0);
    EXPECT_EQ(file("C:\\QUILLBOX\\B.TXT"), "contenido\r\n");
    command({"/C", "copy c:\\quillbox\\b.txt c:\\quillbox\\c.txt"});
    EXPECT_EQ(file("C:\\QUILLBOX\\C.TXT"), "contenido\r\n");
    // "?" stands for one character, so this pattern takes A.TXT, B.TXT and C.TXT together.
    command({"/C", "del c:\\quillbox\\?.txt"});
    EXPECT_FALSE(std::filesystem::exists(host("C:\\QUILLBOX\\A.TXT")));
    EXPECT_FALSE(std::filesystem::exists(host("C:\\QUILLBOX\\C.TXT")));
    // A failing internal command is a failure too.
    EXPECT_EQ(command({"/C", "del c:\\quillbox\\nada.txt"}).exitCode, 1);
    EXPECT_EQ(command({"/C", "type c:\\quillbox\\nada.txt"}).exitCode, 1);
}

TEST_F(Interpreter, WithoutArgumentsItRunsTypedLinesUntilExit) {
    QProcess p;
    p.setProgram(QString::fromStdString(host("C:\\COMMAND.COM").string()));
    p.setWorkingDirectory(QString::fromStdString(host("C:\\QUILLBOX").string()));
    p.start();
    // The line after exit must not be run. Closing the write channel afterwards gives the
    // interpreter an end of input too, so it cannot wait for more typing.
    p.write("echo hola\r\ncd\r\nfakearc\r\nexit\r\necho never\r\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    // A bare cd turns the host working directory back into its DOS name. The exact match also
    // shows that no banner or prompt is mixed into this output.
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "hola\r\nC:\\QUILLBOX\r\n");
    EXPECT_NE(readFile(log).find("run\n"), std::string::npos);
}

TEST_F(Interpreter, CrashedOrKilledProgramIsAFailure) {
    // A program ended by a signal has no exit code of its own, so the interpreter has to turn such
    // an end into a nonzero errorlevel for the job to see a failure.
    for (const char* mode : {"crash", "kill"}) {
        SCOPED_TRACE(mode);
        setenv("QB_FAKE_MODE", mode, 1);
        job(QStringLiteral("fakearc a x.arj"));
        EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n");
    }
}

} // namespace
