// Production code against the plain reference implementations, side by side on the same inputs:
// the search (statistics and interactive variants) against the exhaustive walk, the table
// generator against the scanning generation, and the table load. After the runs it prints the
// ratios of the medians.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <vintaro/statistics.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/vintaro/interactive_search.h"
#include "apps/vintaro/session.h"
#include "bench/console_options.h"
#include "src/draw.h"
#include "src/report.h"
#include "src/search.h"
#include "src/table.h"
#include "tests/support/oracle.h"

namespace {

using namespace vtr::detail;
using vtr::Scramble;

const std::uint8_t* table() {
    static const auto t = [] {
        auto bytes = std::make_unique<std::uint8_t[]>(kTableSize);
        generatePhase2Table(kPhase2Moves.data(), bytes.get());
        return bytes;
    }();
    return t.get();
}

// The first 20 scrambles the statistics program draws with MT19937's default seed.
const std::vector<Scramble>& scrambles() {
    static const std::vector<Scramble> all = [] {
        std::mt19937 engine(5489);
        std::vector<Scramble> list;
        for (int n = 0; n < 20; ++n) list.push_back(vtr::detail::drawScramble(engine));
        return list;
    }();
    return all;
}

// One iteration solves all 20 scrambles; the time per solve is the counter "solve".
template <typename Solve>
void solveAll(benchmark::State& state, Solve solve) {
    table();
    for (auto _ : state) {
        for (const Scramble& s : scrambles()) solve(s);
    }
    state.counters["solve"] =
        benchmark::Counter(static_cast<double>(state.iterations() * scrambles().size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StatsExhaustive(benchmark::State& state) {
    const int stopAt = static_cast<int>(state.range(0));
    solveAll(state, [&](const Scramble& s) {
        benchmark::DoNotOptimize(vtr::oracle::exhaustiveWithStop(s.data(), table(), stopAt));
    });
}

void BM_StatsProduction(benchmark::State& state) {
    const int stopAt = static_cast<int>(state.range(0));
    solveAll(state, [&](const Scramble& s) {
        benchmark::DoNotOptimize(searchWithStop(s.data(), table(), stopAt));
    });
}

// The interactive variants write their whole report, moves included, to a string stream.
template <typename Search>
void interactive(benchmark::State& state, Search search) {
    solveAll(state, [&](const Scramble& s) {
        std::ostringstream out;
        vtr::app::solver::writeSearchReport(out, reportOf(s, search(s), table()));
        benchmark::DoNotOptimize(out.str().size());
    });
}

void BM_InteractiveExhaustive(benchmark::State& state) {
    interactive(state, [](const Scramble& s) {
        return vtr::oracle::exhaustiveWalk(s.data(), table()).full;
    });
}

void BM_InteractiveProduction(benchmark::State& state) {
    interactive(state, [](const Scramble& s) { return searchAll(s.data(), table()); });
}

void BM_GenerateScanning(benchmark::State& state) {
    auto bytes = std::make_unique<std::uint8_t[]>(kTableSize);
    for (auto _ : state) vtr::oracle::generateByScanning(kPhase2Moves.data(), bytes.get());
}

void BM_GenerateProduction(benchmark::State& state) {
    auto bytes = std::make_unique<std::uint8_t[]>(kTableSize);
    for (auto _ : state) generatePhase2Table(kPhase2Moves.data(), bytes.get());
}

struct TableDir {
    std::filesystem::path dir;
    TableDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vintaro-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        std::ofstream(dir / "phase2.table", std::ios::binary)
            .write(reinterpret_cast<const char*>(table()), kTableSize);
    }
    ~TableDir() { std::filesystem::remove_all(dir); }
};

// Reading and validating the file, as every start but the first does.
void BM_LoadTable(benchmark::State& state) {
    TableDir files;
    Phase2Table bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareTable(bytes.data(), files.dir / "phase2.table"));
    }
}

// A whole interactive session that quits at once: banner, allocation, load, prompt.
void BM_StartAndQuit(benchmark::State& state) {
    TableDir files;
    for (auto _ : state) {
        std::istringstream in("q\n");
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(vtr::app::solver::runSession(
            in, out, err, [] { return 0; }, files.dir / "phase2.table"));
    }
}

// A statistics run of 4,000 optimal solves as vintaro_stats --count makes it, on 1 or 2 threads:
// drawing in order, solving in blocks spread over the threads, counting in draw order. The
// counter "solves" is solves per second of wall-clock time.
void BM_StatsRunThreads(benchmark::State& state) {
    constexpr std::uint64_t kSolves = 4000;
    vtr::StatisticsPlan plan;
    plan.count = kSolves;
    plan.threads = static_cast<unsigned>(state.range(0));
    plan.blockSolves = vtr::kBlockSolves;
    const vtr::Solver solver;
    for (auto _ : state) {
        vtr::ScrambleDraws draws(5489);
        benchmark::DoNotOptimize(vtr::solveDraws(draws, solver, plan));
    }
    state.counters["solves"] = benchmark::Counter(static_cast<double>(state.iterations() * kSolves),
                                                  benchmark::Counter::kIsRate);
}

constexpr int kRepetitions = 3;

BENCHMARK(BM_StatsExhaustive)
    ->ArgName("stopAt")
    ->Arg(0)
    ->Arg(8)
    ->Arg(11)
    ->Arg(14)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsProduction)
    ->ArgName("stopAt")
    ->Arg(0)
    ->Arg(8)
    ->Arg(9)
    ->Arg(10)
    ->Arg(11)
    ->Arg(12)
    ->Arg(13)
    ->Arg(14)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InteractiveExhaustive)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InteractiveProduction)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateScanning)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateProduction)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTable)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAndQuit)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsRunThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// Keeps the median real time per iteration of each benchmark, to print ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const auto& name = run.run_name;
                medians[name.function_name + (name.args.empty() ? "" : "/" + name.args)] =
                    run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RatioReporter& r, const std::string& slow, const std::string& fast) {
    const auto s = r.medians.find(slow);
    const auto f = r.medians.find(fast);
    if (s == r.medians.end() || f == r.medians.end()) return;
    std::printf("%-36s / %-36s = %10.0fx\n", slow.c_str(), fast.c_str(), s->second / f->second);
}

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter(vintaro_bench::consoleOptions(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of medians (how many times faster the second is):\n");
    for (const char* stop : {"0", "8", "11", "14"}) {
        printRatio(reporter, std::string("BM_StatsExhaustive/stopAt:") + stop,
                   std::string("BM_StatsProduction/stopAt:") + stop);
    }
    printRatio(reporter, "BM_InteractiveExhaustive", "BM_InteractiveProduction");
    printRatio(reporter, "BM_GenerateScanning", "BM_GenerateProduction");
    const auto one = reporter.medians.find("BM_StatsRunThreads/threads:1");
    const auto two = reporter.medians.find("BM_StatsRunThreads/threads:2");
    if (one != reporter.medians.end() && two != reporter.medians.end()) {
        std::printf("statistics run, solves per second, 2 threads / 1 thread = %.2fx\n",
                    one->second / two->second);
    }
    benchmark::Shutdown();
}
