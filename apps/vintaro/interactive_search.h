// The interactive search's report: the base line, a line per improvement, the examined count,
// the optimal length and the moves of the first optimal candidate. Writes to the given stream
// only.
#pragma once

#include <vintaro/solver.h>

#include <iosfwd>

namespace vtr::app::solver {

// Writes the report's lines up to and with the optimal length's.
void writeSearchLines(std::ostream& out, const SearchReport& report);

// Writes the report's lines and the moves line (each move after a space, without a line end).
void writeSearchReport(std::ostream& out, const SearchReport& report);

}  // namespace vtr::app::solver
