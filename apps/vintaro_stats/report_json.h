// The statistics report as JSON, and the merge of the JSON reports of a run's shards into the
// report of the whole run (the library's merge, which checks what it merges). Built where
// nlohmann-json is found.
#pragma once

#include <vintaro/vintaro.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vtr::app::stats {

// {"solves", "stop", "seed", "shard", "seconds", "histogram", "average", "easiest", "hardest"}.
nlohmann::ordered_json reportJson(const vtr::StatisticsReport& report);

// Reads back what reportJson() writes, checking every field, and that the report agrees with
// itself as vtr::checkReport() checks it. Throws vtr::ReportError (named "the document") saying
// what is wrong.
vtr::StatisticsReport reportFromJson(const nlohmann::json& document);

// Reads the JSON reports in `files` and merges them with vtr::mergeReports(), re-solving with
// `solver`. Throws vtr::ReportError with a message that begins with the file at fault.
vtr::StatisticsReport mergeReportFiles(const std::vector<std::string>& files,
                                       const vtr::Solver& solver);

}  // namespace vtr::app::stats
