#include "src/relaxation.h"

#include <algorithm>
#include <cassert>

#include "src/lanes/lanes.h"

namespace vtr::detail {

namespace {

inline std::uint8_t* vectorAt(Blocks& blocks, int block) {
    return blocks[block].lane.data();
}

}  // namespace

// Every row turns the last outer coordinate by one unit (the pivot), so each cycle passes once
// through pivot 0 and is walked from there. The 12 block indices of a cycle are sums of one
// precomputed 12-entry row per outer coordinate, which keeps divisions out of the loop. The
// cycle's minimum is taken block-wise, 12 inner tuples at once.
void relaxRow(Blocks& blocks, const std::array<int, 5>& step) {
    static constexpr std::array<int, 5> kOuterPlace = {20'736, 1'728, 144, 12, 1};
    assert(step[4] == 1 || step[4] == 11);
    // along[j][o][k]: the index share of outer coordinate j, at o on the cycle's start, k steps on.
    std::array<std::array<std::array<int, 12>, 12>, 5> along{};
    for (int j = 0; j < 5; ++j) {
        for (int o = 0; o < 12; ++o) {
            for (int k = 0; k < 12; ++k) {
                along[j][o][k] = (o + k * step[j]) % kPositions * kOuterPlace[j];
            }
        }
    }
    std::array<int, 12> at0{}, at1{}, at2{}, cycle{};
    for (int o0 = 0; o0 < 12; ++o0) {
        for (int k = 0; k < 12; ++k) at0[k] = along[0][o0][k] + along[4][0][k];
        for (int o1 = 0; o1 < 12; ++o1) {
            for (int k = 0; k < 12; ++k) at1[k] = at0[k] + along[1][o1][k];
            for (int o2 = 0; o2 < 12; ++o2) {
                for (int k = 0; k < 12; ++k) at2[k] = at1[k] + along[2][o2][k];
                for (int o3 = 0; o3 < 12; ++o3) {
                    for (int k = 0; k < 12; ++k) cycle[k] = at2[k] + along[3][o3][k];
                    const auto block = [&](int k) { return vectorAt(blocks, cycle[k]); };
                    lanes::Bytes16 low = lanes::loadAligned(block(0));
                    for (int k = 1; k < kPositions; ++k)
                        low = lanes::min(low, lanes::loadAligned(block(k)));
                    low = lanes::add(low, lanes::splat(1));
                    for (int k = 0; k < kPositions; ++k) {
                        lanes::storeAligned(block(k),
                                            lanes::min(lanes::loadAligned(block(k)), low));
                    }
                }
            }
        }
    }
}

// The 12 blocks of one (o0..o3) form a 12 x 12 byte matrix, transposed as a 16 x 16 one: four
// rounds of interleaving rows i and i + 8 transpose it. The 4 extra rows are zeros and the 4
// extra columns (padding lanes) end up in rows that are dropped.
void swapInner(Blocks& blocks) {
    for (int head = 0; head < kBlockCount / kPositions; ++head) {
        lanes::Bytes16 rows[16];
        std::uint8_t* first = vectorAt(blocks, head * kPositions);
        for (int i = 0; i < 16; ++i) {
            rows[i] = i < kPositions ? lanes::loadAligned(first + i * kBlockWidth) : lanes::zero();
        }
        for (int round = 0; round < 4; ++round) {
            lanes::Bytes16 next[16];
            for (int i = 0; i < 8; ++i) {
                next[2 * i] = lanes::interleaveLow(rows[i], rows[i + 8]);
                next[2 * i + 1] = lanes::interleaveHigh(rows[i], rows[i + 8]);
            }
            std::copy_n(next, 16, rows);
        }
        for (int i = 0; i < kPositions; ++i) lanes::storeAligned(first + i * kBlockWidth, rows[i]);
    }
}

void relaxAllRows(Blocks& blocks, const std::uint8_t* moves) {
    // Rows commute, so their order does not matter.
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert(v[4] == 0 || v[5] == 0);
        if (v[4] == 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[5]});
    }
    swapInner(blocks);
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        if (v[4] != 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[4]});
    }
}

}  // namespace vtr::detail
