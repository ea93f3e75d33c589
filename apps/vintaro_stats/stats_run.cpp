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

void Tally::add(std::uint64_t index, const Scramble& scramble, int length) {
    ++histogram[static_cast<std::size_t>(length)];
    if (length < easiest.length) easiest = {index, length, scramble};
    if (length > hardest.length) hardest = {index, length, scramble};
}

std::uint64_t Tally::solves() const {
    std::uint64_t sum = 0;
    for (std::uint64_t n : histogram) sum += n;
    return sum;
}

std::uint64_t shardSolves(std::uint64_t count, std::uint64_t index, std::uint64_t shards) {
    return count > index ? (count - index - 1) / shards + 1 : 0;
}

Tally solveDraws(ScrambleDraws& draws, const Solver& solver, const Plan& plan,
                 const std::function<void(std::uint64_t)>& solved) {
    Tally tally;
    const std::size_t block = std::max<std::size_t>(1, plan.blockSolves);
    std::vector<Scramble> scrambles;
    std::vector<std::uint64_t> indices;
    std::vector<std::int8_t> lengths;
    const std::uint64_t share = shardSolves(plan.count, plan.shardIndex, plan.shardCount);
    scrambles.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(block, share)));
    indices.reserve(scrambles.capacity());
    for (std::uint64_t i = 0; i < plan.count;) {
        // Every draw is made, in order, so that the engine's stream is the same for every shard;
        // only this shard's draws are kept for solving.
        scrambles.clear();
        indices.clear();
        for (; i < plan.count && scrambles.size() < block; ++i) {
            const Scramble scramble = draws.next();
            if (i % plan.shardCount == plan.shardIndex) {
                scrambles.push_back(scramble);
                indices.push_back(i);
            }
        }
        lengths.resize(scrambles.size());
        solver.lengthsWithin(scrambles, plan.stopAt, lengths, plan.threads);
        for (std::size_t k = 0; k < scrambles.size(); ++k) {
            tally.add(indices[k], scrambles[k], lengths[k]);
            if (solved) solved(indices[k]);
        }
    }
    return tally;
}

namespace {

void writeScramble(std::ostream& out, const Scramble& scramble) {
    for (int dial : scramble) out << ' ' << dial;
}

}  // namespace

double averageLength(const Tally& tally, double divisor) {
    // Summed in floating point, length by length: exact while the sum stays below 2^53.
    double lengthSum = 0.0;
    for (int k = 0; k < kLengthCount; ++k) {
        lengthSum += static_cast<double>(k) * static_cast<double>(tally.histogram[k]);
    }
    return lengthSum / divisor;
}

void writeReport(std::ostream& out, std::int64_t millis, const Tally& tally, double divisor) {
    out << "Took " << static_cast<double>(millis) / 1000 << " seconds.\n";
    for (int k = 0; k < kLengthCount; ++k) out << k << '\t' << tally.histogram[k] << '\n';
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

std::optional<Solver> startRun(std::ostream& out, std::ostream& err,
                               const std::filesystem::path& tableFile,
                               const LengthsRequest& lengths) {
    out << "Vintaro (Statistics Version)\n";
    return startSolver(out, err, tableFile, lengths);
}

int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const vtr::app::MillisClock& clock, const std::filesystem::path& tableFile,
                  unsigned threads, const LengthsRequest& lengths) {
    ScrambleDraws draws(seed);
    const std::optional<Solver> solver = startRun(out, err, tableFile, lengths);
    if (!solver) return kExitTableFile;
    out << "How many random solves?\n";
    const int solveCount = readAnswer(in);
    out << "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";
    const int stopAt = readAnswer(in);

    Plan plan;
    plan.count = static_cast<std::uint64_t>(std::max(solveCount, 0));
    plan.stopAt = stopAt;
    plan.threads = threads;
    // On one thread each solve is followed at once by its progress mark.
    plan.blockSolves = threads == 1 ? 1 : kBlockSolves;
    const std::int64_t t0 = clock();
    const Tally tally = solveDraws(draws, *solver, plan, [&](std::uint64_t i) {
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
