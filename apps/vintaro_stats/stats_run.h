// One run of the statistics program: banner, table preparation, the two questions, the
// solving loop over random scrambles and the report. Everything it touches comes in as a
// parameter. The loop and the report writer here serve every way the program runs: the run that
// asks its questions and the runs that options describe, on one thread or many, whole or one
// shard of a larger run.
#pragma once

#include <vintaro/vintaro.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

#include "apps/common/clock.h"
#include "apps/common/table_start.h"

namespace vtr::app::stats {

// One answer: a decimal integer by formatted extraction; 0 when none can be read or it lies
// outside the 32-bit range, in which case `in` is left failed.
int readAnswer(std::istream& in);

// Solution lengths run from 0 to 14.
inline constexpr int kLengthCount = 15;

// The easiest or the hardest scramble so far. Before any scramble has replaced it, the entry
// is the all-zero scramble with no draw index, at length 14 (easiest) or 0 (hardest).
struct Entry {
    std::optional<std::uint64_t> index;  // 0-based draw index of the scramble
    int length = 0;
    Scramble scramble{};

    bool operator==(const Entry&) const = default;
};

// What a run has counted: how many solves ended at each length, the easiest and the hardest.
struct Tally {
    std::array<std::uint64_t, kLengthCount> histogram{};
    Entry easiest{std::nullopt, kLengthCount - 1, {}};
    Entry hardest{std::nullopt, 0, {}};

    // Counts one solve. Calls must come in draw order: a scramble replaces the easiest only
    // when strictly shorter and the hardest only when strictly longer, so of equal lengths the
    // first drawn stays.
    void add(std::uint64_t index, const Scramble& scramble, int length);

    // The number of solves counted.
    std::uint64_t solves() const;

    bool operator==(const Tally&) const = default;
};

// Which draws a run solves and how.
struct Plan {
    std::uint64_t count = 0;  // draws from the engine
    int stopAt = 0;
    unsigned threads = 1;          // 0: all cores
    std::uint64_t shardIndex = 0;  // solve only the draws i with i % shardCount == shardIndex
    std::uint64_t shardCount = 1;
    std::size_t blockSolves = 1;  // solves drawn before the threads take them up together
};

// How many of the first `count` draws fall to shard `index` of `shards`.
std::uint64_t shardSolves(std::uint64_t count, std::uint64_t index, std::uint64_t shards);

// Solves in parallel blocks of this many solves unless a run asks for fewer.
inline constexpr std::size_t kBlockSolves = 16'384;

// Draws `plan.count` scrambles in order from `draws`, solves those of the plan's shard with the
// statistics search, blocks of them at a time spread over the threads, and counts them in draw
// order, so that the tally is the same for every thread count and block size. `solved`, when
// set, is called on the calling thread with each solved draw's index, in draw order.
Tally solveDraws(ScrambleDraws& draws, const Solver& solver, const Plan& plan,
                 const std::function<void(std::uint64_t index)>& solved = {});

// The report from "Took ... seconds." on: the processor time, the histogram, the average length
// over `divisor` solves, the easiest and the hardest scramble.
void writeReport(std::ostream& out, std::int64_t millis, const Tally& tally, double divisor);

// The average length over `divisor` solves, as the report prints it.
double averageLength(const Tally& tally, double divisor);

// The start of every run: writes the banner, then makes the solver, loading `tableFile` or
// making the table and writing the file, with its message (so that exhausted memory follows the
// banner), and adds the lengths table `lengths` names, if any. After the table file error or
// the lengths table error, which it reports on `err`, nothing.
std::optional<Solver> startRun(std::ostream& out, std::ostream& err,
                               const std::filesystem::path& tableFile,
                               const LengthsRequest& lengths = {});

// Returns the exit status: 0 after the report, 1 after the table file error or the lengths
// table error. Asks its two questions on `in`; solves on `threads` threads (1 and no lengths
// table: exactly the program started without arguments).
int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const MillisClock& clock, const std::filesystem::path& tableFile,
                  unsigned threads = 1, const LengthsRequest& lengths = {});

}  // namespace vtr::app::stats
