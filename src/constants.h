// The constants that define the puzzle and the arithmetic every component shares: the sizes
// (each derived from pow12, vintaro/puzzle.h), the dials' phase-2 coordinates, the phase-2 move
// rows, what each move slot turns, the phase-2 index and the depth counts. Pure data and inline
// helpers over the public types; nothing here owns memory or does I/O.
#pragma once

#include <vintaro/puzzle.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vtr::detail {

// Eight free phase-1 amounts a0..a7; a0..a3 drive the u group, a4..a7 the d group.
inline constexpr int kAmountCount = 8;
using Amounts = std::array<int, kAmountCount>;

// Six phase-2 coordinates c0..c5 (or q0..q5 after phase 1).
inline constexpr int kCoordCount = 6;
using Coords = std::array<int, kCoordCount>;

// 12^6 phase-2 tuples, one table byte each.
inline constexpr std::size_t kTableSize = pow12(6);

// 12^4 entries in each per-scramble cost table (four amounts of one group).
inline constexpr int kCostSize = pow12(4);

// Base-12 place values of the four amounts of one group in a cost-table index (the first most
// significant), and the amounts of an index.
inline constexpr std::array<int, 4> kGroupPlace = {pow12(3), pow12(2), pow12(1), 1};
constexpr std::array<int, 4> groupAmounts(int index) {
    return {index / kGroupPlace[0], index / kGroupPlace[1] % kPositions,
            index / kGroupPlace[2] % kPositions, index % kPositions};
}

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
inline constexpr std::array<int, kCoordCount> kPlace = {pow12(5), pow12(4), pow12(3),
                                                        pow12(2), pow12(1), 1};

constexpr int phase2Index(const Coords& c) {
    return c[0] * kPlace[0] + c[1] * kPlace[1] + c[2] * kPlace[2] + c[3] * kPlace[3] +
           c[4] * kPlace[4] + c[5];
}

constexpr Coords decodePhase2Index(int index) {
    Coords c{};
    for (int j = kCoordCount - 1; j >= 0; --j) {
        c[j] = index % kPositions;
        index /= kPositions;
    }
    return c;
}

// Phase-2 coordinates of a scramble; the added multiples of 12 keep every sum non-negative.
constexpr Coords scrambleCoords(const int* d) {
    const int twist = 2 * (d[11] - d[4]);
    return {(d[0] + d[5] + d[7] - d[10] - d[13] + twist + 48) % kPositions,
            (d[2] + d[3] + d[7] - d[12] - d[13] + twist + 48) % kPositions,
            (d[1] + d[5] + d[6] - d[9] - d[10] + twist + 48) % kPositions,
            (d[1] + d[3] + d[8] - d[9] - d[12] + twist + 48) % kPositions,
            (d[1] + d[3] + d[5] + d[7] - 3 * d[4] + 36) % kPositions,
            (d[9] + d[10] + d[12] + d[13] - 3 * d[11] + 36) % kPositions};
}

// Coordinates that phase 1 with amounts a0..a7 leaves from the scramble coordinates c.
constexpr Coords afterPhase1(const Coords& c, const int* a) {
    return {(c[0] - a[0] - a[1] - a[2] + a[4] + a[5] + a[7] + 36) % kPositions,
            (c[1] - a[0] - a[1] - a[3] + a[4] + a[5] + a[6] + 36) % kPositions,
            (c[2] - a[0] - a[2] - a[3] + a[5] + a[6] + a[7] + 36) % kPositions,
            (c[3] - a[1] - a[2] - a[3] + a[4] + a[6] + a[7] + 36) % kPositions,
            (c[4] - a[0] - a[1] - a[2] - a[3] + 48) % kPositions,
            (c[5] - a[4] - a[5] - a[6] - a[7] + 48) % kPositions};
}

// Number of dials of each group that differ from the group's reference dial (d4, d11).
constexpr int basePhase1Count(const int* d) {
    return (d[1] != d[4]) + (d[3] != d[4]) + (d[5] != d[4]) + (d[7] != d[4]) + (d[9] != d[11]) +
           (d[10] != d[11]) + (d[12] != d[11]) + (d[13] != d[11]);
}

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

// Calls visit(tuple, n) for the all-zero tuple with n = 0, each of the 154 single moves with
// n = 1, and each sum of two moves of different rows with n = 2. Two moves of one row merge into
// one, so these reach every tuple within two moves of zero, and a tuple's distance is the
// smallest n it is visited with.
template <typename Visit>
void forEachTupleWithinTwoMoves(Visit visit) {
    std::array<Coords, kPhase2MoveCount*(kPositions - 1)> single{};
    for (int m = 0, n = 0; m < kPhase2MoveCount; ++m) {
        for (int k = 1; k < kPositions; ++k, ++n) {
            for (int j = 0; j < kCoordCount; ++j) {
                single[n][j] = k * kPhase2Moves[m * kCoordCount + j] % kPositions;
            }
        }
    }
    visit(Coords{}, 0);
    for (const Coords& one : single) visit(one, 1);
    for (std::size_t x = 0; x < single.size(); ++x) {
        // The moves of a row are 11 in a row; y starts at the next row.
        for (std::size_t y = (x / 11 + 1) * 11; y < single.size(); ++y) {
            Coords sum{};
            for (int j = 0; j < kCoordCount; ++j)
                sum[j] = (single[x][j] + single[y][j]) % kPositions;
            visit(sum, 2);
        }
    }
}

}  // namespace vtr::detail
