// Statistics runs through the library: the draw-and-solve loop, and the merge of shard reports
// with its checks, against unsharded runs and the exhaustive walk.
#include <gtest/gtest.h>
#include <vintaro/statistics.h>

#include <climits>
#include <functional>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/support/support.h"

namespace {

const vtr::Solver& solver() {
    return vtr::test::generatedSolver();
}

// The report of shard `index` of `shards` of the run (count, stop, seed), its time `millis`.
vtr::StatisticsReport shardReport(std::uint64_t count, int stop, std::uint32_t seed,
                                  std::uint64_t index, std::uint64_t shards, std::int64_t millis) {
    vtr::StatisticsPlan plan;
    plan.count = count;
    plan.stopAt = stop;
    plan.shardIndex = index;
    plan.shardCount = shards;
    plan.threads = 2;
    plan.blockSolves = 64;
    vtr::ScrambleDraws draws(seed);
    return {count, stop, seed, index, shards, millis, vtr::solveDraws(draws, solver(), plan)};
}

// Blocks much smaller than a run, so that many blocks are folded one after the other, and shards
// that each see a subsequence: every tally is the one-thread, one-at-a-time tally.
TEST(StatisticsLoop, TallyDoesNotDependOnThreadsOrBlocks) {
    for (int stop : {0, 11}) {
        vtr::StatisticsPlan plan;
        plan.count = 400;
        plan.stopAt = stop;
        vtr::ScrambleDraws single(12);
        std::vector<std::uint64_t> order;
        const auto expected =
            vtr::solveDraws(single, solver(), plan, [&](std::uint64_t i) { order.push_back(i); });
        ASSERT_EQ(400u, order.size());
        for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(i, order[i]);
        for (unsigned threads : {2u, 4u}) {
            for (std::size_t block : {7u, 64u, 1000u}) {
                plan.threads = threads;
                plan.blockSolves = block;
                vtr::ScrambleDraws draws(12);
                EXPECT_EQ(expected, vtr::solveDraws(draws, solver(), plan))
                    << threads << " " << block;
            }
        }
    }
}

// The shards of a run, in any order, merge into the report of the run made unsharded, with the
// sum of their times.
TEST(StatisticsMerge, ShardsMergeIntoTheUnshardedReport) {
    const std::tuple<std::uint64_t, int, std::uint32_t> runs[] = {
        {300, 0, 3}, {7, 10, 4}, {0, 0, 1}, {40, 14, 9}};
    for (const auto& [count, stop, seed] : runs) {
        const vtr::StatisticsReport whole = shardReport(count, stop, seed, 0, 1, 0);
        for (std::uint64_t shards : {1u, 2u, 3u, 8u}) {
            std::vector<vtr::StatisticsReport> reports;
            for (std::uint64_t i = shards; i-- > 0;) {
                reports.push_back(shardReport(count, stop, seed, i, shards, 10));
            }
            vtr::StatisticsReport expected = whole;
            expected.millis = 10 * static_cast<std::int64_t>(shards);
            EXPECT_EQ(expected, vtr::mergeReports(reports, solver()))
                << count << " " << stop << " " << seed << " " << shards;
        }
    }
}

// Reports no run can have made, and reports that do not make up one run: each refused, naming
// the report at fault and why.
TEST(StatisticsMerge, RefusesWhatNoRunMade) {
    std::vector<vtr::StatisticsReport> good;
    for (std::uint64_t i = 0; i < 3; ++i) good.push_back(shardReport(60, 0, 3, i, 3, 5));
    const vtr::Tally& tally = good[1].tally;
    ASSERT_TRUE(tally.easiest.index && tally.hardest.index);
    ASSERT_LT(0, tally.easiest.length);
    ASSERT_LT(tally.easiest.length, tally.hardest.length);
    ASSERT_EQ(0u, good[0].tally.histogram[0]);
    ASSERT_LT(tally.hardest.length, 14);
    // Lengths from the exhaustive walk, not from the solver under test.
    auto walked = [](const vtr::TallyEntry& entry) {
        return std::to_string(
            vtr::oracle::exhaustiveWithStop(entry.scramble.data(), vtr::test::generatedTable(), 0));
    };
    // Moves one solve of shard 1 from `from` to `to` and records `to` in `entry`.
    auto move = [](vtr::StatisticsReport& r, vtr::TallyEntry& entry, int to) {
        --r.tally.histogram[entry.length];
        ++r.tally.histogram[to];
        entry.length = to;
    };
    const std::string hardestIndex = std::to_string(*tally.hardest.index);
    const std::string easiestIndex = std::to_string(*tally.easiest.index);
    const std::string hardest = std::to_string(tally.hardest.length + 1);
    const std::string easiest = std::to_string(tally.easiest.length - 1);
    struct Case {
        const char* what;
        std::function<void(std::vector<vtr::StatisticsReport>&)> edit;
        std::size_t position;
        std::string reason;
    };
    const Case cases[] = {
        {"hardest raised, its solve moved to match",
         [&](auto& r) { move(r[1], r[1].tally.hardest, r[1].tally.hardest.length + 1); }, 1,
         "\"hardest\" records " + hardest + " moves for draw " + hardestIndex +
             ", which the solver solves in " + walked(tally.hardest) + " (stop 0)"},
        {"easiest lowered, its solve moved to match",
         [&](auto& r) { move(r[1], r[1].tally.easiest, r[1].tally.easiest.length - 1); }, 1,
         "\"easiest\" records " + easiest + " moves for draw " + easiestIndex +
             ", which the solver solves in " + walked(tally.easiest) + " (stop 0)"},
        {"a solve added", [](auto& r) { ++r[2].tally.histogram[9]; }, 2,
         "\"histogram\" does not count this shard's 20 solves"},
        {"counts that add up to the share only modulo 2^64",
         [](auto& r) {
             r[0].tally.histogram[0] = UINT64_MAX;
             ++r[0].tally.histogram[9];
         },
         0, "\"histogram\" does not count this shard's 20 solves"},
        {"easiest above the lowest nonzero bin", [](auto& r) { ++r[1].tally.easiest.length; }, 1,
         "\"easiest\" does not agree with the histogram"},
        {"hardest below the highest nonzero bin", [](auto& r) { --r[1].tally.hardest.length; }, 1,
         "\"hardest\" does not agree with the histogram"},
        {"a draw of another shard", [](auto& r) { r[1].tally.easiest.index = 0; }, 1,
         "\"easiest.index\" is not a draw of this shard"},
        {"a draw past the count", [](auto& r) { r[1].tally.hardest.index = 61; }, 1,
         "\"hardest.index\" is not a draw of this shard"},
        {"a dial out of range", [](auto& r) { r[2].tally.hardest.scramble[13] = 12; }, 2,
         "\"hardest.scramble\" is not 14 dials"},
        {"no index on a found entry", [](auto& r) { r[0].tally.hardest.index.reset(); }, 0,
         "\"hardest\" has no index but is not the initial entry"},
        {"shard index past the count", [](auto& r) { r[2].shardIndex = 3; }, 2,
         "\"shard\" is not [I, N] with I < N"},
        {"times past 64 bits", [](auto& r) { r[2].millis = INT64_MAX; }, 2,
         "\"seconds\" add up past any run's time"},
        {"another seed", [](auto& r) { r[2].seed = 4; }, 2,
         "seed 4 differs from seed 3 in reports[0]; not a shard of the same run"},
        {"another stop", [](auto& r) { r[1].stopAt = 9; }, 1,
         "stop 9 differs from stop 0 in reports[0]; not a shard of the same run"},
        {"a shard twice", [](auto& r) { r.push_back(r[1]); }, 3,
         "shard 1/3 is given twice (also reports[1])"},
        {"a shard missing", [](auto& r) { r.pop_back(); }, 0, "shard 2/3 of its run is missing"},
    };
    for (const Case& c : cases) {
        std::vector<vtr::StatisticsReport> reports = good;
        c.edit(reports);
        try {
            vtr::mergeReports(reports, solver());
            ADD_FAILURE() << c.what << ": merged";
        } catch (const vtr::ReportError& e) {
            EXPECT_EQ(c.position, e.position()) << c.what;
            EXPECT_EQ(c.reason, e.reason()) << c.what;
            EXPECT_EQ("reports[" + std::to_string(c.position) + "]: " + c.reason,
                      std::string(e.what()))
                << c.what;
        }
    }
    // Named reports are refused by name; the checks of one report alone are checkReport's.
    std::vector<vtr::StatisticsReport> raised = good;
    move(raised[1], raised[1].tally.hardest, raised[1].tally.hardest.length + 1);
    const std::vector<std::string> names = {"a.json", "b.json", "c.json"};
    try {
        vtr::mergeReports(raised, solver(), names);
        ADD_FAILURE() << "merged";
    } catch (const vtr::ReportError& e) {
        EXPECT_EQ(1u, e.position());
        EXPECT_EQ("b.json: " + e.reason(), e.what());
    }
    EXPECT_NO_THROW(vtr::checkReport(raised[1]));
    raised[1].tally.hardest.length = 0;
    EXPECT_THROW(vtr::checkReport(raised[1], "b"), vtr::ReportError);
    EXPECT_THROW(vtr::mergeReports(good, solver(), std::vector<std::string>(2)),
                 std::invalid_argument);
    EXPECT_THROW(vtr::mergeReports({}, solver()), vtr::ReportError);
}

}  // namespace
