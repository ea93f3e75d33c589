#include "core/printer.h"

#include <ostream>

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
        out << 12 - amount << '\'';
    } else if (amount == 11) {
        out << '\'';
    }
}

void printSolution(std::ostream& out, const int* d, const int* a, const std::uint8_t* table,
                   const std::uint8_t* moves, const std::string* names) {
    // Slots 4-7 carry the d-group amounts negated; slots 8-11 take dial minus reference d4,
    // slots 12-15 reference d11 minus dial.
    const std::array<int, 16> phase1 = {a[0],
                                        a[1],
                                        a[2],
                                        a[3],
                                        (12 - a[4]) % 12,
                                        (12 - a[5]) % 12,
                                        (12 - a[6]) % 12,
                                        (12 - a[7]) % 12,
                                        (d[1] - d[4] - a[2] - a[3] + 36) % 12,
                                        (d[3] - d[4] - a[1] - a[3] + 36) % 12,
                                        (d[5] - d[4] - a[0] - a[2] + 36) % 12,
                                        (d[7] - d[4] - a[0] - a[1] + 36) % 12,
                                        (d[11] - d[9] + a[6] + a[7] + 12) % 12,
                                        (d[11] - d[10] + a[5] + a[7] + 12) % 12,
                                        (d[11] - d[12] + a[4] + a[6] + 12) % 12,
                                        (d[11] - d[13] + a[4] + a[5] + 12) % 12};
    for (int slot = 0; slot < 16; ++slot) writeMove(out, names[slot], phase1[slot]);

    Coords current = afterPhase1(scrambleCoords(d), a);
    int distance = table[phase2Index(current)];
    // Each step lowers the distance by one, so the descent ends even on a damaged table.
    while (distance > 0) {
        bool stepped = false;
        for (int m = 0; m < kPhase2MoveCount && !stepped; ++m) {
            const std::uint8_t* row = moves + m * kCoordCount;
            for (int k = 1; k < kModulus && !stepped; ++k) {
                Coords trial{};
                for (int j = 0; j < kCoordCount; ++j) trial[j] = (current[j] + k * row[j]) % 12;
                if (table[phase2Index(trial)] == distance - 1) {
                    writeMove(out, names[16 + m], k);
                    current = trial;
                    stepped = true;
                }
            }
        }
        if (!stepped) return;
        --distance;
    }
}

}  // namespace vintaro_core
