#include "tools/standin/outside_program.h"

#include "temp_home.h"
#include "tools/standin/safe_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using standin::OutsideRun;

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make comparisons
    // stable.
    std::sort(out.begin(), out.end());
    return out;
}

OutsideRun shell(const std::string& script) {
    OutsideRun r;
    r.program = "sh";
    r.args = {"-c", script};
    r.output = OutsideRun::Output::Lines;
    return r;
}

TEST(OutsideProgram, RunsWithItsArgumentsDirectoryEnvironmentAndInput) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "mis docs";
    fs::create_directories(dir);
    ::setenv("QB_TEST_LEFT_OUT", "secret", 1);
    // cat ends only at end of input, so the later output shows that the input was closed after its
    // two lines. The carriage return after cr is dropped, and standard error joins the same
    // stream, which gives "lastto stderr".
    OutsideRun r = shell("pwd; echo \"[$QB_TEST_LEFT_OUT][$QB_TEST_GIVEN]\"; cat; printf 'cr\\r\\nlast'; "
                         "echo 'to stderr' >&2; exit 3");
    r.cwd = dir;
    r.unset = {"QB_TEST_LEFT_OUT"};
    r.set = {"QB_TEST_GIVEN=given"};
    r.input = std::string("one\ntwo\n");
    std::vector<std::string> lines;
    std::string why;
    const auto e = standin::runOutsideProgram(
        r, [&](const std::string& l) { lines.push_back(l); }, why);
    ::unsetenv("QB_TEST_LEFT_OUT");
    EXPECT_TRUE(e.started) << why;
    EXPECT_FALSE(e.signalled);
    // A non-zero exit still counts as started; the code is passed on as it is.
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(lines,
              (std::vector<std::string>{dir.string(), "[][given]", "one", "two", "cr", "lastto stderr"}))
        << "a line without its end runs into the next write";
}

TEST(OutsideProgram, ProgramsThatCannotStartOrAreKilledAreTold) {
    qbtest::TempHome home;
    const fs::path notExecutable = home.root() / "arj";
    qbtest::writeFile(notExecutable, "#!/bin/sh\n");
    struct Case {
        OutsideRun run;
        bool started;
        bool signalled;
        int code;
    };
    OutsideRun missing;
    missing.program = "qb-no-such-program";
    OutsideRun plain;
    plain.program = notExecutable;
    // The program itself exists here; the missing directory alone must make the start fail.
    OutsideRun badDir = shell("true");
    badDir.cwd = home.root() / "missing";
    // The code is -1 when nothing started, the signal number after a kill, and the exit status
    // otherwise. In the kill case $$ is the shell's own pid, so it ends itself.
    const Case cases[] = {
        {missing, false, false, -1},       {plain, false, false, -1},
        {badDir, false, false, -1},        {shell("kill -TERM $$"), true, true, SIGTERM},
        {shell("exit 0"), true, false, 0},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto e = standin::runOutsideProgram(
            c.run, [](const std::string&) {}, why);
        EXPECT_EQ(e.started, c.started) << c.run.program << " " << why;
        EXPECT_EQ(e.signalled, c.signalled) << c.run.program;
        EXPECT_EQ(e.code, c.code) << c.run.program;
        EXPECT_EQ(why.empty(), c.started && !c.signalled) << why;
    }
}

// The stand-in (a child of the test) runs a program that fills its work directory with a tree and then
// waits; it reports the program's pid through a pipe, and the test ends the stand-in.
struct Interrupted {
    pid_t standIn = -1;
    // Stays -1 when no pid arrives, which the callers check before they use it.
    pid_t program = -1;
};

Interrupted startStandInWithProgram(const fs::path& archive) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    Interrupted out;
    out.standIn = ::fork();
    if (out.standIn == 0) {
        ::close(report[0]);
        std::string why;
        auto work = standin::WorkDirectory::createBeside(archive, why);
        if (!work)
            ::_exit(3);
        // The pid is printed only after the tree is built, since && stops at the first failure.
        // exec then puts sleep in the shell's place under the same pid, so the reported number is
        // that of the waiting program.
        OutsideRun r =
            shell("mkdir -p a/b/c && echo x > a/b/c/f && echo x > half.rar && echo $$ && exec sleep 600");
        r.cwd = work->path();
        standin::runOutsideProgram(
            r,
            [&](const std::string& l) {
                // The line end is put back because the reader's fgets returns at it; without it
                // the parent would go on waiting.
                const std::string line = l + "\n";
                if (::write(report[1], line.data(), line.size()) < 0)
                    ::_exit(5);
            },
            why);
        ::_exit(4); // not reached: the program waits until the test ends the stand-in
    }
    ::close(report[1]);
    FILE* in = ::fdopen(report[0], "r");
    char line[64] = {};
    if (in != nullptr && std::fgets(line, sizeof line, in) != nullptr)
        out.program = static_cast<pid_t>(std::atol(line));
    if (in != nullptr)
        std::fclose(in);
    return out;
}

TEST(OutsideProgram, AnEndingSignalEndsTheProgramAndRemovesTheWorkDirectory) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "out";
    fs::create_directories(dir);
    const fs::path archive = dir / "cartas.rar";
    qbtest::writeFile(archive, "old");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const Interrupted run = startStandInWithProgram(archive);
        ASSERT_GT(run.standIn, 0);
        // Also guards the calls below: kill with -1 addresses every process the test may signal.
        ASSERT_GT(run.program, 0) << "the program did not start";
        ASSERT_EQ(::kill(run.standIn, sig), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(run.standIn, &status, 0), run.standIn);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        // The stand-in waited for its program before it died: no process of that number is left.
        EXPECT_EQ(::kill(run.program, 0), -1) << "signal " << sig;
        // Signal 0 only tests for existence. A program that had ended but was not yet waited for
        // would still be found, so ESRCH shows it was reaped too.
        EXPECT_EQ(errno, ESRCH);
        // The work directory was made beside the archive, so its nested folders and half.rar would
        // leave an extra name here.
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"cartas.rar"}) << "signal " << sig;
        EXPECT_EQ(qbtest::readFile(archive), "old");
    }
}

TEST(OutsideProgram, TheProgramDoesNotOutliveAKilledStandIn) {
    qbtest::TempHome home;
    const fs::path archive = home.root() / "cartas.rar";
    // Orphans of the test's children come back to the test, so the program's end can be waited for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const Interrupted run = startStandInWithProgram(archive);
    ASSERT_GT(run.program, 0);
    ASSERT_EQ(::kill(run.standIn, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(run.standIn, &status, 0), run.standIn);
    ASSERT_EQ(::waitpid(run.program, &status, 0), run.program);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

} // namespace
