// The statistics program started with arguments: options parsed, then the run they ask for.
// Everything it touches comes in as a parameter.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/clock.h"

namespace vintaro_stats {

// What the program takes from its surroundings.
struct Environment {
    std::uint32_t clockSeed = 0;  // seeds the engine unless --seed says otherwise
    vintaro_core::MillisClock clock = vintaro_core::processMillis;
    bool progressBar = false;  // whether long runs may draw a progress bar on `err`
};

// Returns the exit status.
int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, const Environment& environment);

}  // namespace vintaro_stats
