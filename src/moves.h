// The amounts a whole solution gives its 30 slots, the moves they make, and moves applied to a
// scramble. Pure functions over constant data; no I/O. Everything here may be shared between
// threads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "src/constants.h"

namespace vtr::detail {

// The amount of each of the 30 slots in the solution given by `scramble` and the phase-1
// amounts a0..a7: slots 0-15 by their formulas, slots 16-29 by the descent through `table` (in
// each step the lowest row, and in it the smallest amount, that reaches the next lower
// distance). A descent that finds no such step (a table that is not a distance table) leaves the
// remaining phase-2 slots at 0. `moves` is the 14 x 6 table of phase-2 move rows.
std::array<int, kSlotCount> solutionAmounts(const int* scramble, const int* amounts,
                                            const std::uint8_t* table,
                                            const std::uint8_t* moves = kPhase2Moves.data());

// The same on the phase-2 table of kPhase2Moves, as every table the library loads or makes is
// (checked), for amounts whose solution has `length` moves (as the search found them): the
// descent starts from the entry that length implies and takes the tuples near zero from the
// moves (src/near_zero.h), so that it reads the table far less.
std::array<int, kSlotCount> phase2TableSolutionAmounts(const int* scramble, const int* amounts,
                                                       const std::uint8_t* table, int length);

// The moves of those amounts in slot order, slots of amount 0 left out.
std::vector<Move> movesOf(const std::array<int, kSlotCount>& amounts);

// std::invalid_argument naming the first dial outside 0..11.
void requireDials(const Scramble& scramble);

// std::invalid_argument naming the first move outside slots 0..29 and amounts 0..11.
void requireMoves(std::span<const Move> moves);

}  // namespace vtr::detail
