#include "src/moves.h"

#include <stdexcept>
#include <string>

#include "src/notation.h"

namespace vtr::detail {

std::array<int, kSlotCount> solutionAmounts(const int* d, const int* a, const std::uint8_t* table,
                                            const std::uint8_t* moves) {
    // Slots 4-7 carry the d-group amounts negated; slots 8-11 take dial minus reference d4,
    // slots 12-15 reference d11 minus dial.
    std::array<int, kSlotCount> slot = {a[0],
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

    Coords current = afterPhase1(scrambleCoords(d), a);
    int distance = table[phase2Index(current)];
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
    return slot;
}

std::vector<Move> movesOf(const std::array<int, kSlotCount>& amounts) {
    std::vector<Move> moves;
    for (int s = 0; s < kSlotCount; ++s) {
        if (amounts[s] != 0) moves.push_back({s, amounts[s]});
    }
    return moves;
}

Scramble afterMoves(Scramble scramble, std::span<const Move> moves) {
    for (const Move& move : moves) {
        for (int i = 0; i < kDialCount; ++i) {
            // An effect of -1 turned by k is 12 - k; every sum stays non-negative.
            scramble[i] = (scramble[i] + (kPositions + kMoveEffects[move.slot][i]) * move.amount) %
                          kPositions;
        }
    }
    return scramble;
}

void requireDials(const Scramble& scramble) {
    for (const int dial : scramble) {
        if (dial < 0 || dial >= kPositions) {
            throw std::invalid_argument("dial " + std::to_string(dial) + " outside 0..11");
        }
    }
}

void requireMoves(std::span<const Move> moves) {
    for (const Move& m : moves) {
        if (m.slot < 0 || m.slot >= kSlotCount || m.amount < 0 || m.amount >= kPositions) {
            throw std::invalid_argument("move (" + std::to_string(m.slot) + ", " +
                                        std::to_string(m.amount) +
                                        ") outside slots 0..29 and amounts 0..11");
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
        throw std::invalid_argument("a scramble has 14 dials, not " +
                                    std::to_string(values.size()));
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
    return detail::afterMoves(scramble, moves);
}

}  // namespace vtr
