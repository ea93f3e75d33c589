// One run of the statistics program: banner, table preparation, the two questions, the
// solving loop over random scrambles and the report. Everything it touches comes
// in as a parameter. The report writer here serves every way the program runs: the run that asks
// its questions and the runs that options describe, on one thread or many, whole or one shard
// of a larger run, or a merge of shards.
#pragma once

#include <vintaro/vintaro.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

#include "apps/common/clock.h"
#include "apps/common/table_start.h"

namespace vtr::app::stats {

// The banner, the run's first line.
inline constexpr const char* kBanner = "Vintaro (Statistics Version)\n";

// The solving loop of a run: solves the plan's draws in order, calling `solved` with each one's
// index after it is counted, and returns their tally.
using SolvingLoop = std::function<vtr::Tally(const vtr::StatisticsPlan& plan,
                                             const std::function<void(std::uint64_t)>& solved)>;

// Called between the questions and the solving with the plan they gave; false ends the run with
// status 1 (what went wrong said already).
using BeforeSolving = std::function<bool(const vtr::StatisticsPlan& plan)>;

// The run once the table is ready: the two questions on `in`, the loop over the draws on
// `threads` threads with its progress marks, and the report. Returns 0, or 1 when `before`
// returned false.
int askSolveAndReport(std::istream& in, std::ostream& out, const MillisClock& clock,
                      unsigned threads, const SolvingLoop& loop, const BeforeSolving& before = {});

// One answer: a decimal integer by formatted extraction; 0 when none can be read or it lies
// outside the 32-bit range, in which case `in` is left failed.
int readAnswer(std::istream& in);

// The report from "Took ... seconds." on: the processor time, the histogram, the average length
// over `divisor` solves, the easiest and the hardest scramble.
void writeReport(std::ostream& out, std::int64_t millis, const vtr::Tally& tally, double divisor);

// The start of every run: writes the banner, then makes the solver, loading `table.file` or
// making the table and writing the file, with its message (so that exhausted memory follows the
// banner), and adds the lengths table `lengths` names, if any. After the table file error (which
// it reports on `err` as `table` says) or the lengths table error, nothing.
std::optional<Solver> startRun(std::ostream& out, std::ostream& err, const TableChoice& table,
                               const LengthsRequest& lengths = {});

// The line that says the lengths table is left alone: a run with a stop above 0 does not use it.
// `stopName` says where the stop came from: "--stop " or, answered, "stop ".
void notUsedWithStop(std::ostream& err, const LengthsRequest& lengths, const char* stopName,
                     int stop);

// Returns the exit status: 0 after the report, 1 after the table file error or the lengths
// table error. Asks its two questions on `in`; solves on `threads` threads (1 and no lengths
// table: exactly the program started without arguments). The lengths table is taken up once the
// answers ask for optimal solves (a stop of 0 or less); with a stop above 0 it is neither built
// nor checked, and one line on `err` says so.
int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const MillisClock& clock, const TableChoice& table, unsigned threads = 1,
                  const LengthsRequest& lengths = {});

}  // namespace vtr::app::stats
