// The statistics program started with arguments: options parsed, then the run they ask for.
// Everything it touches comes in as a parameter.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace vintaro_stats {

// Returns the exit status. `clockSeed` seeds the engine unless an option says otherwise.
int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, std::uint32_t clockSeed);

}  // namespace vintaro_stats
