// Writing a solution in the move notation: the 30 move-slot names, the amount notation, and
// the descent through the phase-2 table that spells out the phase-2 moves. It reads its inputs
// and writes to the given stream only. Single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/puzzle.h"

namespace vintaro_core {

// The 30 move slots of every solution: 0-15 phase 1, 16 + m phase-2 move row m.
inline constexpr int kSlotCount = 30;
inline constexpr std::array<std::string_view, kSlotCount> kMoveNames = {
    "UDDD u", "DUDD u", "DDUD u", "DDDU u", "UDUU d", "DUUU d", "UUUD d", "UUDU d",
    "DDUU u", "DUDU u", "UDUD u", "UUDD u", "UUDD d", "DUDU d", "UDUD d", "DDUU d",
    "UUUU u", "UUUD u", "UUDU u", "UDUU u", "UDDU u", "UDDU d", "UDDD d", "DUUU u",
    "DUUD u", "DUUD d", "DUDD d", "DDUD d", "DDDU d", "DDDD d"};

// The move names as the strings a driver keeps, slot 0 first.
std::array<std::string, kSlotCount> makeMoveNames();

// Writes one move: nothing for amount 0, else a space, the name and the amount's short form
// (1 bare, 2..6 as the digit, 7..10 as 12 - x with an apostrophe, 11 as the apostrophe alone).
void writeMove(std::ostream& out, std::string_view name, int amount);

// Writes the 16 phase-1 slots of the solution given by `scramble` and `amounts` (a0..a7), then
// the phase-2 moves found by descending `table` from what phase 1 leaves: in each step the
// lowest row, and in it the smallest amount, that reaches the next lower distance. A descent
// that finds no such move (a table that is not a distance table) stops there. No line end.
void printSolution(std::ostream& out, const int* scramble, const int* amounts,
                   const std::uint8_t* table, const std::uint8_t* moves, const std::string* names);

}  // namespace vintaro_core
