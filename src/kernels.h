// The vector kernels of the search and of the table generation: the loops over whole byte
// tables. One source (src/kernels_body.h) is compiled once per vector level, each time with
// that level's lanes and instruction set, and each level's kernels are reached through a table
// of functions; the search and the generator call them through the table of the process's
// level (src/isa.h), a few dozen calls per search.
#pragma once

#include <array>
#include <cstdint>

#include "src/constants.h"
#include "src/isa.h"

namespace vtr::detail {

// The byte tables the kernels scan hold kCostSize entries (one per group of four amounts) and
// kByteSlack bytes of slack, so that a step of the widest level may read past the last entry;
// the slack holds 0xFF, above every cap, so that a scan never stops there.
inline constexpr int kByteSlack = 64;
struct alignas(64) ByteTable {
    std::array<std::uint8_t, kCostSize + kByteSlack> bytes;
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    std::uint8_t& operator[](int i) { return bytes[static_cast<std::size_t>(i)]; }
    std::uint8_t operator[](int i) const { return bytes[static_cast<std::size_t>(i)]; }
};

// The table generator's working layout: 12^5 blocks of 16 bytes, five outer coordinates picking
// the block and the sixth (inner) one the first 12 bytes; the other 4 are padding.
inline constexpr int kBlockCount = pow12(5);
inline constexpr int kBlockWidth = 16;

// Move rows that the generator applies together, slice by slice: each row's cycles stay within
// the twelfth of the blocks where `kept` holds one value, so that the slice stays in cache while
// every row of the group goes over it.
struct RowGroup {
    enum class Kept {
        kNothing,     // one slice, all the blocks
        kFirst,       // the first outer coordinate (the rows do not turn it)
        kSecond,      // the second outer coordinate
        kDifference,  // the first minus the second (the rows turn both alike)
    };
    Kept kept = Kept::kNothing;
    int count = 0;
    std::array<std::array<int, 5>, kPhase2MoveCount> steps{};
};

struct Kernels {
    Isa level;
    // Fills a group's cost table (see the search) from the group's four slot offsets, each
    // 0..11: for amounts (i, j, k, l), the number of non-zero values among i, j, k, l and
    // (x[0] + k + l, x[1] + j + l, x[2] + i + k, x[3] + i + j) mod 12.
    void (*fillCosts)(const std::array<int, 4>& x, ByteTable& costs);
    // to[i] = from[i] + add for every entry (no entry may exceed 255 - add).
    void (*addToAll)(const ByteTable& from, int add, ByteTable& to);
    // counts[v] = how many entries in [from, to) are v, for v = 0..8 (costs lie in 0..8).
    void (*countCosts)(const ByteTable& costs, int from, int to,
                       std::array<std::uint32_t, 9>& counts);
    // How many entries in [from, to) are at most cap (0 <= cap < 255).
    int (*countAtMost)(const ByteTable& costs, int from, int to, int cap);
    // The smallest entry.
    int (*smallest)(const ByteTable& costs);
    // Writes the indices of the entries from low to high to `out` in ascending order and returns
    // how many there are; `out` must have room for them all (0 <= low <= high < 255).
    int (*collectBetween)(const ByteTable& costs, int low, int high, std::uint16_t* out);
    // The first index at or after `from` whose entry is at most cap (0 <= cap < 255), or
    // kCostSize.
    int (*firstAtMost)(const ByteTable& costs, int from, int cap);
    // The first index at or after `from` where a is at most capA and b at most capB, or
    // kCostSize.
    int (*firstAtMostBoth)(const ByteTable& a, int capA, const ByteTable& b, int capB, int from);
    // The generator's relaxation by move rows whose steps turn the five outer coordinates (the
    // last by 1 or 11), and its exchange of the inner coordinate with the last outer one.
    void (*relaxRows)(std::uint8_t* blocks, const RowGroup& rows);
    void (*swapInner)(std::uint8_t* blocks);
};

// The kernels of a built level (see builtIsas()).
const Kernels& kernelsFor(Isa level);

// The kernels of the process's level, chosenIsa(): std::invalid_argument when VINTARO_ISA
// names no level.
inline const Kernels& chosenKernels() {
    static const Kernels& kernels = kernelsFor(chosenIsa());
    return kernels;
}

}  // namespace vtr::detail
