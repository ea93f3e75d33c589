// Statistics runs: random scrambles drawn from a seed and solved, their lengths tallied, and the
// reports of a run's shards merged into the report of the whole run. The statistics program, the
// Python module and any other driver use these very functions, so that a run and a merge give
// the same report whoever makes them. Nothing here prints or ends the process.
#pragma once

#include <vintaro/draws.h>
#include <vintaro/error.h>
#include <vintaro/puzzle.h>
#include <vintaro/solver.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace vtr {

// Solution lengths run from 0 to 14.
inline constexpr int kLengthCount = 15;

// The easiest or the hardest scramble so far. Before any scramble has replaced it, the entry is
// the all-zero scramble with no draw index, at length 14 (easiest) or 0 (hardest).
struct TallyEntry {
    std::optional<std::uint64_t> index;  // 0-based draw index of the scramble
    int length = 0;
    Scramble scramble{};

    bool operator==(const TallyEntry&) const = default;
};

// What a run has counted: how many solves ended at each length, the easiest and the hardest.
struct Tally {
    std::array<std::uint64_t, kLengthCount> histogram{};
    TallyEntry easiest{std::nullopt, kLengthCount - 1, {}};
    TallyEntry hardest{std::nullopt, 0, {}};

    // Counts one solve. Calls must come in draw order: a scramble replaces the easiest only when
    // strictly shorter and the hardest only when strictly longer, so of equal lengths the first
    // drawn stays.
    void add(std::uint64_t index, const Scramble& scramble, int length);

    // The number of solves counted.
    std::uint64_t solves() const;

    bool operator==(const Tally&) const = default;
};

// The average length over `divisor` solves, summed length by length in floating point (exact
// while the sum stays below 2^53).
double averageLength(const Tally& tally, double divisor);

// Solves in parallel blocks of this many solves unless a run asks for fewer.
inline constexpr std::size_t kBlockSolves = 16'384;

// Which draws a run solves and how.
struct StatisticsPlan {
    // Draws from the engine. Default: 0.
    std::uint64_t count = 0;
    // The statistics search's stop length. Default: 0, optimal solves.
    int stopAt = 0;
    // Threads that solve (0: all cores). Default: 1.
    unsigned threads = 1;
    // Solve only the draws i with i % shardCount == shardIndex. Default: 0 of 1, every draw.
    std::uint64_t shardIndex = 0;
    std::uint64_t shardCount = 1;
    // Solves drawn before the threads take them up together. Default: kBlockSolves.
    std::size_t blockSolves = kBlockSolves;
};

// How many of the first `count` draws fall to shard `index` of `shards` (shards >= 1).
std::uint64_t shardSolves(std::uint64_t count, std::uint64_t index, std::uint64_t shards);

// Draws `plan.count` scrambles in order from `draws`, solves those of the plan's shard with the
// statistics search, blocks of them at a time spread over the threads, and counts them in draw
// order, so that the tally is the same for every thread count and block size. `solved`, when
// set, is called on the calling thread with each solved draw's index, in draw order.
// std::system_error when a thread cannot be started.
Tally solveDraws(ScrambleDraws& draws, const Solver& solver, const StatisticsPlan& plan,
                 const std::function<void(std::uint64_t index)>& solved = {});

// What a run reports, whole or as one shard.
struct StatisticsReport {
    std::uint64_t solves = 0;  // the run's count of draws, over all its shards
    int stopAt = 0;
    std::uint32_t seed = 0;
    std::uint64_t shardIndex = 0;
    std::uint64_t shardCount = 1;
    std::int64_t millis = 0;  // processor time of the solving loop
    Tally tally;              // of this shard's solves

    bool operator==(const StatisticsReport&) const = default;
};

// A report that cannot be what a run made, or reports that do not make up one run. what() is
// the report's name (subject()), ": " and the reason; the reason names the report's fields as
// the JSON report does ("histogram", "easiest.index"). code() is Errc::kBadReport.
class ReportError : public Error {
  public:
    ReportError(std::size_t position, const std::string& name, const std::string& reason);
    // The report at fault: its position among those given.
    std::size_t position() const { return position_; }

  private:
    std::size_t position_;
};

// Checks that the report agrees with itself: a shard of its run (index below count), a
// histogram that counts the shard's solves, entries that are draws of the shard within 0..14
// and 0..11 (or the initial entries), and whose lengths are the histogram's lowest and highest
// nonzero bins as a draw-order tally leaves them. ReportError (position 0, named `name`) at
// the first fault.
void checkReport(const StatisticsReport& report, const std::string& name = "the report");

// The report of the whole run made of `reports`, which must be its shards (the same count, stop
// and seed, each shard of the run exactly once, in any order): the report the run would have made
// unsharded, its time the sum of theirs. Each report is checked as checkReport does, and its
// easiest and hardest scrambles are solved again with `solver` (two solves a shard, on all
// cores): a recorded length that differs from the solver's is refused. ReportError naming the
// first report at fault by `names[position]`, or "reports[position]" when `names` is empty.
// std::invalid_argument when `names` is neither empty nor as long as `reports`.
StatisticsReport mergeReports(std::span<const StatisticsReport> reports, const Solver& solver,
                              std::span<const std::string> names = {});

}  // namespace vtr
