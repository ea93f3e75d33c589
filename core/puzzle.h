// The constants that define the puzzle and the arithmetic every component shares: dial and
// coordinate layout, the phase-2 move rows, the phase-2 index. Pure data and inline helpers;
// nothing here owns memory or does I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vintaro_core {

// Every dial, amount and coordinate lives in 0..11.
inline constexpr int kModulus = 12;

// A scramble is 14 dials d0..d13.
inline constexpr int kDialCount = 14;
using Scramble = std::array<int, kDialCount>;

// Eight free phase-1 amounts a0..a7; a0..a3 drive the u group, a4..a7 the d group.
inline constexpr int kAmountCount = 8;
using Amounts = std::array<int, kAmountCount>;

// Six phase-2 coordinates c0..c5 (or q0..q5 after phase 1).
inline constexpr int kCoordCount = 6;
using Coords = std::array<int, kCoordCount>;

// 12^6 phase-2 tuples, one table byte each.
inline constexpr std::size_t kTableSize = 2'985'984;

// 12^4 entries in each per-scramble cost table (four amounts of one group).
inline constexpr int kCostSize = 20'736;

// The deepest phase-2 distance; a finished table holds 0..kMaxDepth only.
inline constexpr int kMaxDepth = 6;

// How many phase-2 tuples lie at each distance 0..6 (breadth-first counts of the move rows).
inline constexpr std::array<std::uint32_t, kMaxDepth + 1> kDepthCounts = {
    1, 154, 10'291, 266'136, 1'858'614, 850'068, 720};

// Phase-2 move rows m0..m13: how far one unit of the move turns each coordinate (11 is -1).
inline constexpr int kPhase2MoveCount = 14;
inline constexpr std::array<std::uint8_t, kPhase2MoveCount* kCoordCount> kPhase2Moves = {
    1, 1, 1, 1, 1, 0,   // m0
    1, 1, 1, 0, 1, 0,   // m1
    1, 1, 0, 1, 1, 0,   // m2
    1, 0, 1, 1, 1, 0,   // m3
    1, 0, 0, 1, 1, 0,   // m4
    0, 1, 1, 0, 0, 11,  // m5
    0, 1, 1, 1, 0, 11,  // m6
    0, 1, 1, 1, 1, 0,   // m7
    0, 1, 1, 0, 1, 0,   // m8
    1, 0, 0, 1, 0, 11,  // m9
    1, 0, 1, 1, 0, 11,  // m10
    1, 1, 0, 1, 0, 11,  // m11
    1, 1, 1, 0, 0, 11,  // m12
    1, 1, 1, 1, 0, 11,  // m13
};

// Base-12 place values of c0..c5 in a phase-2 index (c0 most significant).
inline constexpr std::array<int, kCoordCount> kPlace = {248'832, 20'736, 1'728, 144, 12, 1};

constexpr int phase2Index(const Coords& c) {
    return c[0] * kPlace[0] + c[1] * kPlace[1] + c[2] * kPlace[2] + c[3] * kPlace[3] +
           c[4] * kPlace[4] + c[5];
}

constexpr Coords decodePhase2Index(int index) {
    Coords c{};
    for (int j = kCoordCount - 1; j >= 0; --j) {
        c[j] = index % kModulus;
        index /= kModulus;
    }
    return c;
}

// Phase-2 coordinates of a scramble; the added multiples of 12 keep every sum non-negative.
constexpr Coords scrambleCoords(const int* d) {
    const int twist = 2 * (d[11] - d[4]);
    return {(d[0] + d[5] + d[7] - d[10] - d[13] + twist + 48) % kModulus,
            (d[2] + d[3] + d[7] - d[12] - d[13] + twist + 48) % kModulus,
            (d[1] + d[5] + d[6] - d[9] - d[10] + twist + 48) % kModulus,
            (d[1] + d[3] + d[8] - d[9] - d[12] + twist + 48) % kModulus,
            (d[1] + d[3] + d[5] + d[7] - 3 * d[4] + 36) % kModulus,
            (d[9] + d[10] + d[12] + d[13] - 3 * d[11] + 36) % kModulus};
}

// Coordinates that phase 1 with amounts a0..a7 leaves from the scramble coordinates c.
constexpr Coords afterPhase1(const Coords& c, const int* a) {
    return {(c[0] - a[0] - a[1] - a[2] + a[4] + a[5] + a[7] + 36) % kModulus,
            (c[1] - a[0] - a[1] - a[3] + a[4] + a[5] + a[6] + 36) % kModulus,
            (c[2] - a[0] - a[2] - a[3] + a[5] + a[6] + a[7] + 36) % kModulus,
            (c[3] - a[1] - a[2] - a[3] + a[4] + a[6] + a[7] + 36) % kModulus,
            (c[4] - a[0] - a[1] - a[2] - a[3] + 48) % kModulus,
            (c[5] - a[4] - a[5] - a[6] - a[7] + 48) % kModulus};
}

// Number of dials of each group that differ from the group's reference dial (d4, d11).
constexpr int basePhase1Count(const int* d) {
    return (d[1] != d[4]) + (d[3] != d[4]) + (d[5] != d[4]) + (d[7] != d[4]) + (d[9] != d[11]) +
           (d[10] != d[11]) + (d[12] != d[11]) + (d[13] != d[11]);
}

// Calls visit(tuple, n) for the all-zero tuple with n = 0, each of the 154 single moves with
// n = 1, and each sum of two moves of different rows with n = 2. Two moves of one row merge into
// one, so these reach every tuple within two moves of zero, and a tuple's distance is the
// smallest n it is visited with.
template <typename Visit>
void forEachTupleWithinTwoMoves(Visit visit) {
    std::array<Coords, kPhase2MoveCount*(kModulus - 1)> single{};
    for (int m = 0, n = 0; m < kPhase2MoveCount; ++m) {
        for (int k = 1; k < kModulus; ++k, ++n) {
            for (int j = 0; j < kCoordCount; ++j) {
                single[n][j] = k * kPhase2Moves[m * kCoordCount + j] % kModulus;
            }
        }
    }
    visit(Coords{}, 0);
    for (const Coords& one : single) visit(one, 1);
    for (std::size_t x = 0; x < single.size(); ++x) {
        // The moves of a row are 11 in a row; y starts at the next row.
        for (std::size_t y = (x / 11 + 1) * 11; y < single.size(); ++y) {
            Coords sum{};
            for (int j = 0; j < kCoordCount; ++j) sum[j] = (single[x][j] + single[y][j]) % kModulus;
            visit(sum, 2);
        }
    }
}

}  // namespace vintaro_core
