// The statistics program started with arguments: options parsed, then the run they ask for.
// Everything it touches comes in as a parameter.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "apps/common/clock.h"

namespace vtr::app::stats {

// What the program takes from its surroundings.
struct Environment {
    std::uint32_t clockSeed = 0;  // seeds the engine unless --seed says otherwise
    vtr::app::MillisClock clock = vtr::app::processMillis;
    bool progressBar = false;  // whether long runs may draw a progress bar on `err`
};

// Returns the exit status.
int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, const Environment& environment);

}  // namespace vtr::app::stats
