// The two walks of the configuration on a generated tree of 50,000 directories, and `find -type d`
// on the same tree as the peer. Run: search_bench (the tree is built in a temporary prefix once).
#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/program_search.h"
#include "platform/dos/dos_world.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Times two directory walks, collectDirectories and searchDisk, against find run as a child
// process. The three benchmarks share one Tree, which is generated in a temporary directory on
// first use and removed when the process ends. Wall-clock time is used for all three, since the
// CPU time of the find child would not show up in this process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 20 top directories, 50 below each, 49 below each of those: 50,020 directories.
constexpr int kTop = 20, kMiddle = 50, kLeaf = 49;

struct Tree {
    fs::path root;
    fs::path driveC;
    dos::World world;

    static fs::path makeTemp() {
        // mkdtemp replaces the XXXXXX in place, so t holds the real path afterwards.
        std::string t = (fs::temp_directory_path() / "qbsearch-bench-XXXXXX").string();
        if (!::mkdtemp(t.data()))
            throw std::runtime_error("cannot create a temporary directory");
        ::setenv("QUILLBOX_HOME", (fs::path(t) / "prefix").c_str(), 1);
        return t;
    }

    // The initialisers depend on the member order: root comes first because makeTemp creates the
    // directory and sets QUILLBOX_HOME before the world is opened.
    Tree() : root(makeTemp()), driveC(root / "prefix" / "drive_c"), world(dos::World::open(root / "prefix")) {
        int n = 0;
        for (int a = 0; a < kTop; ++a)
            for (int b = 0; b < kMiddle; ++b)
                for (int c = 0; c < kLeaf; ++c) {
                    const fs::path leaf = driveC / ("Dir" + std::to_string(a)) / ("Sub" + std::to_string(b)) /
                                          ("hoja" + std::to_string(c));
                    fs::create_directories(leaf);
                    // n counts leaves across the whole tree, so 49,000 leaves give 4,900 text
                    // files.
                    if (++n % 10 == 0)
                        std::ofstream(leaf / "nota.txt") << "texto\r\n";
                }
        // ofstream creates no directories, so these paths must lie within the generated ranges;
        // Dir19/Sub49/hoja48 is the very last leaf.
        for (const char* p :
             {"Dir3/Sub7/hoja5/ARJ.EXE", "Dir11/Sub40/hoja2/rar.exe", "Dir19/Sub49/hoja48/vex.exe"})
            std::ofstream(driveC / p) << "MZ";
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

void BM_FindTypeD(benchmark::State& state) {
    const std::string dir = tree().driveC.string();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 of the child goes to /dev/null, so the listing stays out of the benchmark's
        // own output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char find[] = "find", type[] = "-type", d[] = "d";
        std::string dirArg = dir;
        char* argv[] = {find, dirArg.data(), type, d, nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("find could not be started");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}

void BM_CollectDirectories(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state) {
        const QStringList dirs = qb::collectDirectories(tree().world, "c:\\", qb::DirSuffix::Backslash);
        count = static_cast<std::size_t>(dirs.size());
        benchmark::DoNotOptimize(dirs);
    }
    state.counters["directories"] = static_cast<double>(count);
}

void BM_SearchDisk(benchmark::State& state) {
    qb::ProgramBoxes boxes;
    for (auto _ : state) {
        // Cleared so that no iteration starts with programs found by the one before.
        boxes = {};
        qb::searchDisk(tree().world, "c:\\", boxes);
        benchmark::DoNotOptimize(boxes);
    }
    // Box 0 must hold the path created as Dir3/Sub7/hoja5/ARJ.EXE, given back in lower case with a
    // drive letter; it is checked once, after the timed loop.
    if (boxes[0] != QStringLiteral("c:\\dir3\\sub7\\hoja5\\arj.exe"))
        state.SkipWithError("the search did not find arj.exe");
}

BENCHMARK(BM_FindTypeD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollectDirectories)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
