// What the move rows alone say about the phase-2 tuples within two moves of zero: which they
// are and how far each is. A generated or loaded table holds exactly these at distances 0 to 2
// (loading checks the whole table), so the search and the descent may take them from here
// instead of reading the table. Built once per process; read-only, shared by every thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "src/constants.h"

namespace vtr::detail {

// A tuple near zero: (q0, q1, q2, q3), one more coordinate, and its distance.
struct NearTuple {
    std::array<std::uint8_t, 4> q;
    std::uint8_t last;
    std::uint8_t distance;
};

struct NearZero {
    // Two bits per (q0, q1, q2, q3, q4): the smallest distance over the twelve q5 where it is at
    // most 2; otherwise 3. Packed so that the whole table stays in cache.
    std::vector<std::uint8_t> floor = std::vector<std::uint8_t>(pow12(5) / 4, 0xFF);
    // The tuples one move away from zero, by their q4, with q5 as `last`.
    std::array<std::vector<NearTuple>, kPositions> oneMove;
    // The tuples within one move of zero, by their q5, with q4 as `last`.
    std::array<std::vector<NearTuple>, kPositions> withinOneByQ5;

    // The floor at index (((q4 * 12 + q0) * 12 + q1) * 12 + q2) * 12 + q3.
    int floorAt(int index) const { return floor[index >> 2] >> (2 * (index & 3)) & 3; }
    // The floor of the tuple q (its q5 aside).
    int floorOf(const Coords& q) const {
        return floorAt((((q[4] * 12 + q[0]) * 12 + q[1]) * 12 + q[2]) * 12 + q[3]);
    }
};

const NearZero& nearZero();

}  // namespace vtr::detail
