// The statistics part of the extension, bound into the module by its definition in module.cpp.
#pragma once

#include <pybind11/pybind11.h>

namespace vtr::python {

// Adds statistics_shard and merge_statistics to `m`: a shard of a statistics run and the merge
// of a run's shards, as dicts with the fields of vintaro_stats --format json.
void bindStatistics(pybind11::module_& m);

}  // namespace vtr::python
