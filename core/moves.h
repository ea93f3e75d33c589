// What each of the 30 move slots does to the dials, the amounts a whole solution gives its
// slots, and move text read back into moves. Pure functions and constant data; no I/O.
// Everything here may be shared between threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/printer.h"
#include "core/puzzle.h"

namespace vintaro_core {

// One unit of each slot's move on d0..d13: +1 or -1 (turned the other way) or 0 (untouched).
// Derived from the model: phase 1 with any amounts leaves the u group (d1 d3 d4 d5 d7) and the
// d group (d9 d10 d11 d12 d13) each at one value, and there the six phase-2 coordinates are
// d0 d2 d6 d8, the u-group value and the d-group value. So a phase-2 move turns those by its
// row; slots 8-15 are fixed by what the dial each one lines up must end at, and slots 0-7 by
// the coordinates each free amount moves. A test replays solutions against this table.
inline constexpr std::array<std::array<std::int8_t, kDialCount>, kSlotCount> kMoveEffects = {{
    {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // 0  UDDD u
    {0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},       // 1  DUDD u
    {0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0},       // 2  DDUD u
    {0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0},       // 3  DDDU u
    {0, 0, 1, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0},    // 4  UDUU d
    {1, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, -1, -1, 0},    // 5  DUUU d
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, -1, 0, -1},    // 6  UUUD d
    {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, -1},    // 7  UUDU d
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},       // 8  DDUU u
    {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0},       // 9  DUDU u
    {1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0},       // 10 UDUD u
    {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},       // 11 UUDD u
    {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, -1, -1, -1, -1},   // 12 UUDD d
    {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -1, -1, -1},   // 13 DUDU d
    {0, 0, 1, 0, 0, 0, 0, 0, 1, -1, -1, -1, 0, -1},   // 14 UDUD d
    {1, 0, 1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0},   // 15 DDUU d
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},       // 16 UUUU u
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},       // 17 UUUD u
    {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0},       // 18 UUDU u
    {1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},       // 19 UDUU u
    {1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0},       // 20 UDDU u
    {0, 0, 1, 0, 0, 0, 1, 0, 0, -1, -1, -1, -1, -1},  // 21 UDDU d
    {0, 0, 1, 0, 0, 0, 1, 0, 1, -1, -1, -1, -1, -1},  // 22 UDDD d
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},       // 23 DUUU u
    {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},       // 24 DUUD u
    {1, 0, 0, 0, 0, 0, 0, 0, 1, -1, -1, -1, -1, -1},  // 25 DUUD d
    {1, 0, 0, 0, 0, 0, 1, 0, 1, -1, -1, -1, -1, -1},  // 26 DUDD d
    {1, 0, 1, 0, 0, 0, 0, 0, 1, -1, -1, -1, -1, -1},  // 27 DDUD d
    {1, 0, 1, 0, 0, 0, 1, 0, 0, -1, -1, -1, -1, -1},  // 28 DDDU d
    {1, 0, 1, 0, 0, 0, 1, 0, 1, -1, -1, -1, -1, -1},  // 29 DDDD d
}};

// A move: slot 0..29 turned by amount 1..11.
struct SlotMove {
    int slot = 0;
    int amount = 0;
    friend bool operator==(const SlotMove&, const SlotMove&) = default;
};

// The amount of each of the 30 slots in the solution given by `scramble` and the phase-1
// amounts a0..a7: slots 0-15 by their formulas, slots 16-29 by the descent through `table` (in
// each step the lowest row, and in it the smallest amount, that reaches the next lower
// distance). A descent that finds no such step (a table that is not a distance table) leaves the
// remaining phase-2 slots at 0.
std::array<int, kSlotCount> solutionAmounts(const int* scramble, const int* amounts,
                                            const std::uint8_t* table, const std::uint8_t* moves);

// The moves of those amounts in slot order, slots of amount 0 left out.
std::vector<SlotMove> movesOf(const std::array<int, kSlotCount>& amounts);

// `scramble` (dials 0..11) after the moves, each dial reduced into 0..11.
Scramble applyMoves(Scramble scramble, const std::vector<SlotMove>& moves);

// The move text of `moves` as the printer writes it, without the leading space.
std::string moveText(const std::vector<SlotMove>& moves);

// Reads move text: moves separated by white space, each a slot name ("UDDD u") followed at once
// by nothing (amount 1), a number 1..11, a number and an apostrophe (12 minus it), or an
// apostrophe alone (11). On failure, `error` says what is wrong and where.
std::optional<std::vector<SlotMove>> parseMoveText(std::string_view text, std::string* error);

}  // namespace vintaro_core
