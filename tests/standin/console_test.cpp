#include "tools/standin/console.h"

#include <gtest/gtest.h>

#include <iostream>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pipe holding the given bytes, its write end closed: what a job's redirected standard input looks like.
int pipeWith(const std::string& bytes) {
    // The bytes are written before anyone reads, so they must fit into the pipe's buffer; the
    // tests use a few keys. The caller closes the descriptor returned.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    return fds[0];
}

TEST(StandinConsole, DosTextIsWindows1252WithCrLfAndErrorsNameTheProgram) {
    std::ostringstream out, err;
    standin::Console dosConsole("rar", out, err, standin::ConsoleText::Dos);
    dosConsole.line("Extrayendo AÑO.TXT ... OK");
    dosConsole.error("C:\\X.RAR: Path not found");
    // Ñ is two bytes in the UTF-8 source and the single byte D1 in Windows-1252.
    EXPECT_EQ(out.str(), "Extrayendo A\xD1O.TXT ... OK\r\n");
    EXPECT_EQ(err.str(), "rar: C:\\X.RAR: Path not found\r\n");

    std::ostringstream hostOut, hostErr;
    standin::Console hostConsole("rar", hostOut, hostErr, standin::ConsoleText::Host);
    hostConsole.line("AÑO.TXT");
    EXPECT_EQ(hostOut.str(), "AÑO.TXT\n");
}

TEST(StandinConsole, EveryLineShowsControlCharactersAsQuestionMarksButPrintedBytesStayRaw) {
    for (auto text : {standin::ConsoleText::Dos, standin::ConsoleText::Host}) {
        std::ostringstream out, err;
        standin::Console console("lha", out, err, text);
        const std::string end = text == standin::ConsoleText::Dos ? "\r\n" : "\n";
        // Only the control character itself is replaced: ESC [ 2 J becomes "?[2J", which a
        // terminal shows as plain text. part() adds no line end, so the "OK" follows on the same
        // line.
        console.part("Extracting a\x1b[2Jb.txt ... ");
        console.line("OK\x07");
        console.lines({"x\ry"});
        console.error("c\x1b]0;t\x07: damaged");
        // 9B is a control character above 7F, the one-byte form of ESC [. A check for codes below
        // 20 alone would let it through.
        console.note("n\x9b");
        console.bytes("\x1b[0m\r\n");
        EXPECT_EQ(out.str(), "Extracting a?[2Jb.txt ... OK?" + end + "x?y" + end + "\x1b[0m\r\n");
        EXPECT_EQ(err.str(), "lha: c?]0;t?: damaged" + end + "n?" + end);
    }
}

// A program's own standard output and error: the one that reaches the DOS console (a pipe to the DOS
// box) is in the console's code page 850, the one redirected into a file (a listing) in Windows-1252.
TEST(StandinConsole, TheDosConsoleGetsCodePage850AndAFileWindows1252) {
    // A writable array, because mkstemp puts the real name in place of the X's.
    char fileName[] = "/tmp/qbtest-console-XXXXXX";
    const int file = ::mkstemp(fileName);
    ASSERT_GE(file, 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The child gets descriptors 1 and 2 redirected, which leaves the test program's own output
    // alone.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(file, 2);
        // Built after the redirection, so it finds the pipe and the file behind the two streams.
        // The child leaves through _exit, which flushes no buffers, so the console has to flush
        // its own lines for the parent to see them.
        standin::Console console("vex", std::cout, std::cerr, standin::ConsoleText::Dos);
        console.line("Añadiendo AÑO.TXT ░▒█ €");
        console.error("AÑO.TXT");
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string piped;
    char buf[256];
    // The read returns 0 once no write end is open. That is why the parent closed its own copy
    // above; otherwise this loop would wait forever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        piped.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    // The literal is split because the "ad" that follows would be read as more hex digits of \xa4.
    // The euro sign does not exist in code page 850 and comes out as "EUR".
    EXPECT_EQ(piped, "A\xa4"
                     "adiendo A\xa5O.TXT \xb0\xb1\xdb EUR\r\n");
    std::string filed(256, '\0');
    // The child shares this descriptor's file position, which its writing moved to the end. pread
    // reads from offset 0 regardless.
    filed.resize(static_cast<size_t>(::pread(file, filed.data(), filed.size(), 0)));
    EXPECT_EQ(filed, "vex: A\xd1"
                     "O.TXT\r\n");
    ::close(file);
    ::unlink(fileName);
}

TEST(StandinConsole, YesNoReadsKeysUntilAnAnswerAndTakesTheEndAsNo) {
    struct Case {
        std::string keys;
        bool answer;
        std::string shown;
    };
    // In "xq\rN" the first three keys are passed over without an echo, and only the N that answers
    // is shown. When the input ends without an answer, the line is still closed.
    const std::vector<Case> cases = {
        {"y", true, "Overwrite CARTA.TXT? [Y/N] y\r\n"},
        {"xq\rN", false, "Overwrite CARTA.TXT? [Y/N] N\r\n"},
        {"", false, "Overwrite CARTA.TXT? [Y/N] \r\n"},
        {"zz", false, "Overwrite CARTA.TXT? [Y/N] \r\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        standin::Console console("arj", out, err, standin::ConsoleText::Dos);
        const int fd = pipeWith(c.keys);
        EXPECT_EQ(console.askYesNo("Overwrite CARTA.TXT?", fd), c.answer) << c.keys;
        EXPECT_EQ(out.str(), c.shown) << c.keys;
        ::close(fd);
    }
}

// A reader that took more than one byte would swallow the "y" with the first question, and the
// second would meet the end of input and count as no.
TEST(StandinConsole, OneAnswerTakesOneKeySoTheNextQuestionGetsTheNext) {
    std::ostringstream out, err;
    standin::Console console("lha", out, err, standin::ConsoleText::Host);
    const int fd = pipeWith("ny");
    EXPECT_FALSE(console.askYesNo("A?", fd));
    EXPECT_TRUE(console.askYesNo("B?", fd));
    ::close(fd);
}

TEST(StandinConsole, AKeyFromATerminalIsReadWithoutWaitingForTheLineEnd) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    // Makes sure the terminal starts in line mode; otherwise the key would arrive at once and the
    // test would prove nothing.
    ASSERT_TRUE(before.c_lflag & ICANON);
    // One key and no line end: only a read in raw mode returns it. The child reads, so a read that waits
    // for the line end is ended by its alarm instead of holding the test.
    ASSERT_EQ(::write(master, "y", 1), 1);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(10);
        const int key = standin::readKey(slave);
        termios after{};
        // The mode is compared after the read, and the exit code is 0 only if both the key and the
        // mode are right.
        const bool restored = ::tcgetattr(slave, &after) == 0 && after.c_lflag == before.c_lflag;
        ::_exit(key == 'y' && restored ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by the alarm died from a signal, so WIFEXITED is false.
    EXPECT_TRUE(WIFEXITED(status)) << "the read waited for a line end";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0)
        << "wrong key, or the terminal's mode not restored";
    ::close(slave);
    ::close(master);
}

TEST(StandinConsole, HelpVersionAndRefusals) {
    const std::vector<std::string> usage = {"Usage: rar <command> <archive>", "  l  list"};
    std::ostringstream out, err;
    standin::Console console("rar", out, err, standin::ConsoleText::Host);
    standin::CommandLine help;
    help.help = true;
    EXPECT_TRUE(standin::answerHelpOrVersion(help, usage, "rar 2.50", console));
    EXPECT_EQ(out.str(), "Usage: rar <command> <archive>\n  l  list\n");
    standin::CommandLine version;
    version.version = true;
    // Empties the stream, so the next comparison sees the version line alone.
    out.str("");
    EXPECT_TRUE(standin::answerHelpOrVersion(version, usage, "rar 2.50", console));
    EXPECT_EQ(out.str(), "rar 2.50\n");
    // With neither flag set the answer is false and the caller goes on with its work.
    EXPECT_FALSE(standin::answerHelpOrVersion(standin::CommandLine{}, usage, "rar 2.50", console));
    EXPECT_EQ(standin::refuseCommandLine("unknown switch -q", usage, console), standin::kExitUsage);
    EXPECT_EQ(err.str(), "rar: unknown switch -q\nUsage: rar <command> <archive>\n  l  list\n");

    standin::ExitStatus status;
    EXPECT_TRUE(status.ok());
    status.fail();
    // A later success must not wipe out an earlier failure: the code stays kExitFailure.
    status.fail(standin::kExitOk);
    EXPECT_EQ(status.code, standin::kExitFailure);
}

} // namespace
