// Aliases for the members of a Debian-like tree: every directory holds a "copyright" and a
// "changelog.Debian.gz" (names that need an alias in a 12-character column) and one short name. The
// counter "per_entry" is the time per member; it grows with the size when the aliases are quadratic.
#include "tools/standin/names.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::vector<std::string> treeOf(std::size_t entries) {
    static const char* names[] = {"copyright", "changelog.Debian.gz", "README"};
    std::vector<std::string> paths;
    paths.reserve(entries);
    for (std::size_t i = 0; paths.size() < entries; ++i)
        for (const char* n : names)
            if (paths.size() < entries)
                paths.push_back("usr/share/doc/package-" + std::to_string(i) + "/" + n);
    return paths;
}

void ShownNamesOfRepeatedLongNames(benchmark::State& state) {
    const auto paths = treeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        standin::ShownNames shown(paths, 12);
        benchmark::DoNotOptimize(shown.shown(paths.size() - 1));
    }
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(paths.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShownNamesOfRepeatedLongNames)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// One family of aliases (CHANGE~1.GZ, CHANGE~2.GZ ...): AliasMaker goes on where it stopped; makeAlias
// alone tries from ~1 each time (quadratic, shown at 5,000 and 10,000 for the contrast).
template <bool kResume> void AliasesOfOneFamily(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::unordered_set<std::string> taken;
        taken.reserve(n);
        standin::AliasMaker aliases;
        const auto isTaken = [&](const std::string& x) { return taken.count(x) > 0; };
        for (std::size_t i = 0; i < n; ++i)
            taken.insert(kResume ? aliases.make("changelog.Debian.gz", isTaken)
                                 : standin::makeAlias("changelog.Debian.gz", isTaken));
        benchmark::DoNotOptimize(taken.size());
    }
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AliasesOfOneFamily<true>)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AliasesOfOneFamily<false>)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
