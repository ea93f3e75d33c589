// The interactive search: runs the whole search of one scramble and reports it line by line,
// then writes one optimal solution. Writes to the given stream only. Single-threaded.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/search.h"

namespace vintaro_cli {

// Writes the lines of a finished search and the moves of its best candidate.
void writeSearchReport(std::ostream& out, const vintaro_core::FullSearch& search,
                       const int* scramble, const std::uint8_t* table, const std::uint8_t* moves,
                       const std::string* names);

// Writes the base line, a line per improvement, the examined count, the optimal length and the
// moves of the first optimal candidate (without a line end).
void reportSearch(std::ostream& out, const int* scramble, const std::uint8_t* table,
                  const std::uint8_t* moves, const std::string* names);

}  // namespace vintaro_cli
