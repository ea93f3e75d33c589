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
        const Scramble after = applyMoves(d, movesOf(amounts));
        const Coords q = afterPhase1(scrambleCoords(d.data()), a.data());
        const Scramble expected = {q[0], q[4], q[1], q[4], q[4], q[4], q[2],
                                   q[4], q[3], q[5], q[5], q[5], q[5], q[5]};
        ASSERT_EQ(expected, after) << ::testing::PrintToString(d) << ::testing::PrintToString(a);
    }
}

// Each phase-2 slot turns the six values left by phase 1 by its move row.
TEST(MoveEffects, PhaseTwoSlotsTurnTheirRows) {
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const Scramble after = applyMoves(Scramble{}, std::vector<vtr::Move>{{16 + m, 1}});
        const Coords c = scrambleCoords(after.data());
        for (int j = 0; j < kCoordCount; ++j) {
            EXPECT_EQ(kPhase2Moves[m * kCoordCount + j], c[j]) << "row " << m << " coord " << j;
        }
    }
}

}  // namespace

namespace {

// The descent that takes the tuples near zero from the moves gives the amounts of the plain one,
// which reads every entry it tries, for any phase-1 amounts: from every distance 0 to 6.
TEST(Descent, OnThePhase2TableAsThePlainDescent) {
    const std::uint8_t* table = vtr::test::generatedTable();
    std::mt19937 engine(31);
    std::array<int, kMaxDepth + 1> seen{};
    for (int n = 0; n < 20'000; ++n) {
        Scramble d{};
        Amounts a{};
        for (int& x : d) x = static_cast<int>(engine() % 12);
        for (int& x : a) x = static_cast<int>(engine() % (n % 3 == 0 ? 2 : 12));
        const auto plain = solutionAmounts(d.data(), a.data(), table, kPhase2Moves.data());
        int length = table[phase2Index(afterPhase1(scrambleCoords(d.data()), a.data()))];
        ++seen[length];
        for (int s = 0; s < kPhase1SlotCount; ++s) length += plain[s] != 0;
        ASSERT_EQ(plain, phase2TableSolutionAmounts(d.data(), a.data(), table, length))
            << ::testing::PrintToString(d) << ::testing::PrintToString(a);
    }
    for (int distance = 1; distance <= 5; ++distance) EXPECT_GT(seen[distance], 0) << distance;
}

}  // namespace
