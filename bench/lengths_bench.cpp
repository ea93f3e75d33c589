// The lengths table beside the search, in one run: optimal lengths one call at a time and in
// batches on 1 and 2 threads, solutions found knowing the length, batch records, a start with
// the table and without, and the whole file read and checked. The table is the file named by
// VINTARO_LENGTHS_TABLE, else the one the tests build (build/<preset>/lengths.table); without it
// the table's benchmarks are skipped. After the runs it prints the ratios of the medians.
#include <benchmark/benchmark.h>
#include <vintaro/vintaro.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/vintaro/batch.h"
#include "bench/console_options.h"
#include "src/lengths.h"

namespace {

std::filesystem::path tableFile() {
    const char* path = std::getenv("VINTARO_LENGTHS_TABLE");
    return path ? path : VINTARO_LENGTHS_TABLE_FILE;
}

// The lengths solver, or nothing (and the reason) when the file is not there or not right.
const vtr::Solver* tableSolver(std::string& why) {
    static std::string error;
    static const std::unique_ptr<vtr::Solver> solver = []() -> std::unique_ptr<vtr::Solver> {
        if (!std::filesystem::exists(tableFile())) {
            error = tableFile().string() + " is missing: run ctest -R lengths_table first";
            return nullptr;
        }
        try {
            return std::make_unique<vtr::Solver>(vtr::SolverOptions{.lengthsTable = tableFile()});
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
    }();
    why = error;
    return solver.get();
}

const vtr::Solver& plainSolver() {
    static const vtr::Solver s;
    return s;
}

// The statistics program's draws for seed 1: a million, so that the table's reads go all over
// its 2.6 GB as a long run's do; the search takes the first few thousand.
const std::vector<vtr::Scramble>& drawn() {
    static const std::vector<vtr::Scramble> all = [] {
        vtr::ScrambleDraws draws(1);
        std::vector<vtr::Scramble> list(1'000'000);
        for (auto& s : list) s = draws.next();
        return list;
    }();
    return all;
}

// The counter "length": time per scramble.
void perScramble(benchmark::State& state, std::size_t count) {
    state.counters["length"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#define NEED_TABLE(solver)                        \
    std::string why;                              \
    const vtr::Solver* solver = tableSolver(why); \
    if (solver == nullptr) {                      \
        state.SkipWithError(why.c_str());         \
        return;                                   \
    }

void BM_SearchLength(benchmark::State& state) {
    const std::span<const vtr::Scramble> some(drawn().data(), 2'000);
    for (auto _ : state) {
        for (const vtr::Scramble& s : some)
            benchmark::DoNotOptimize(plainSolver().optimalLength(s));
    }
    perScramble(state, some.size());
}

void BM_TableLength(benchmark::State& state) {
    NEED_TABLE(solver);
    for (auto _ : state) {
        for (const vtr::Scramble& s : drawn()) benchmark::DoNotOptimize(solver->optimalLength(s));
    }
    perScramble(state, drawn().size());
}

// Solver::optimalLengths: the batch path, several solves' reads in flight; also what
// vintaro_stats and Python's optimal_lengths call.
void BM_TableLengths(benchmark::State& state) {
    NEED_TABLE(solver);
    const auto threads = static_cast<unsigned>(state.range(0));
    std::vector<std::int8_t> lengths(drawn().size());
    for (auto _ : state) {
        solver->optimalLengths(drawn(), lengths, threads);
        benchmark::DoNotOptimize(lengths.data());
    }
    perScramble(state, drawn().size());
}

void BM_SearchSolve(benchmark::State& state) {
    const std::span<const vtr::Scramble> some(drawn().data(), 2'000);
    for (auto _ : state) {
        for (const vtr::Scramble& s : some) benchmark::DoNotOptimize(plainSolver().solve(s));
    }
    perScramble(state, some.size());
}

void BM_TableSolve(benchmark::State& state) {
    NEED_TABLE(solver);
    const std::span<const vtr::Scramble> some(drawn().data(), 2'000);
    for (auto _ : state) {
        for (const vtr::Scramble& s : some) benchmark::DoNotOptimize(solver->solve(s));
    }
    perScramble(state, some.size());
}

// vintaro --batch in-process: reading, solving, replaying and writing 4,000 records.
void batch(benchmark::State& state, const vtr::Solver& solver) {
    std::string input;
    for (int n = 0; n < 4'000; ++n) {
        for (const int dial : drawn()[n]) input += std::to_string(dial) + ' ';
        input.back() = '\n';
    }
    vtr::app::solver::BatchSettings settings;
    settings.threads = static_cast<unsigned>(state.range(0));
    const vtr::app::solver::SolveFunction solve = [&](const vtr::Scramble& s) {
        return solver.solve(s);
    };
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out, err;
        benchmark::DoNotOptimize(vtr::app::solver::runBatch(in, out, err, solve, settings));
    }
    perScramble(state, 4'000);
}

void BM_SearchBatch(benchmark::State& state) {
    batch(state, plainSolver());
}

void BM_TableBatch(benchmark::State& state) {
    NEED_TABLE(solver);
    batch(state, *solver);
}

// A start: a Solver made without the lengths table, and with it (the file opened and its
// structure checked, as every start with --lengths-table does; the file in the page cache, as
// after the first start).
void BM_PlainStart(benchmark::State& state) {
    for (auto _ : state) {
        const vtr::Solver solver;
        benchmark::DoNotOptimize(solver.table().data());
    }
}

void BM_TableStart(benchmark::State& state) {
    NEED_TABLE(present);
    for (auto _ : state) {
        const vtr::Solver solver(vtr::SolverOptions{.lengthsTable = tableFile()});
        benchmark::DoNotOptimize(solver.table().data());
    }
}

// The whole file read into memory and every slice checked against its hash: what the slices'
// first uses add up to over a long run.
void BM_TableReadAll(benchmark::State& state) {
    NEED_TABLE(present);
    for (auto _ : state) {
        const vtr::detail::lengths::LengthsTable table(tableFile(), 0, {});
        table.readAll(0);
        benchmark::DoNotOptimize(table.packed());
    }
}

constexpr int kRepetitions = 3;

BENCHMARK(BM_SearchLength)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLength)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLengths)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSolve)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSolve)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBatch)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableBatch)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStart)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableStart)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReadAll)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Keeps the median time per scramble (or per load) of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;
    std::map<std::string, double> perItem;  // seconds

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const auto& name = run.run_name;
            const auto found = run.counters.find("length");
            // The "length" counter is already per scramble, in seconds.
            perItem[name.function_name + (name.args.empty() ? "" : "/" + name.args)] =
                found != run.counters.end() ? found->second.value : run.GetAdjustedRealTime() / 1e3;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print(const char* what, const std::string& slow, const std::string& fast) const {
        const auto s = perItem.find(slow);
        const auto f = perItem.find(fast);
        if (s == perItem.end() || f == perItem.end() || f->second <= 0) return;
        std::printf("%-48s %9.2f us / %9.2f us = %7.2fx\n", what, s->second * 1e6, f->second * 1e6,
                    s->second / f->second);
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter(vtr::bench::consoleOptions(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of medians, per scramble (how many times faster the second is):\n");
    reporter.print("optimal length: search / table, one call each", "BM_SearchLength",
                   "BM_TableLength");
    reporter.print("optimal length: search / table, batch, 1 thread", "BM_SearchLength",
                   "BM_TableLengths/threads:1");
    reporter.print("table batch: 1 thread / 2 threads", "BM_TableLengths/threads:1",
                   "BM_TableLengths/threads:2");
    reporter.print("solve(): search / table", "BM_SearchSolve", "BM_TableSolve");
    reporter.print("vintaro --batch, 1 thread: search / table", "BM_SearchBatch/threads:1",
                   "BM_TableBatch/threads:1");
    reporter.print("vintaro --batch with the table: 1 / 2 threads", "BM_TableBatch/threads:1",
                   "BM_TableBatch/threads:2");
    reporter.print("start: with the table / without", "BM_TableStart", "BM_PlainStart");
    reporter.print("start with the table / one solve()", "BM_TableStart", "BM_SearchSolve");
    reporter.print("every slice read and checked / start with it", "BM_TableReadAll",
                   "BM_TableStart");
    benchmark::Shutdown();
}
