// ARJ.EXE ended by a signal while Debian's arj is at work: neither arj nor a work directory is left.
// ARJ.EXE runs as C:\COMMAND.COM starts it (QUILLBOX_IN_DOS=1, DOS paths), signalled directly.
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The processes whose command line mentions text (arj is given the host paths of the test's world).
std::vector<pid_t> processesMentioning(const std::string& text) {
    std::vector<pid_t> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while it is read: its file then reads as nothing.
        const int fd = ::open((e.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        std::string cmd;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            cmd.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        if (cmd.find(text) != std::string::npos)
            out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

std::vector<std::string> hiddenEntries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("."))
            out.push_back(e.path().filename().string());
    return out;
}

class ArjInterrupted : public ::testing::Test {
protected:
    qbtest::TempHome home;
    fs::path c;

    void SetUp() override {
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        c = home.driveC();
        fs::create_directories(c / "BIG");
        fs::create_directories(c / "DEST");
        qbtest::writeFile(c / "BIG" / "carta.txt", "Querido amigo,\r\n");
        // A large file of zeros without its blocks on the disk: arj takes seconds to pack or unpack it.
        const fs::path big = c / "BIG" / "ceros.bin";
        qbtest::writeFile(big, "");
        fs::resize_file(big, std::uintmax_t{1} << 30);
    }

    // Starts ARJ.EXE with args and returns once it has shown a line starting with one of the marks
    // (arj is then at work); the result is ARJ.EXE's wait status after the signal.
    int interruptAfter(const std::vector<std::string>& args, const std::vector<std::string>& marks, int sig,
                       std::string& shown) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addchdir_np(&fa, c.c_str());
        std::vector<std::string> store{(qbtest::binDir() / "qb-arj").string()};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : store)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore{"QUILLBOX_IN_DOS=1"};
        for (char** e = environ; *e != nullptr; ++e)
            if (!std::string_view(*e).starts_with("QUILLBOX_IN_DOS="))
                envStore.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        char line[4096];
        bool atWork = false;
        while (!atWork && std::fgets(line, sizeof line, in) != nullptr) {
            shown += line;
            for (const std::string& m : marks)
                atWork = atWork || std::string_view(line).starts_with(m);
        }
        EXPECT_TRUE(atWork) << shown;
        ::kill(pid, sig);
        std::fclose(in);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return status;
    }

    void expectNothingLeft(const fs::path& dir, int status, int sig, const std::string& shown) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
            << "ARJ.EXE ended before the signal: " << status << "\n"
            << shown;
        EXPECT_EQ(processesMentioning(home.root().string()), std::vector<pid_t>{}) << "arj is still running";
        EXPECT_EQ(hiddenEntries(dir), std::vector<std::string>{}) << "a work directory is left";
    }
};

TEST_F(ArjInterrupted, AddingLeavesNoArjAndNoWorkDirectory) {
    for (int sig : {SIGTERM, SIGINT}) {
        std::string shown;
        const int status =
            interruptAfter({"a", "C:\\BIG\\big.arj", "C:\\BIG\\*.*"}, {"Creating archive"}, sig, shown);
        expectNothingLeft(c / "BIG", status, sig, shown);
        EXPECT_FALSE(fs::exists(c / "BIG" / "big.arj")) << "a half-made archive was put in place";
    }
}

TEST_F(ArjInterrupted, ExtractingLeavesNoArjAndNoWorkDirectory) {
    // The archive: the zeros pack into a few kilobytes.
    fs::resize_file(c / "BIG" / "ceros.bin", std::uintmax_t{1} << 28);
    std::string shown;
    {
        const fs::path arj = c / "BIG";
        ASSERT_EQ(std::system(
                      ("cd '" + arj.string() + "' && arj a -y -m1 -i big.arj ceros.bin carta.txt >/dev/null")
                          .c_str()),
                  0);
    }
    for (int sig : {SIGTERM, SIGHUP}) {
        const int status = interruptAfter({"x", "-y", "C:\\BIG\\big.arj", "C:\\DEST\\"},
                                          {"Processing archive", "Extracting"}, sig, shown);
        expectNothingLeft(c / "DEST", status, sig, shown);
        EXPECT_FALSE(fs::exists(c / "DEST" / "ceros.bin"));
    }
}

} // namespace
