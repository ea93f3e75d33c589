// The processor-time clock both programs time their work with, in whole milliseconds, and the
// type through which a run takes it, so that tests can substitute a fixed clock.
#pragma once

#include <cstdint>
#include <functional>

namespace vtr::app {

using MillisClock = std::function<std::int64_t()>;

// Processor time used by this process so far, in milliseconds.
std::int64_t processMillis();

}  // namespace vtr::app
