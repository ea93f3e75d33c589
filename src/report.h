// A finished search as the public report: what the search met on the way and the solution of its
// first optimal candidate, spelt out through the table. Pure functions; no I/O.
#pragma once

#include <vintaro/solver.h>

#include <cstdint>

#include "src/search.h"

namespace vtr::detail {

// The solution given by `scramble` and the phase-1 amounts `amounts` (of `length` moves).
Solution solutionOf(const Scramble& scramble, int length, const Amounts& amounts,
                    const std::uint8_t* table);

// The report of `search`, a whole search of `scramble` over `table`.
SearchReport reportOf(const Scramble& scramble, const search::FullSearch& search,
                      const std::uint8_t* table);

}  // namespace vtr::detail
