#include "src/relaxation.h"

#include <cassert>

namespace vtr::detail {

namespace {

// The rows of one phase as groups whose slices stay in cache (see RowGroup): a row that turns the
// first two outer coordinates alike keeps their difference, one that leaves either alone keeps
// it; a row that does none of these makes a group of its own. `steps` are the rows' outer steps.
std::vector<RowGroup> groupRows(const std::vector<std::array<int, 5>>& steps) {
    using Kept = RowGroup::Kept;
    std::vector<RowGroup> groups;
    for (const Kept kept : {Kept::kDifference, Kept::kSecond, Kept::kFirst, Kept::kNothing}) {
        groups.push_back({kept, 0, {}});
    }
    for (const auto& step : steps) {
        RowGroup& group = step[0] == step[1] ? groups[0]
                          : step[1] == 0     ? groups[1]
                          : step[0] == 0     ? groups[2]
                                             : groups[3];
        group.steps[group.count++] = step;
    }
    return groups;
}

}  // namespace

void relaxAllRows(std::uint8_t* blocks, const std::uint8_t* moves, Isa level) {
    const Kernels& kernels = kernelsFor(level);
    // Rows that leave c4 alone are relaxed with c4 as the inner coordinate, the others (which
    // leave c5 alone) with c5 inner. Rows commute, so their order does not matter.
    std::vector<std::array<int, 5>> c4Inner, c5Inner;
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert((v[4] == 0) != (v[5] == 0));
        assert(v[4] + v[5] == 1 || v[4] + v[5] == 11);
        if (v[4] == 0) {
            c4Inner.push_back({v[0], v[1], v[2], v[3], v[5]});
        } else {
            c5Inner.push_back({v[0], v[1], v[2], v[3], v[4]});
        }
    }
    for (const RowGroup& group : groupRows(c4Inner)) kernels.relaxRows(blocks, group);
    kernels.swapInner(blocks);
    for (const RowGroup& group : groupRows(c5Inner)) kernels.relaxRows(blocks, group);
}

void relaxAllRows(Blocks& blocks, const std::uint8_t* moves) {
    assert(blocks.size() == std::size_t{kBlockCount});
    relaxAllRows(blocks.front().lane.data(), moves, chosenIsa());
}

}  // namespace vtr::detail
