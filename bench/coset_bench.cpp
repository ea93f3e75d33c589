// A coset at a time: the whole count of one coset and its three steps apart (the scatter of the
// phase-1 costs, the relaxation by the 14 phase-2 rows, the count), the count of a class's
// representative as the census runs it, and the enumeration of the classes. Over the same 16
// random cosets in every run; "coset" is the time per coset.
#include <benchmark/benchmark.h>
#include <vintaro/vintaro.h>

#include <random>
#include <vector>

#include "src/coset_pass.h"

namespace {

const std::vector<vtr::Coset>& cosets() {
    static const std::vector<vtr::Coset> all = [] {
        std::mt19937 engine(16);
        std::vector<vtr::Coset> list;
        for (int n = 0; n < 16; ++n) list.push_back(vtr::cosetAt(engine() % vtr::kCosetCount));
        return list;
    }();
    return all;
}

template <typename Step>
void perCoset(benchmark::State& state, Step step) {
    std::size_t n = 0;
    for (auto _ : state) step(cosets()[n++ % cosets().size()]);
    state.counters["coset"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CosetLengths(benchmark::State& state) {
    vtr::CosetCounter counter;
    perCoset(state, [&](const vtr::Coset& c) { benchmark::DoNotOptimize(counter.lengths(c)); });
}

void BM_CosetScatter(benchmark::State& state) {
    vtr::detail::coset::Pass pass;
    perCoset(state, [&](const vtr::Coset& c) { pass.scatter(c, vtr::detail::coset::kScatterCap); });
}

// The scatter of every candidate, which the count falls back on for a coset with a position
// beyond the cap (none met so far).
void BM_CosetScatterEveryCandidate(benchmark::State& state) {
    vtr::detail::coset::Pass pass;
    perCoset(state,
             [&](const vtr::Coset& c) { pass.scatter(c, vtr::detail::coset::kEveryCandidate); });
}

void BM_CosetRelax(benchmark::State& state) {
    vtr::detail::coset::Pass pass;
    pass.scatter(cosets()[0], vtr::detail::coset::kScatterCap);
    perCoset(state, [&](const vtr::Coset&) { pass.relax(); });
}

void BM_CosetCount(benchmark::State& state) {
    vtr::detail::coset::Pass pass;
    pass.scatter(cosets()[0], vtr::detail::coset::kScatterCap);
    pass.relax();
    perCoset(state, [&](const vtr::Coset&) { benchmark::DoNotOptimize(pass.count()); });
}

void BM_ClassEnumeration(benchmark::State& state) {
    for (auto _ : state) {
        vtr::CosetClasses classes;
        benchmark::DoNotOptimize(classes.count());
    }
}

BENCHMARK(BM_CosetLengths)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CosetScatter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CosetScatterEveryCandidate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CosetRelax)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CosetCount)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ClassEnumeration)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
