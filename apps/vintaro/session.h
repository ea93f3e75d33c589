// One run of the interactive program: banner, table preparation, then the prompt loop until
// "q" or the end of input. Everything it touches comes in as a parameter. Single-threaded.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "apps/common/clock.h"
#include "apps/common/table_start.h"

namespace vtr::app::solver {

// Returns the exit status: 0 after "q" or the end of input, 1 after the table file error.
int runSession(std::istream& in, std::ostream& out, std::ostream& err, const MillisClock& clock,
               const TableChoice& table);

}  // namespace vtr::app::solver
