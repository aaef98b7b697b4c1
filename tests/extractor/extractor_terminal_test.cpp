// A question answered on a terminal: the key counts without Enter.
#include "vex_archive_builder.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads from fd into text until want appears or the terminal closes; false after 20 s without it.
bool readUntil(int fd, std::string& text, const std::string& want) {
    // An empty want means reading until the terminal closes. It needs its own test, because
    // searching for an empty string succeeds at once. The search covers all text so far, so a
    // match split between two reads is found.
    while (want.empty() || text.find(want) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // On Linux, reading the master side fails with EIO once the other side is closed, so an
        // error and a zero count both mean the end.
        if (n <= 0)
            return want.empty();
        text.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

TEST(ExtractorTerminal, KeyCountsWithoutEnter) {
    qbtest::TempHome home;
    const fs::path work = home.root() / "work";
    fs::create_directories(work);
    const fs::path sfx = vextest::makeSfx(
        home.root() / "sfx", vextest::ArchiveBuilder().stored("A.TXT", "a").comment(0, "Hi").bytes());

    int master = -1;
    // The child gets a new terminal as its standard input, output and error, so the extractor sees
    // a terminal and not a pipe.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(work.c_str()) != 0)
            ::_exit(126);
        ::execl(sfx.c_str(), sfx.c_str(), "out", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    const bool asked = readUntil(master, text, "[Y/N]:");
    if (asked) {
        // If the terminal still collected whole lines, both keys would wait for Enter and the read
        // below would time out.
        EXPECT_EQ(::write(master, "qY", 2), 2); // no Enter
    }
    const bool ended = asked && readUntil(master, text, "");
    // Without this, waitpid could block forever on a child that is still waiting for a key.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);

    // Fatal checks come after the child is reaped and the master closed, so a failure leaves
    // neither behind.
    ASSERT_TRUE(asked) << text;
    EXPECT_TRUE(ended) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("qY"), std::string::npos) << text; // the other key is echoed too
    EXPECT_EQ(qbtest::readFile(work / "out" / "A.TXT"), "a");
}

// On a terminal the progress bar's cells arrive as UTF-8 (light shade, full block), not as the code
// page 437 bytes a UTF-8 terminal cannot show.
TEST(ExtractorTerminal, ProgressBarIsUtf8) {
    qbtest::TempHome home;
    const fs::path work = home.root() / "work";
    fs::create_directories(work);
    const fs::path sfx =
        vextest::makeSfx(home.root() / "sfx", vextest::ArchiveBuilder().stored("A.TXT", "abc").bytes());

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(work.c_str()) != 0)
            ::_exit(126);
        ::execl(sfx.c_str(), sfx.c_str(), "out", "/N", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    // With no comment in the archive and /N given, nothing is asked, so the output can be read
    // straight to its end.
    const bool ended = readUntil(master, text, "");
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);

    ASSERT_TRUE(ended) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("Expanding out\\A.TXT "), std::string::npos) << text;
    std::string bar;
    for (int i = 0; i < 10; ++i)
        bar += "\u2591";
    EXPECT_NE(text.find(" " + bar), std::string::npos) << text;
    EXPECT_NE(text.find("\u2588"), std::string::npos) << text;
    // The UTF-8 forms of the two cells are E2 96 91 and E2 96 88, so a B0 or DB byte can only be
    // an unconverted cell.
    EXPECT_EQ(text.find('\xB0'), std::string::npos) << text;
    EXPECT_EQ(text.find('\xDB'), std::string::npos) << text;
    EXPECT_EQ(qbtest::readFile(work / "out" / "A.TXT"), "abc");
}

} // namespace
