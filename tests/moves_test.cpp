// The move effects against the model they come from, and move text read back.
#include "core/moves.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support.h"

namespace {

using namespace vintaro_core;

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
        const Scramble after = applyMoves(Scramble{}, {{16 + m, 1}});
        const Coords c = scrambleCoords(after.data());
        for (int j = 0; j < kCoordCount; ++j) {
            EXPECT_EQ(kPhase2Moves[m * kCoordCount + j], c[j]) << "row " << m << " coord " << j;
        }
    }
}

TEST(MoveText, ReadsWhatThePrinterWrites) {
    std::mt19937 engine(11);
    for (int n = 0; n < 500; ++n) {
        std::vector<SlotMove> moves;
        for (int s = 0; s < kSlotCount; ++s) {
            if (engine() % 3 == 0) moves.push_back({s, 1 + static_cast<int>(engine() % 11)});
        }
        const std::string text = moveText(moves);
        std::string error;
        const auto back = parseMoveText(text, &error);
        ASSERT_TRUE(back) << text << ": " << error;
        EXPECT_EQ(moves, *back) << text;
    }
}

TEST(MoveText, Forms) {
    struct Row {
        const char* text;
        std::vector<SlotMove> moves;
    };
    const Row rows[] = {
        {"", {}},
        {"  \t", {}},
        {"UDDD u", {{0, 1}}},
        {"UDDD u3'  DDDD d'", {{0, 9}, {29, 11}}},
        {"DDDD d6 DDDD d11 UUUU u1'", {{29, 6}, {29, 11}, {16, 11}}},
        {"\r\nUUDD d2\r\n", {{12, 2}}},
    };
    for (const Row& row : rows) {
        std::string error;
        const auto moves = parseMoveText(row.text, &error);
        ASSERT_TRUE(moves) << row.text << ": " << error;
        EXPECT_EQ(row.moves, *moves) << row.text;
    }
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"UDDD x", "not a move name at character 1"},
        {"UDDDu", "not a move name at character 1"},
        {"UDDD u0", "amount out of 1..11 at character 8"},
        {"UDDD u12", "amount out of 1..11 at character 9"},
        {"UDDD u3x", "unexpected character at character 8"},
        {"UDDD u ''", "not a move name at character 8"},
        {"UDDD u''", "unexpected character at character 8"},
    };
    for (const auto& row : bad) {
        std::string error;
        EXPECT_FALSE(parseMoveText(row.text, &error)) << row.text;
        EXPECT_EQ(row.error, error) << row.text;
    }
}

}  // namespace
