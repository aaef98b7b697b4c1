/*
 * Runs a host program to its end and makes file contents for tests. The runner spawns the child
 * with both output streams on one pipe, reads until end of file and only then collects the exit
 * status. The generators depend on nothing but their arguments, so a failing case can be repeated.
 */
#include "host_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>

extern char** environ;

namespace arjtest {

RunResult run(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
              const std::vector<std::string>& extraEnv) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The comparison includes the '=', so "PATH=x" replaces "PATH=/bin" but leaves "PATHEXT=1"
        // alone.
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        });
        if (!replaced)
            envStore.push_back(entry);
    }
    for (const auto& e : extraEnv)
        envStore.push_back(e);
    // These pointers lead into envStore's strings, so envStore must be complete by now; a later
    // push_back could move them.
    std::vector<char*> env;
    for (auto& e : envStore)
        env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    // While the parent holds the write end, read() never reports end of file and the loop below
    // would hang.
    close(pipeFd[1]);
    RunResult r;
    if (rc != 0) {
        // exitCode keeps its initial -1 here, which no program that ran can give.
        close(pipeFd[0]);
        r.output = "cannot start " + argv[0];
        return r;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n <= 0)
            break;
        r.output.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFd[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, because a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, so signal 11 becomes 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string textBytes(std::size_t size, unsigned seed) {
    static const char* words[] = {"archivo ",  "comprimir ", "el ",  "la ",    "de ",
                                  "datos\r\n", "Quillbox ",  "Arj ", "lista ", "1994 ",
                                  "disquete ", "extraer ",   "año ", "ñandú "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size)
        s += words[rng() % (sizeof words / sizeof *words)];
    s.resize(size);
    return s;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::string repetitiveBytes(std::size_t size) {
    std::string s;
    while (s.size() < size)
        s += "ABABABABABAB0123456789";
    // The unit has 22 bytes: for size 30 the loop builds 44 and this cuts them to 30.
    s.resize(size);
    return s;
}

} // namespace arjtest
