/*
 * Turns a solution into move text on the caller's stream: the amounts of all slots are worked out
 * first, then written in slot order, with unused slots leaving no trace.
 */
#include "core/printer.h"

#include <ostream>

#include "core/moves.h"

namespace vintaro_core {

std::array<std::string, kSlotCount> makeMoveNames() {
    std::array<std::string, kSlotCount> names;
    for (int slot = 0; slot < kSlotCount; ++slot) names[slot] = kMoveNames[slot];
    return names;
}

void writeMove(std::ostream& out, std::string_view name, int amount) {
    if (amount == 0) return;
    out << ' ' << name;
    if (amount >= 2 && amount <= 6) {
        out << amount;
    } else if (amount >= 7 && amount <= 10) {
        // Amounts past half a turn are written as the shorter turn back: 8 gives 12 - 8 = 4, so
        // 4'.
        out << 12 - amount << '\'';
    } else if (amount == 11) {
        out << '\'';
    }
}

void printSolution(std::ostream& out, const int* d, const int* a, const std::uint8_t* table,
                   const std::uint8_t* moves, const std::string* names) {
    const std::array<int, kSlotCount> amounts = solutionAmounts(d, a, table, moves);
    for (int slot = 0; slot < kSlotCount; ++slot) writeMove(out, names[slot], amounts[slot]);
}

}  // namespace vintaro_core
