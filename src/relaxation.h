// Distances over the 12^6 phase-2 tuples by relaxation: a byte per tuple, lowered move row by
// move row to the smaller of its own value and one more than the smallest value on its cycle
// under the row. Started from 0 at the all-zero tuple this makes the phase-2 table; started from
// the phase-1 costs of a coset it gives the coset's optimal lengths. The bytes are kept as 12^5
// vector-sized blocks (src/kernels.h), and the loops over them are the vector kernels of the
// process's level. Single-threaded; no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "src/constants.h"
#include "src/isa.h"
#include "src/kernels.h"

namespace vtr::detail {

// One block: five "outer" coordinates pick it, the sixth ("inner") one picks one of its first 12
// bytes; the other 4 are padding so that a block is one 16-byte vector. The outer coordinates
// are c0..c3 and the one of c4, c5 that is not inner, in this order, the last varying fastest.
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
inline constexpr std::uint8_t kUnreachedByte = 0x40;

// Relaxes all 14 rows of `moves` (14 x 6) over kBlockCount blocks at `blocks` (16-byte aligned),
// starting with c4 inner and ending with c5 inner (the layout of the phase-2 index): the rows
// that leave c4 alone first, then an exchange of c4 and c5 (after which the padding bytes are
// 0), then the rest. Each row must turn c4 or c5 by one unit, and not both. Moves of one row
// commute and two of them merge into one, so relaxing every row once, in any order, turns values
// v into the smallest v(t') + distance(t', t) over all tuples t'.
void relaxAllRows(std::uint8_t* blocks, const std::uint8_t* moves, Isa level);
void relaxAllRows(Blocks& blocks, const std::uint8_t* moves);

}  // namespace vtr::detail
