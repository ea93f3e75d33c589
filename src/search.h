// The two-phase search: over the 12^8 candidate phase-1 amounts in lexicographic order, find
// the shortest total of phase-1 moves plus the phase-2 table entry. It reads the scramble and
// the table, allocates nothing on the heap and writes no output. Single-threaded. Its vector
// loops run at the process's vector level (src/isa.h), which the first search may choose:
// std::invalid_argument when VINTARO_ISA names no level.
#pragma once

#include <array>
#include <cstdint>

#include "src/constants.h"
#include "src/isa.h"

namespace vtr::detail::search {

// Each improvement lowers the length by at least one, from at most 14 (the base solution's
// longest: 8 phase-1 moves and a table entry of at most 6).
inline constexpr int kMostImprovements = 15;

// A candidate that lowered the best length.
struct Improvement {
    int total = 0;   // its solution length
    int phase1 = 0;  // how many of those moves are phase-1 moves
    Amounts amounts{};
};

// What a search run to its end reports: every improvement in the order found, the number of
// candidates whose phase-1 cost was below the best length of their moment, and the first
// candidate in candidate order that reaches the optimal length.
struct FullSearch {
    int basePhase1 = 0;
    int baseLength = 0;
    int improvementCount = 0;
    std::array<Improvement, kMostImprovements> improvements{};
    std::uint32_t examined = 0;
    int bestLength = 0;
    Amounts best{};  // all zero when the base solution is optimal
};

// Runs the whole search of `scramble` (dials 0..11).
FullSearch whole(const int* scramble, const std::uint8_t* table);

// The first candidate in candidate order whose total is at most `length`, with that total, or
// nothing when none is that short. Given the optimal length, it is the solution a full search
// ends with (FullSearch::best), found without the search's way down to it.
struct Bounded {
    bool found = false;
    int total = 0;
    Amounts amounts{};
};
Bounded firstWithin(const int* scramble, const std::uint8_t* table, int length);

// The same search without the examined count (left 0): what a solution needs, a little faster.
FullSearch best(const int* scramble, const std::uint8_t* table);

// The statistics search: stops at the first examined candidate whose total is at most `stopAt`
// and returns that total; otherwise returns the optimal length. A `stopAt` of 0 or less always
// yields the optimal length.
int withStop(const int* scramble, const std::uint8_t* table, int stopAt);

// The same with the kernels of a given built level instead of the process's (chosenIsa()).
FullSearch whole(const int* scramble, const std::uint8_t* table, Isa level);
FullSearch best(const int* scramble, const std::uint8_t* table, Isa level);
int withStop(const int* scramble, const std::uint8_t* table, int stopAt, Isa level);
Bounded firstWithin(const int* scramble, const std::uint8_t* table, int length, Isa level);

}  // namespace vtr::detail::search
