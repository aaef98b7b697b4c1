// mainwindow_bench: the main window's file list on directories of 10,000 and 100,000 files.
//   BM_LsF             ls -f on the host directory (the peer: a bare directory read by a separate program)
//   BM_WorldFind       the DOS world's full directory read (sizes, times, every attribute)
//   BM_WorldFindNames  the names-and-kinds directory read the file list builds on
//   BM_ListPlainFiles  reading and sorting the names the file list shows (no window)
//   BM_RefreshFileList the whole refill of List1 in the real window (offscreen)
//   BM_SelectAll       select-all followed by deselect-all on the filled list
//   BM_Subdirectories  the directory tree's read of one directory (its subdirectories)
//   BM_OpenDirectory   opening the directory in the real window as a user does (Dir1 and List1), with
//                      the memory the open directory holds per entry (counter bytes_per_entry, from
//                      the heap in use before and after the first open)
// The ratios of BM_RefreshFileList and BM_OpenDirectory to BM_LsF are the figures of interest.
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/file_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One prefix for the whole run, with C:\F10000 and C:\F100000 holding that many small files. With
// QB_BENCH_PREFIX set, that prefix is used and kept, and directories already filled are not written
// again, so a script that starts the program many times makes the files once.
struct Fixture {
    fs::path prefix;
    bool keep = false;
    std::unique_ptr<dos::World> world;

    Fixture() {
        if (const char* given = std::getenv("QB_BENCH_PREFIX"); given && *given) {
            prefix = given;
            keep = true;
        } else {
            prefix = fs::temp_directory_path() / ("qb-mainwindow-bench-" + std::to_string(::getpid()));
        }
        setenv("QUILLBOX_HOME", prefix.c_str(), 1);
        world = std::make_unique<dos::World>(dos::World::open(prefix));
    }
    ~Fixture() {
        std::error_code ec;
        if (!keep)
            fs::remove_all(prefix, ec);
    }
    const fs::path& dir(int n) {
        auto it = dirs.find(n);
        if (it != dirs.end())
            return it->second;
        const fs::path d = prefix / "drive_c" / ("F" + std::to_string(n));
        fs::create_directories(d);
        const fs::path last = d / ("FILE" + std::to_string(n - 1) + ".TXT");
        if (!fs::exists(last))
            for (int i = 0; i < n; ++i)
                std::ofstream(d / ("FILE" + std::to_string(i) + ".TXT")) << 'x';
        return dirs[n] = d;
    }
    QString dosDir(int n) { return QStringLiteral("C:\\F") + QString::number(n); }

    std::map<int, fs::path> dirs;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LsF(benchmark::State& state) {
    const fs::path& d = fixture().dir(int(state.range(0)));
    const std::string dir = d.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        char ls[] = "ls";
        char f[] = "-f";
        char* argv[] = {ls, f, const_cast<char*>(dir.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start ls");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WorldFind(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    const std::string pattern = (fixture().dosDir(n) + QStringLiteral("\\*.*")).toStdString();
    for (auto _ : state) {
        auto found = fixture().world->find(pattern);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_WorldFindNames(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    const std::string pattern = (fixture().dosDir(n) + QStringLiteral("\\*.*")).toStdString();
    for (auto _ : state) {
        auto found = fixture().world->findNames(pattern, 0);
        if (!found.ok() || found->size() != std::size_t(n)) {
            state.SkipWithError("wrong listing");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ListPlainFiles(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    const QString dir = fixture().dosDir(n);
    for (auto _ : state) {
        auto names = qb::listPlainFiles(*fixture().world, dir, QStringLiteral("*.*"));
        if (!names.ok() || names.value().size() != n) {
            state.SkipWithError("wrong listing");
            break;
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RefreshFileList(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    qb::CommandRegistry registry;
    qb::WinJob win(*fixture().world, registry);
    win.resize(1024, 700);
    win.show();
    win.setDirPath(fixture().dosDir(n));
    for (auto _ : state) {
        win.refreshFileList();
        // The list is laid out and painted as a user would see it.
        QApplication::processEvents();
    }
    if (win.List1->count() != n)
        state.SkipWithError("wrong list");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SelectAll(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    qb::CommandRegistry registry;
    qb::WinJob win(*fixture().world, registry);
    win.resize(1024, 700);
    win.show();
    win.setDirPath(fixture().dosDir(n));
    for (auto _ : state) {
        win.selectAllFiles();
        QApplication::processEvents();
        win.deselectAllFiles();
        QApplication::processEvents();
    }
    if (!win.list1SelectedRows().isEmpty())
        state.SkipWithError("selection left");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Subdirectories(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    const QString dir = fixture().dosDir(n);
    for (auto _ : state) {
        auto names = qb::DirListBox::subdirectories(*fixture().world, dir);
        if (!names.ok() || !names.value().isEmpty()) {
            state.SkipWithError("wrong listing");
            break;
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Heap bytes in use by this process (allocated and not freed), so memory freed earlier and reused
// does not hide what the open directory holds.
long residentBytes() {
    return static_cast<long>(::mallinfo2().uordblks);
}

void BM_OpenDirectory(benchmark::State& state) {
    const int n = int(state.range(0));
    fixture().dir(n);
    qb::CommandRegistry registry;
    qb::WinJob win(*fixture().world, registry);
    win.resize(1024, 700);
    win.show();
    win.setDirPath(QStringLiteral("C:\\"));
    QApplication::processEvents();
    const long before = residentBytes();
    win.setDirPath(fixture().dosDir(n));
    QApplication::processEvents();
    const long after = residentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        win.setDirPath(QStringLiteral("C:\\"));
        QApplication::processEvents();
        state.ResumeTiming();
        win.setDirPath(fixture().dosDir(n));
        QApplication::processEvents();
    }
    if (win.List1->count() != n)
        state.SkipWithError("wrong list");
    state.counters["bytes_per_entry"] = double(after - before) / n;
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_LsF)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFind)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFindNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPlainFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFileList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subdirectories)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDirectory)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char qtName[] = "mainwindow_bench";
    char* qtArgv[] = {qtName, nullptr};
    // The application lives here rather than among the static objects: destroying it at exit,
    // after parts of Qt are gone already, crashed.
    QApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
