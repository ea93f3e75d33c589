// Production code against the plain reference implementations, side by side on the same inputs
// in one run: the search (statistics and interactive variants) at every vector level this
// processor runs against the exhaustive walk, the table generator at every level and whole first
// starts of the program (generating and writing the table) against the scanning generation, the
// table load and whole later starts, and batch mode against a statistics run on one thread.
// After the runs it prints the ratios of the medians, per level.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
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

#include "apps/vintaro/batch.h"
#include "apps/vintaro/interactive_search.h"
#include "apps/vintaro/session.h"
#include "bench/console_options.h"
#include "bench/drawn_lines.h"
#include "src/draw.h"
#include "src/isa.h"
#include "src/report.h"
#include "src/search.h"
#include "src/table.h"
#include "tests/support/oracle.h"

namespace {

using namespace vtr::detail;
using vtr::Scramble;

extern "C" char** environ;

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

void statsProduction(benchmark::State& state, Isa level, int stopAt) {
    solveAll(state, [&](const Scramble& s) {
        benchmark::DoNotOptimize(search::withStop(s.data(), table(), stopAt, level));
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

void interactiveProduction(benchmark::State& state, Isa level) {
    interactive(state,
                [level](const Scramble& s) { return search::whole(s.data(), table(), level); });
}

void BM_GenerateScanning(benchmark::State& state) {
    auto bytes = std::make_unique<std::uint8_t[]>(kTableSize);
    for (auto _ : state) vtr::oracle::generateByScanning(kPhase2Moves.data(), bytes.get());
}

void generateProduction(benchmark::State& state, Isa level) {
    auto bytes = std::make_unique<std::uint8_t[]>(kTableSize);
    for (auto _ : state) generatePhase2Table(kPhase2Moves.data(), bytes.get(), level);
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
    vtr::TableFileError::Step step{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareTable(bytes.data(), files.dir / "phase2.table", step));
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

// The interactive program as a whole process, started without arguments in `dir` with an empty
// standard input at `level` (VINTARO_ISA): the banner, the table, the prompt, the end.
void startProgram(const std::filesystem::path& dir, Isa level) {
    const std::string variable = std::string(kIsaVariable) + "=" + std::string(isaName(level));
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with(std::string(kIsaVariable) + "=")) {
            env.push_back(*e);
        }
    }
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string program = VINTARO_EXE;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, env.data());
    std::filesystem::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || status != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
}

// A first start: no table file, so the program generates the table and writes the file.
void firstStart(benchmark::State& state, Isa level) {
    TableDir files;
    const std::filesystem::path file = files.dir / "phase2.table";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
        startProgram(files.dir, level);
    }
}

// A later start: the program reads and checks the file.
void laterStart(benchmark::State& state, Isa level) {
    TableDir files;
    for (auto _ : state) startProgram(files.dir, level);
}

// Batch mode on one thread, in-process as vintaro --batch runs it: 4,000 scrambles (the
// statistics run's draws) read from text lines, solved, replayed and written as text records.
// The counter "solves" is scrambles per second of wall-clock time.
void BM_BatchOneThread(benchmark::State& state) {
    constexpr int kScrambles = 4000;
    static const std::string input = vtr::bench::drawnLines(5489, kScrambles);
    static const vtr::Solver solver;
    vtr::app::solver::BatchSettings settings;
    settings.threads = 1;
    const vtr::app::solver::SolveFunction solve = [](const Scramble& s) { return solver.solve(s); };
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(vtr::app::solver::runBatch(in, out, err, solve, settings));
    }
    state.counters["solves"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kScrambles, benchmark::Counter::kIsRate);
}

// A statistics run of 4,000 optimal solves as vintaro_stats --count makes it, on 1 or 2 threads:
// drawing in order, solving in blocks spread over the threads, counting in draw order. The
// counter "solves" is solves per second of wall-clock time.
void BM_StatsRunThreads(benchmark::State& state) {
    constexpr std::uint64_t kSolves = 4000;
    vtr::StatisticsPlan plan;
    plan.count = kSolves;
    plan.threads = static_cast<unsigned>(state.range(0));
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
BENCHMARK(BM_InteractiveExhaustive)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateScanning)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTable)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAndQuit)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsRunThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchOneThread)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

// The production paths at every level this processor runs, named by the level.
void registerLevels() {
    for (const Isa level : runnableIsas()) {
        const std::string name(isaName(level));
        for (const int stop : {0, 8, 9, 10, 11, 12, 13, 14}) {
            benchmark::RegisterBenchmark(
                ("BM_StatsProduction/" + name + "/stopAt:" + std::to_string(stop)).c_str(),
                [level, stop](benchmark::State& state) { statsProduction(state, level, stop); })
                ->Repetitions(kRepetitions)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(
            ("BM_InteractiveProduction/" + name).c_str(),
            [level](benchmark::State& state) { interactiveProduction(state, level); })
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_GenerateProduction/" + name).c_str(),
            [level](benchmark::State& state) { generateProduction(state, level); })
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);
        // Whole processes: many short runs, so that the median stands above the noise.
        benchmark::RegisterBenchmark(("BM_FirstStartProcess/" + name).c_str(),
                                     [level](benchmark::State& state) { firstStart(state, level); })
            ->Iterations(20)
            ->Repetitions(5)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LaterStartProcess/" + name).c_str(),
                                     [level](benchmark::State& state) { laterStart(state, level); })
            ->Iterations(20)
            ->Repetitions(5)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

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
    std::printf("%-36s / %-40s = %8.0fx\n", slow.c_str(), fast.c_str(), s->second / f->second);
}

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter(vtr::bench::consoleOptions(argc, argv));
    registerLevels();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of medians (how many times faster the second is), per vector level:\n");
    for (const Isa level : runnableIsas()) {
        const std::string name(isaName(level));
        for (const char* stop : {"0", "8", "11", "14"}) {
            printRatio(reporter, std::string("BM_StatsExhaustive/stopAt:") + stop,
                       "BM_StatsProduction/" + name + "/stopAt:" + stop);
        }
        printRatio(reporter, "BM_InteractiveExhaustive", "BM_InteractiveProduction/" + name);
        printRatio(reporter, "BM_GenerateScanning", "BM_GenerateProduction/" + name);
        printRatio(reporter, "BM_GenerateScanning", "BM_FirstStartProcess/" + name);
    }
    const auto one = reporter.medians.find("BM_StatsRunThreads/threads:1");
    const auto two = reporter.medians.find("BM_StatsRunThreads/threads:2");
    const auto batch = reporter.medians.find("BM_BatchOneThread");
    if (one != reporter.medians.end() && two != reporter.medians.end()) {
        std::printf("statistics run, solves per second, 2 threads / 1 thread = %.2fx\n",
                    one->second / two->second);
    }
    if (one != reporter.medians.end() && batch != reporter.medians.end()) {
        // Both solve the same 4,000 scrambles on one thread.
        std::printf("batch mode, scrambles per second on one thread / a statistics run's = %.3f\n",
                    one->second / batch->second);
    }
    std::printf("process's vector level (the other benchmarks): %s\n",
                std::string(isaName(chosenIsa())).c_str());
    benchmark::Shutdown();
}
