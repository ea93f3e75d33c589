#include "src/moves.h"

#include <stdexcept>
#include <string>

#include "src/messages.h"
#include "src/move_text.h"
#include "src/near_zero.h"

namespace vtr::detail {

namespace {

// The amounts of slots 0-15, by their formulas.
std::array<int, kSlotCount> phase1Slots(const int* d, const int* a) {
    // Slots 4-7 carry the d-group amounts negated; slots 8-11 take dial minus reference d4,
    // slots 12-15 reference d11 minus dial.
    return {a[0],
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
}

// The descent from `current` at `distance` into slots 16-29: in each step the lowest row, and
// in it the smallest amount, that reaches the next lower distance.
void descend(Coords current, int distance, const std::uint8_t* table, const std::uint8_t* moves,
             std::array<int, kSlotCount>& slot) {
    // Each step lowers the distance by one, so the descent ends even on a damaged table.
    while (distance > 0) {
        bool stepped = false;
        for (int m = 0; m < kPhase2MoveCount && !stepped; ++m) {
            const std::uint8_t* row = moves + m * kCoordCount;
            for (int k = 1; k < kPositions && !stepped; ++k) {
                Coords trial{};
                for (int j = 0; j < kCoordCount; ++j) trial[j] = (current[j] + k * row[j]) % 12;
                if (table[phase2Index(trial)] == distance - 1) {
                    slot[16 + m] = k;
                    current = trial;
                    stepped = true;
                }
            }
        }
        if (!stepped) break;
        --distance;
    }
}

// The same descent on the phase-2 table of kPhase2Moves, whose rows turn each coordinate by 0, 1
// or 11. A row's eleven tuples are found as sums of precomputed index shares, and their entries
// read before any is compared, so that the processor fetches them at the same time. A tuple one
// step down lies at distance 1 or 2 only where the floor of the tuples near zero allows it, so
// near zero the table is read only for those.
struct Shares {
    // [j][c][k]: coordinate j at c, turned k units up (up) or down (down), times its place in a
    // phase-2 index (index) or in a floor index (floor).
    using Table = std::array<std::array<std::array<int, kPositions>, kPositions>, kCoordCount>;
    Table indexUp, indexDown, floorUp, floorDown;
};

const Shares& shares() {
    static const Shares s = [] {
        static constexpr std::array<int, kCoordCount> kFloorPlace = {pow12(3), pow12(2), pow12(1),
                                                                     1,        pow12(4), 0};
        Shares t;
        for (int j = 0; j < kCoordCount; ++j) {
            for (int c = 0; c < kPositions; ++c) {
                for (int k = 0; k < kPositions; ++k) {
                    const int up = (c + k) % kPositions;
                    const int down = (c + kPositions - k) % kPositions;
                    t.indexUp[j][c][k] = up * kPlace[j];
                    t.indexDown[j][c][k] = down * kPlace[j];
                    t.floorUp[j][c][k] = up * kFloorPlace[j];
                    t.floorDown[j][c][k] = down * kFloorPlace[j];
                }
            }
        }
        return t;
    }();
    return s;
}

// The amount of row m that brings the row's pivot coordinate (c4 or c5, which it turns by one
// unit) of `current` to 0, or 0 where it is 0 already.
int amountToZeroPivot(const Coords& current, const std::uint8_t* row) {
    return row[4] != 0 ? (kPositions - current[4]) % kPositions : current[5];
}

// Whether `current` plus k units of `row` is all zeros.
bool reachesZero(const Coords& current, const std::uint8_t* row, int k) {
    for (int j = 0; j < kCoordCount; ++j) {
        if ((current[j] + k * row[j]) % kPositions != 0) return false;
    }
    return true;
}

void descendPhase2(Coords current, int distance, const std::uint8_t* table,
                   std::array<int, kSlotCount>& slot) {
    const NearZero& near = nearZero();
    const Shares& sh = shares();
    while (distance > 0) {
        bool stepped = false;
        const int wanted = distance - 1;
        for (int m = 0; m < kPhase2MoveCount && !stepped; ++m) {
            const std::uint8_t* row = kPhase2Moves.data() + m * kCoordCount;
            // Every row turns one of c4, c5 by a unit and leaves the other, and so does a single
            // move. So the last step must zero the row's pivot, and so must the step before it
            // wherever the other pivot coordinate is not 0: one amount to try, not eleven.
            const int other = row[4] != 0 ? current[5] : current[4];
            if (wanted == 0 || (wanted == 1 && other != 0)) {
                const int k = amountToZeroPivot(current, row);
                if (k == 0) continue;
                Coords next;
                for (int j = 0; j < kCoordCount; ++j) {
                    next[j] = (current[j] + k * row[j]) % kPositions;
                }
                const bool down =
                    wanted == 0 ? reachesZero(current, row, k)
                                : near.floorOf(next) <= 1 && table[phase2Index(next)] == wanted;
                if (down) {
                    slot[16 + m] = k;
                    current = next;
                    stepped = true;
                }
                continue;
            }
            // index[k], floorIndex[k]: the tuple k units of the row on.
            std::array<int, kPositions> index{};
            std::array<int, kPositions> floorIndex{};
            for (int j = 0; j < kCoordCount; ++j) {
                const int c = current[j];
                const bool up = row[j] != kPositions - 1;
                const auto& indexShare = up ? sh.indexUp[j][c] : sh.indexDown[j][c];
                const auto& floorShare = up ? sh.floorUp[j][c] : sh.floorDown[j][c];
                const int still = row[j] == 0 ? 0 : 1;
                for (int k = 0; k < kPositions; ++k) {
                    index[k] += indexShare[k * still];
                    floorIndex[k] += floorShare[k * still];
                }
            }
            std::array<std::uint8_t, kPositions> entry;
            for (int k = 1; k < kPositions; ++k) {
                // A neighbour lies at least at distance - 1.
                entry[k] = wanted <= 2 && near.floorAt(floorIndex[k]) > wanted
                               ? static_cast<std::uint8_t>(wanted + 1)
                               : table[index[k]];
            }
            for (int k = 1; k < kPositions && !stepped; ++k) {
                if (entry[k] == wanted) {
                    slot[16 + m] = k;
                    current = decodePhase2Index(index[k]);
                    stepped = true;
                }
            }
        }
        if (!stepped) break;
        --distance;
    }
}

}  // namespace

std::array<int, kSlotCount> solutionAmounts(const int* d, const int* a, const std::uint8_t* table,
                                            const std::uint8_t* moves) {
    std::array<int, kSlotCount> slot = phase1Slots(d, a);
    const Coords current = afterPhase1(scrambleCoords(d), a);
    descend(current, table[phase2Index(current)], table, moves, slot);
    return slot;
}

std::array<int, kSlotCount> phase2TableSolutionAmounts(const int* d, const int* a,
                                                       const std::uint8_t* table, int length) {
    std::array<int, kSlotCount> slot = phase1Slots(d, a);
    int distance = length;
    for (int s = 0; s < kPhase1SlotCount; ++s) distance -= slot[s] != 0;
    descendPhase2(afterPhase1(scrambleCoords(d), a), distance, table, slot);
    return slot;
}

std::vector<Move> movesOf(const std::array<int, kSlotCount>& amounts) {
    std::vector<Move> moves;
    for (int s = 0; s < kSlotCount; ++s) {
        if (amounts[s] != 0) moves.push_back({s, amounts[s]});
    }
    return moves;
}

void requireDials(const Scramble& scramble) {
    for (const int dial : scramble) {
        if (dial < 0 || dial >= kPositions) {
            throw std::invalid_argument(message::dialOutside(dial));
        }
    }
}

void requireMoves(std::span<const Move> moves) {
    for (const Move& m : moves) {
        if (m.slot < 0 || m.slot >= kSlotCount || m.amount < 0 || m.amount >= kPositions) {
            throw std::invalid_argument(message::moveOutside(m.slot, m.amount));
        }
    }
}

}  // namespace vtr::detail

namespace vtr {

std::string_view Move::name() const {
    return slot >= 0 && slot < kSlotCount ? detail::kMoveNames[slot] : std::string_view{};
}

const std::array<MoveSlot, kSlotCount>& moveSlots() {
    static const std::array<MoveSlot, kSlotCount> slots = [] {
        std::array<MoveSlot, kSlotCount> s{};
        for (int i = 0; i < kSlotCount; ++i) {
            s[i].name = detail::kMoveNames[i];
            for (int j = 0; j < kDialCount; ++j) s[i].effect[j] = detail::kMoveEffects[i][j];
        }
        return s;
    }();
    return slots;
}

Scramble reduce(std::span<const long long> values) {
    if (values.size() != kDialCount) {
        throw std::invalid_argument(detail::message::dialCount(values.size()));
    }
    Scramble s{};
    for (int i = 0; i < kDialCount; ++i) {
        const long long r = values[i] % kPositions;
        s[i] = static_cast<int>(r < 0 ? r + kPositions : r);
    }
    return s;
}

Scramble applyMoves(const Scramble& scramble, std::span<const Move> moves) {
    detail::requireDials(scramble);
    detail::requireMoves(moves);
    Scramble after = scramble;
    for (const Move& move : moves) {
        for (int i = 0; i < kDialCount; ++i) {
            // An effect of -1 turned by k is 12 - k; every sum stays non-negative.
            after[i] =
                (after[i] + (kPositions + detail::kMoveEffects[move.slot][i]) * move.amount) %
                kPositions;
        }
    }
    return after;
}

}  // namespace vtr
