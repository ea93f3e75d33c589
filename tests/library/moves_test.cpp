// The move effects against the model they come from.
#include "src/moves.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail;

// After phase 1 with any amounts, each group's dials agree and the six values left are the
// phase-2 coordinates afterPhase1 computes: that is the model the effects were derived from.
TEST(MoveEffects, PhaseOneLeavesTheCoordinatesTheSearchUses) {
    std::mt19937 engine(7);
    for (int n = 0; n < 2000; ++n) {
        Scramble d{};
        Amounts a{};
        for (int& x : d) x = static_cast<int>(engine() % 12);
        for (int& x : a) x = static_cast<int>(engine() % 12);
        // Phase 1 alone: the descent does nothing on a table of zeros.
        static const std::vector<std::uint8_t> zeros(kTableSize, 0);
        auto amounts = solutionAmounts(d.data(), a.data(), zeros.data(), kPhase2Moves.data());
        const Scramble after = afterMoves(d, movesOf(amounts));
        const Coords q = afterPhase1(scrambleCoords(d.data()), a.data());
        const Scramble expected = {q[0], q[4], q[1], q[4], q[4], q[4], q[2],
                                   q[4], q[3], q[5], q[5], q[5], q[5], q[5]};
        ASSERT_EQ(expected, after) << ::testing::PrintToString(d) << ::testing::PrintToString(a);
    }
}

// Each phase-2 slot turns the six values left by phase 1 by its move row.
TEST(MoveEffects, PhaseTwoSlotsTurnTheirRows) {
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const Scramble after = afterMoves(Scramble{}, std::vector<vtr::Move>{{16 + m, 1}});
        const Coords c = scrambleCoords(after.data());
        for (int j = 0; j < kCoordCount; ++j) {
            EXPECT_EQ(kPhase2Moves[m * kCoordCount + j], c[j]) << "row " << m << " coord " << j;
        }
    }
}

}  // namespace
