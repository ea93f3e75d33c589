// The public library's calls that the Python module makes, timed in C++ on the scrambles
// bench/python_bench.py uses, so that the script can set the module's time beside the
// library's: many optimal lengths on 1 and 2 threads, the same on solved scrambles (where the
// search costs next to nothing and the rest is the call itself), and single solves.
#include <benchmark/benchmark.h>
#include <vintaro/vintaro.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kCount = 10'000;

const vtr::Solver& solver() {
    static const vtr::Solver s;
    return s;
}

// vintaro.random_scrambles(10000, 1): the statistics program's draws for seed 1.
const std::vector<vtr::Scramble>& drawn() {
    static const std::vector<vtr::Scramble> all = [] {
        vtr::ScrambleDraws draws(1);
        std::vector<vtr::Scramble> list(kCount);
        for (auto& s : list) s = draws.next();
        return list;
    }();
    return all;
}

// "scramble": the time per scramble; "count": scrambles per iteration, for the script's own
// per-scramble figures from the processor time.
void perScramble(benchmark::State& state, std::size_t count) {
    state.counters["count"] = static_cast<double>(count);
    state.counters["scramble"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OptimalLengths(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    std::vector<std::int8_t> lengths(drawn().size());
    for (auto _ : state) {
        solver().optimalLengths(drawn(), lengths, threads);
        benchmark::DoNotOptimize(lengths.data());
    }
    perScramble(state, drawn().size());
}

void BM_OptimalLengthsSolved(benchmark::State& state) {
    const std::vector<vtr::Scramble> solved(kCount);
    std::vector<std::int8_t> lengths(solved.size());
    for (auto _ : state) {
        solver().optimalLengths(solved, lengths, 1);
        benchmark::DoNotOptimize(lengths.data());
    }
    perScramble(state, solved.size());
}

void BM_Solve(benchmark::State& state) {
    constexpr std::size_t kSolves = 1'000;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kSolves; ++i) {
            benchmark::DoNotOptimize(solver().solve(drawn()[i]));
        }
    }
    perScramble(state, kSolves);
}

}  // namespace

BENCHMARK(BM_OptimalLengths)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimalLengthsSolved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Solve)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
