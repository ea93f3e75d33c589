// Batch throughput of vintaro --batch, in-process: scrambles solved per second on 1 and on 2
// threads (reading, solving, replaying and writing the records), and the ratio of the two.
#include <benchmark/benchmark.h>
#include <vintaro/vintaro.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "apps/vintaro/batch.h"
#include "bench/console_options.h"
#include "bench/drawn_lines.h"

namespace {

// Times whole runBatch calls over one fixed text at two thread counts, then turns the median times
// into rates. The solver and the text are function-local statics, so each is made once and shared
// by every repetition. The library hands finished runs to MedianReporter, whose map main reads
// only after the benchmarks have run.
constexpr int kScrambles = 2'000;

const vtr::Solver& solver() {
    static const vtr::Solver s;
    return s;
}

// The first kScrambles scrambles vintaro_stats draws with seed 5489, one per line.
const std::string& input() {
    static const std::string text = vtr::bench::drawnLines(5489, kScrambles);
    return text;
}

void BM_Batch(benchmark::State& state) {
    vtr::app::solver::BatchSettings settings;
    settings.threads = static_cast<unsigned>(state.range(0));
    settings.format = vtr::app::solver::BatchFormat::kText;
    const vtr::app::solver::SolveFunction solve = [](const vtr::Scramble& s) {
        return solver().solve(s);
    };
    // Makes the shared solver before the loop, so its construction is not timed.
    solver();
    for (auto _ : state) {
        // A drained stream would give the next iteration no scrambles, so each iteration opens a
        // new one.
        std::istringstream in(input());
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(vtr::app::solver::runBatch(in, out, err, solve, settings));
    }
    state.counters["scrambles"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kScrambles, benchmark::Counter::kIsRate);
}

// Wall-clock time counts here, as the main thread's CPU time would miss work done on other
// threads. The argument name yields the "threads:1" keys that main looks up, and repeating yields
// the median.
BENCHMARK(BM_Batch)->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Repetitions(3)->Unit(
    benchmark::kMillisecond);

// Keeps the median real time of each thread count.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    explicit MedianReporter(OutputOptions options) : ConsoleReporter(options) {}
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Reads argv before Initialize, which removes the flags it recognises.
    MedianReporter reporter(vtr::bench::consoleOptions(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto one = reporter.medians.find("threads:1");
    const auto two = reporter.medians.find("threads:2");
    // A benchmark filter can leave either median out.
    if (one != reporter.medians.end() && two != reporter.medians.end()) {
        // Medians are in milliseconds: 500 gives 2,000 / 0.5 = 4,000 per second.
        std::printf("\n%d scrambles: %.0f per second on 1 thread, %.0f on 2; ratio %.2fx\n",
                    kScrambles, kScrambles / (one->second / 1e3), kScrambles / (two->second / 1e3),
                    one->second / two->second);
    }
    benchmark::Shutdown();
}
