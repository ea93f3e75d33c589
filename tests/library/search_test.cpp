/*
 * Checks the search's three entry points, withStop, whole and firstWithin, against results written
 * out by hand and against an exhaustive walk over the same generated table. The stop tests compare
 * single lengths, and the full tests compare the entire report of a search: base solution,
 * improvements in order, candidates examined and final best. The walk is itself tested here, both
 * on the hand-written rows and against walks that really stop. The bounded test then takes the
 * best length of a full report as its limit, so it relies on the reports being right.
 */
#include "src/search.h"

#include <gtest/gtest.h>
#include <vintaro/draws.h>

#include <vector>

#include "tests/support/oracle.h"
#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail;
using vtr::test::generatedTable;

struct StopCase {
    Scramble scramble;
    // Each pair is a stop length and the length the search must then return. For the last scramble
    // below, stop 7 still gives 7 but stop 8 gives 8.
    std::vector<std::pair<int, int>> stopAtAndResult;
};

// Scrambles whose results are known by hand, including the ones where a stop length at or above
// the base length ends the search on a solution longer than the optimum.
const StopCase kStopCases[] = {
    {{}, {{-1, 0}, {0, 0}, {5, 0}, {14, 0}, {20, 0}}},
    {{11, 11, 0, 11, 11}, {{-5, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 3}, {8, 3}, {14, 3}, {100, 3}}},
    {{0, 1, 1, 11, 0, 0, 11}, {{-1, 2}, {0, 2}, {2, 2}, {9, 2}, {14, 2}}},
    {{9, 9, 8, 7, 2, 4, 9, 10, 8, 8, 4, 9, 6, 9},
     {{-1, 7}, {0, 7}, {6, 7}, {7, 7}, {8, 8}, {11, 8}, {14, 8}}},
};

TEST(StatisticsSearch, KnownResultsForEachStopLength) {
    for (const StopCase& c : kStopCases) {
        // One walk per scramble is enough, since resultFor answers every stop length from it.
        const vtr::oracle::Walk walk =
            vtr::oracle::exhaustiveWalk(c.scramble.data(), generatedTable());
        for (auto [stopAt, result] : c.stopAtAndResult) {
            const std::string row =
                ::testing::PrintToString(c.scramble) + " stopAt " + std::to_string(stopAt);
            // The instruction set level may change only the speed, so each runnable level must
            // return the same length.
            for (const Isa level : runnableIsas()) {
                EXPECT_EQ(result,
                          search::withStop(c.scramble.data(), generatedTable(), stopAt, level))
                    << row << " at " << isaName(level);
            }
            // The oracle takes no level, so it is held to the hand-known length once per stop,
            // outside the level loop.
            EXPECT_EQ(result, walk.resultFor(stopAt)) << row;
        }
    }
}

// The oracle derives every stop length's result from one full walk; check that against walks
// that really stop.
TEST(StatisticsSearch, OneWalkGivesTheResultOfEveryStoppingWalk) {
    const Scramble scrambles[] = {{9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2},
                                  {3, 0, 5, 7, 1, 1, 9, 4, 11, 0, 2, 8, 6, 10}};
    for (const Scramble& s : scrambles) {
        const vtr::oracle::Walk walk = vtr::oracle::exhaustiveWalk(s.data(), generatedTable());
        for (int stopAt : {0, 8, 9, 10, 11, 12, 13, 14, 15}) {
            EXPECT_EQ(vtr::oracle::exhaustiveWithStop(s.data(), generatedTable(), stopAt),
                      walk.resultFor(stopAt))
                << ::testing::PrintToString(s) << " stopAt " << stopAt;
        }
    }
}

// The amounts of the best solution have no field here: KnownReports takes them from the last
// improvement.
struct FullCase {
    Scramble scramble;
    int baseLength;
    int basePhase1;
    std::vector<search::Improvement> improvements;
    std::uint32_t examined;
    int bestLength;
};

// In the second row the base length 3 is improved once, to 1, which is why the same scramble in
// kStopCases gives 3 from stop 3 upwards and 1 below it. Rows without improvements end at their
// base length, though candidates may still have been examined, 8 of them in the fourth row.
const FullCase kFullCases[] = {
    {{}, 0, 0, {}, 0, 0},
    {{11, 11, 0, 11, 11}, 3, 2, {{1, 1, {1, 0, 0, 0, 0, 0, 0, 0}}}, 2, 1},
    {{0, 1, 1, 11, 0, 0, 11}, 2, 2, {}, 0, 2},
    {{9, 9, 8, 7, 2, 4, 9, 10, 8, 8, 4, 9, 6, 9}, 7, 7, {}, 8, 7},
    {{3}, 2, 0, {}, 1, 2},
};

void expectSameSearch(const search::FullSearch& expected, const search::FullSearch& actual,
                      const std::string& row) {
    EXPECT_EQ(expected.baseLength, actual.baseLength) << row;
    EXPECT_EQ(expected.basePhase1, actual.basePhase1) << row;
    // A fatal check, because the loop below indexes both arrays by the expected count. It leaves
    // only this helper, and the caller goes on to its next comparison.
    ASSERT_EQ(expected.improvementCount, actual.improvementCount) << row;
    for (int i = 0; i < expected.improvementCount; ++i) {
        EXPECT_EQ(expected.improvements[i].total, actual.improvements[i].total) << row;
        EXPECT_EQ(expected.improvements[i].phase1, actual.improvements[i].phase1) << row;
        EXPECT_EQ(expected.improvements[i].amounts, actual.improvements[i].amounts) << row;
    }
    EXPECT_EQ(expected.examined, actual.examined) << row;
    EXPECT_EQ(expected.bestLength, actual.bestLength) << row;
    EXPECT_EQ(expected.best, actual.best) << row;
}

TEST(FullSearch, KnownReports) {
    for (const FullCase& c : kFullCases) {
        search::FullSearch expected;
        expected.baseLength = c.baseLength;
        expected.basePhase1 = c.basePhase1;
        for (const search::Improvement& i : c.improvements) {
            expected.improvements[expected.improvementCount++] = i;
            // Later improvements overwrite earlier ones, so the last one stands. Without any, best
            // keeps the value a new FullSearch starts with.
            expected.best = i.amounts;
        }
        expected.examined = c.examined;
        expected.bestLength = c.bestLength;
        const std::string row = ::testing::PrintToString(c.scramble);
        for (const Isa level : runnableIsas()) {
            expectSameSearch(expected, search::whole(c.scramble.data(), generatedTable(), level),
                             row + " at " + std::string(isaName(level)));
        }
        expectSameSearch(expected,
                         vtr::oracle::exhaustiveWalk(c.scramble.data(), generatedTable()).full,
                         row + " (oracle)");
    }
}

// Given the optimal length, the bounded search finds the candidate a whole search ends with,
// and nothing below it: on the known reports (against the exhaustive walk) and on random
// scrambles (against the production search, itself held against the walk elsewhere).
TEST(BoundedSearch, FirstCandidateWithinTheOptimalLengthIsTheSearchsSolution) {
    std::vector<std::pair<Scramble, search::FullSearch>> cases;
    for (const FullCase& c : kFullCases) {
        cases.emplace_back(c.scramble,
                           vtr::oracle::exhaustiveWalk(c.scramble.data(), generatedTable()).full);
    }
    // The fixed seed makes the 300 scrambles the same on every run, so a failure can be repeated.
    vtr::ScrambleDraws draws(19);
    for (int n = 0; n < 300; ++n) {
        const Scramble s = draws.next();
        cases.emplace_back(s, search::whole(s.data(), generatedTable()));
    }
    for (const auto& [scramble, full] : cases) {
        const std::string row = ::testing::PrintToString(scramble);
        const search::Bounded first =
            search::firstWithin(scramble.data(), generatedTable(), full.bestLength);
        EXPECT_TRUE(first.found) << row;
        EXPECT_EQ(full.bestLength, first.total) << row;
        EXPECT_EQ(full.best, first.amounts) << row;
        // A solved scramble has best length 0, and there is no shorter limit to try. For a best
        // length of 1, the search within 0 must find nothing.
        if (full.bestLength > 0) {
            EXPECT_FALSE(
                search::firstWithin(scramble.data(), generatedTable(), full.bestLength - 1).found)
                << row;
        }
    }
}

}  // namespace
