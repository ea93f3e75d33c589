// One run of the statistics program: banner, table preparation, the two questions, the
// solving loop over random scrambles and the report. Everything it touches comes in as a
// parameter. Single-threaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <random>

#include "core/clock.h"
#include "core/draw.h"
#include "core/puzzle.h"

namespace vintaro_stats {

// One answer: a decimal integer by formatted extraction; 0 when none can be read or it lies
// outside the 32-bit range, in which case `in` is left failed.
int readAnswer(std::istream& in);

// Returns the exit status: 0 after the report, 1 after the table file error.
int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const vintaro_core::MillisClock& clock, const std::filesystem::path& tableFile);

}  // namespace vintaro_stats
