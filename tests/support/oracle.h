// Slow, plain reference implementations that the production code is checked against: the
// table generation by repeated full scans, and the search as a walk over every one of the 12^8
// candidates. Written straight from the rules, with no pruning beyond the phase-1 test.
#pragma once

#include <array>
#include <cstdint>

#include "src/search.h"

namespace vtr::oracle {

// Breadth-first generation by scanning all tuples once per depth (about 460 million moves).
void generateByScanning(const std::uint8_t* moves, std::uint8_t* table);

// The full walk of one scramble, and what the statistics search returns for each stop length.
struct Walk {
    vtr::detail::search::FullSearch full;
    // stopResult[s] for s = 0..15; a stop length below 0 behaves like 0.
    std::array<int, 16> stopResult{};
    int resultFor(int stopAt) const {
        return stopResult[stopAt < 0 ? 0 : stopAt > 15 ? 15 : stopAt];
    }
};

// Walks every candidate in order with the phase-1 test and strict improvement. A search with
// a stop length ends at the first examined candidate within it; until then it walks exactly
// as the full search does, so one walk yields the result for every stop length.
Walk exhaustiveWalk(const int* scramble, const std::uint8_t* table);

// The statistics search walked literally, with its stop test.
int exhaustiveWithStop(const int* scramble, const std::uint8_t* table, int stopAt);

}  // namespace vtr::oracle
