// One run of the interactive program: banner, table preparation, then the prompt loop until
// "q" or the end of input. Everything it touches comes in as a parameter. Single-threaded.
#pragma once

#include <vintaro/puzzle.h>

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "apps/common/clock.h"
#include "apps/common/table_start.h"

namespace vtr::app::solver {

// The banner, the session's first line.
inline constexpr const char* kBanner = "Vintaro: optimal solutions for the 14-dial puzzle\n";

// The prompt loop, once the table is ready: a blank line and the prompt, a line read, and for a
// line of 14 integers `solve`, which writes the search's report on `out` (without a line end),
// then the time it took. Returns 0 after "q" or the end of input.
int promptLoop(std::istream& in, std::ostream& out, const MillisClock& clock,
               const std::function<void(const Scramble&)>& solve);

// Returns the exit status: 0 after "q" or the end of input, 1 after the table file error.
int runSession(std::istream& in, std::ostream& out, std::ostream& err, const MillisClock& clock,
               const TableChoice& table);

}  // namespace vtr::app::solver
