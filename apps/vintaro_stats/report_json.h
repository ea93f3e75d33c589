// The statistics report as JSON, and the merge of the reports of a run's shards into the
// report of the whole run. Built where nlohmann-json is found.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/vintaro_stats/stats_run.h"

namespace vtr::app::stats {

// What a run reports, whole or as one shard.
struct RunReport {
    std::uint64_t solves = 0;  // the run's count of draws, over all its shards
    int stopAt = 0;
    std::uint32_t seed = 0;
    std::uint64_t shardIndex = 0;
    std::uint64_t shardCount = 1;
    std::int64_t millis = 0;  // processor time of the solving loop
    Tally tally;              // of this shard's solves
};

// {"solves", "stop", "seed", "shard", "seconds", "histogram", "average", "easiest", "hardest"}.
nlohmann::ordered_json reportJson(const RunReport& report);

// A document that is not a statistics report, or reports that do not make up one run.
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads back what reportJson() writes, checking every field and that the fields agree with
// each other. Throws ReportError saying what is wrong.
RunReport reportFromJson(const nlohmann::json& document);

// Reads the JSON reports in `files`, which must be the shards of one run (the same count, stop
// and seed, each shard of the run exactly once), and returns the report of the whole run, as
// the run would have made it unsharded, its time the sum of theirs. Throws ReportError with a
// message that begins with the file at fault.
RunReport mergeReportFiles(const std::vector<std::string>& files);

}  // namespace vtr::app::stats
