// Distances over the 12^6 phase-2 tuples by relaxation: a byte per tuple, lowered move row by
// move row to the smaller of its own value and one more than the smallest value on its cycle
// under the row. Started from 0 at the all-zero tuple this makes the phase-2 table; started from
// the phase-1 costs of a coset it gives the coset's optimal lengths. The bytes are kept as 12^5
// vector-sized blocks, and the kernels go through the lane seam. Single-threaded; no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "src/puzzle.h"

namespace vtr::detail {

// 12^5 blocks of 16 bytes: five "outer" coordinates pick the block, the sixth ("inner") one
// picks one of the first 12 bytes; the other 4 are padding so that a block is one vector
// register. The outer coordinates are c0..c3 and the one of c4, c5 that is not inner, in this
// order, the last varying fastest.
inline constexpr int kBlockCount = 248'832;
inline constexpr int kBlockWidth = 16;
struct alignas(kBlockWidth) Block {
    std::array<std::uint8_t, kBlockWidth> lane;
};
using Blocks = std::vector<Block>;

// The block of outer coordinates (o0..o4).
constexpr int blockIndex(int o0, int o1, int o2, int o3, int o4) {
    return (((o0 * 12 + o1) * 12 + o2) * 12 + o3) * 12 + o4;
}

// Working value of a tuple not reached yet: above any real distance, and small enough that
// adding one cannot wrap a byte.
inline constexpr std::uint8_t kUnreached = 0x40;

// One move row: `step` turns the five outer coordinates (the inner one stays), and its last
// entry is 1 or 11. Each block becomes the lane-wise smaller of itself and one more than the
// smallest block on its 12-block cycle under the row. Moves of one row commute and two of them
// merge into one, so relaxing every row once, in any order, turns values v into the smallest
// v(t') + distance(t', t) over all tuples t'.
void relaxRow(Blocks& blocks, const std::array<int, 5>& step);

// Swaps the roles of the last outer and the inner coordinate: block (o0..o3, x) byte y becomes
// block (o0..o3, y) byte x. The padding bytes become 0.
void swapInner(Blocks& blocks);

// Relaxes all 14 rows of `moves` (14 x 6), starting with c4 inner and ending with c5 inner (the
// layout of the phase-2 index): the rows that leave c4 alone first, then a swap, then the rest.
// Each row must turn c4 or c5 by one unit, and not both.
void relaxAllRows(Blocks& blocks, const std::uint8_t* moves);

}  // namespace vtr::detail
