#include "apps/vintaro_stats/stats_run.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "apps/common/status.h"
#include "apps/common/table_start.h"

namespace vtr::app::stats {

int readAnswer(std::istream& in) {
    int value = 0;
    // On overflow the stream stores the nearest limit and fails; such an answer counts as 0.
    if (!(in >> value)) value = 0;
    return value;
}

namespace {

void writeScramble(std::ostream& out, const Scramble& scramble) {
    for (int dial : scramble) out << ' ' << dial;
}

}  // namespace

void writeReport(std::ostream& out, std::int64_t millis, const vtr::Tally& tally, double divisor) {
    out << "Took " << static_cast<double>(millis) / 1000 << " seconds.\n";
    for (int k = 0; k < vtr::kLengthCount; ++k) out << k << '\t' << tally.histogram[k] << '\n';
    // With no solves the average is 0/0, which glibc on x86-64 prints as "-nan"; written out,
    // so that every platform prints the same (the sign and spelling of a NaN vary).
    out << "Average: ";
    if (divisor == 0) {
        out << "-nan";
    } else {
        out << averageLength(tally, divisor);
    }
    out << '\n';
    out << "Easiest scramble (" << tally.easiest.length << " moves):\n";
    writeScramble(out, tally.easiest.scramble);
    out << "\nHardest scramble (" << tally.hardest.length << " moves):\n";
    writeScramble(out, tally.hardest.scramble);
    out << '\n';
}

std::optional<Solver> startRun(std::ostream& out, std::ostream& err, const TableChoice& table,
                               const LengthsRequest& lengths) {
    out << kBanner;
    return startSolver(out, err, table, lengths);
}

int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const vtr::app::MillisClock& clock, const TableChoice& table, unsigned threads,
                  const LengthsRequest& lengths) {
    ScrambleDraws draws(seed);
    std::optional<Solver> solver = startRun(out, err, table);
    if (!solver) return kExitTableFile;
    const auto takeLengthsTable = [&](const vtr::StatisticsPlan& plan) {
        if (lengths.file.empty()) return true;
        if (plan.stopAt > 0) {
            notUsedWithStop(err, lengths, "stop ", plan.stopAt);
            return true;
        }
        solver = addLengthsTable(*solver, out, err, lengths);
        return solver.has_value();
    };
    return askSolveAndReport(
        in, out, clock, threads,
        [&](const vtr::StatisticsPlan& plan, const auto& solved) {
            return vtr::solveDraws(draws, *solver, plan, solved);
        },
        takeLengthsTable);
}

void notUsedWithStop(std::ostream& err, const LengthsRequest& lengths, const char* stopName,
                     int stop) {
    err << lengths.program << ": --lengths-table: not used with " << stopName << stop
        << " (the table serves stop 0); " << lengths.file.string()
        << " was neither built nor checked\n";
}

int askSolveAndReport(std::istream& in, std::ostream& out, const MillisClock& clock,
                      unsigned threads, const SolvingLoop& loop, const BeforeSolving& before) {
    out << "How many random solves?\n";
    const int solveCount = readAnswer(in);
    out << "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";
    const int stopAt = readAnswer(in);

    vtr::StatisticsPlan plan;
    plan.count = static_cast<std::uint64_t>(std::max(solveCount, 0));
    plan.stopAt = stopAt;
    plan.threads = threads;
    // On one thread each solve is followed at once by its progress mark.
    plan.blockSolves = threads == 1 ? 1 : vtr::kBlockSolves;
    if (before && !before(plan)) return kExitTableFile;
    const std::int64_t t0 = clock();
    const vtr::Tally tally = loop(plan, [&](std::uint64_t i) {
        if (i % 100 == 0) {
            out << ' ' << i;
            if (i % 1000 == 900) out << '\n';
        }
    });
    const std::int64_t t1 = clock();

    out << '\n';
    // A negative first answer solves nothing and divides by itself: the average is -0.
    writeReport(out, t1 - t0, tally, static_cast<double>(solveCount));
    return kExitOk;
}

}  // namespace vtr::app::stats
