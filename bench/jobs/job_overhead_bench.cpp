// The cost of one whole job (write the batch file, start it through the interpreter, the program ends at
// once, read the outcome) against the bare start of the same program and waiting for it.
#include "frontend/core/quillbox_state.h"
#include "frontend/jobs/job_batch.h"
#include "frontend/jobs/job_outcome.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "platform/task/dos_box.h"
#include "platform/task/run_and_wait.h"
#include "temp_home.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Times a job run through a batch file against starting the same program directly. The benchmarks
// share one BenchWorld, built on first use, whose home directory, DOS world and program state stay
// in place between them. In a job, each iteration writes the batch file, runs it and waits, then
// reads the outcome, in that order because the outcome is what the run leaves behind. Two variants
// of the whole job differ only in the show mode.
struct BenchWorld {
    qbtest::TempHome home;
    // Opened on home's prefix, so home must stay declared above it; members are built in
    // declaration order and destroyed in reverse.
    dos::World world = dos::World::open(home.prefix());
    qb::QuillboxState state;
    BenchWorld() {
        batch::installPrograms(world, qbtest::binDir());
        // The link puts the test program where kProgram points; the two spellings differ only in
        // case.
        std::filesystem::create_symlink(qbtest::binDir() / "qb_fake_archiver",
                                        *world.toHost("C:\\QUILLBOX\\PROGRAMAS\\NOOP.EXE"));
        qb::initGlobals(state, qb::defaultAppDir());
        // A started program inherits this environment, so values left in the calling shell are
        // cleared to keep runs alike.
        unsetenv("QB_FAKE_LOG");
        unsetenv("QB_FAKE_MODE");
        unsetenv("QB_FAKE_LISTING");
        unsetenv("QB_FAKE_EXIT");
    }
};

BenchWorld& benchWorld() {
    static BenchWorld w;
    return w;
}

const QString kProgram = QStringLiteral("c:\\quillbox\\programas\\noop.exe");

void BM_BareStart(benchmark::State& st) {
    auto& w = benchWorld();
    for (auto _ : st)
        if (!qb::runAndWait(w.world, kProgram, 0))
            st.SkipWithError("start failed");
}

void wholeJob(benchmark::State& st, int showMode) {
    auto& w = benchWorld();
    for (auto _ : st) {
        qb::writeJobBatch(w.state, w.world, kProgram, QStringLiteral(" 1 > ") + w.state.fileErrorErr,
                          QStringLiteral(" 0 > ") + w.state.fileErrorErr);
        qb::runAndWait(w.world, w.state.fileBatch, showMode);
        if (!qb::readJobOutcome(w.state, w.world, qb::OutcomeForm::Marker).succeeded)
            st.SkipWithError("job failed");
    }
}

// The interpreter's share: the same batch file with an empty command line (nothing else is started).
void BM_BatchWithoutProgram(benchmark::State& st) {
    auto& w = benchWorld();
    for (auto _ : st) {
        qb::writeJobBatch(w.state, w.world, QString(), QStringLiteral(" 1 > ") + w.state.fileErrorErr,
                          QStringLiteral(" 0 > ") + w.state.fileErrorErr);
        qb::runAndWait(w.world, w.state.fileBatch, 0);
        if (!qb::readJobOutcome(w.state, w.world, qb::OutcomeForm::Marker).succeeded)
            st.SkipWithError("job failed");
    }
}

void BM_WholeJobHidden(benchmark::State& st) {
    wholeJob(st, 0);
}
void BM_WholeJobWithDosBox(benchmark::State& st) {
    wholeJob(st, 1);
}

BENCHMARK(BM_BareStart)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BatchWithoutProgram)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeJobHidden)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeJobWithDosBox)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so the default must be set
    // before that; a non-empty value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qb::installDosBox();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
