#include "apps/vintaro_stats/stats_run.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <sstream>

#include "src/draw.h"
#include "tests/support/oracle.h"
#include "tests/support/programs.h"

namespace {

using vtr::Scramble;
using vtr::test::ProgramRun;
using vtr::test::TempDir;

// What a run prints before its first mark: the banner, the table message and the questions.
const std::string kHead = vtr::test::kStatsBanner + vtr::test::kFound + vtr::test::kQuestions;

ProgramRun runWith(const std::string& input, std::uint32_t seed) {
    const vtr::test::TableDir dir;
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = vtr::app::stats::runStatistics(
        in, out, err, seed, [] { return 0; }, dir / "phase2.table");
    return {out.str(), err.str(), status};
}

std::string scrambleText(const Scramble& s) {
    std::ostringstream text;
    for (int dial : s) text << ' ' << dial;
    return text.str();
}

// The report the program must print after `count` draws from `seed`, with the lengths taken
// from the exhaustive walk.
std::string expectedRun(std::uint32_t seed, int count, int stopAt) {
    std::mt19937 engine(seed);
    std::array<int, 15> counts{};
    Scramble easiest{}, hardest{};
    int easiestLength = 14, hardestLength = 0;
    std::ostringstream marks;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const Scramble s = vtr::detail::drawScramble(engine);
        const int length =
            vtr::oracle::exhaustiveWithStop(s.data(), vtr::test::generatedTable(), stopAt);
        ++counts[length];
        sum += length;
        if (i % 100 == 0) marks << ' ' << i << (i % 1000 == 900 ? "\n" : "");
        if (length < easiestLength) easiestLength = length, easiest = s;
        if (length > hardestLength) hardestLength = length, hardest = s;
    }
    std::ostringstream text;
    text << kHead << marks.str() << "\nTook 0 seconds.\n";
    for (int k = 0; k < 15; ++k) text << k << '\t' << counts[k] << '\n';
    volatile double divisor = count;
    text << "Average: " << sum / divisor << '\n';
    text << "Easiest scramble (" << easiestLength << " moves):\n"
         << scrambleText(easiest) << "\nHardest scramble (" << hardestLength << " moves):\n"
         << scrambleText(hardest) << '\n';
    return text.str();
}

TEST(StatisticsRun, NoSolvesGiveTheEmptyReport) {
    const std::string nan = vtr::test::noSolveAverage();
    const std::pair<const char*, std::string> cases[] = {
        {"0 0\n", nan},
        {"0 5", nan},
        {"-3 0\n", "-0"},
        {"abc 7\n", nan},          // unreadable first answer: both are 0
        {"99999999999 5\n", nan},  // outside 32 bits: 0, and the input stays failed
        {"-99999999999999999999 5\n", nan},
        {"", nan},
    };
    for (const auto& [input, average] : cases) {
        const ProgramRun run = runWith(input, 1);
        EXPECT_EQ(kHead + "\nTook 0 seconds.\n" + vtr::test::noSolveReport(average), run.out)
            << input;
        EXPECT_EQ(0, run.status);
    }
}

TEST(StatisticsRun, SeededRunsMatchTheExhaustiveWalk) {
    const std::tuple<std::uint32_t, int, int, const char*> cases[] = {
        {5489, 1, 0, "1 0\n"},
        {5489, 3, 0, "3\n\n  0"},
        {77, 1001, 14, "1001 14"},
        {78, 1000, 12, "1000\n12\n"},
        {79, 12, -4, "12 -4 trailing text"},
    };
    for (const auto& [seed, count, stopAt, input] : cases) {
        EXPECT_EQ(expectedRun(seed, count, stopAt), runWith(input, seed).out) << input;
    }
}

TEST(StatisticsRun, DrawsDialsInOrderAndRedrawsTheTopFourOutputs) {
    std::mt19937 engine(5489);
    EXPECT_EQ((Scramble{9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2}),
              vtr::detail::drawScramble(engine));

    std::vector<std::uint32_t> outputs = {4294967295u, 4294967292u, 4294967291u,
                                          0,           357913940u,  357913941u};
    for (std::uint32_t i = 0; i < 12; ++i) outputs.push_back(i * 357913941u);
    std::size_t next = 0;
    auto scripted = [&] { return outputs.at(next++); };
    EXPECT_EQ((Scramble{11, 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
              vtr::detail::drawScramble(scripted));
}

TEST(StatisticsRun, TableFileErrorAsksNoQuestion) {
    TempDir dir;
    vtr::test::writeFile(dir / "phase2.table", std::string(vtr::detail::kTableSize - 1, '\1'));
    std::istringstream in("5 0\n");
    std::ostringstream out, err;
    EXPECT_EQ(1, vtr::app::stats::runStatistics(
                     in, out, err, 1, [] { return 0; }, dir / "phase2.table"));
    EXPECT_EQ(vtr::test::kStatsBanner + vtr::test::kFound, out.str());
    // The error names the file as it was given; the program itself gives "phase2.table".
    EXPECT_EQ("Something wrong with file " + (dir / "phase2.table").string() + "!\n", err.str());
}

// The built program seeds itself with the calendar time; a run that starts and ends within one
// second used that second's value, so its whole output is known but for the elapsed time. It
// also reads the file that the interactive program wrote.
TEST(Program, StatisticsThroughPipesReadsTheInteractiveProgramsFile) {
    TempDir dir;
    vtr::test::runProgram(VINTARO_EXE, dir.path(), "q\n");
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto before = static_cast<std::uint32_t>(std::time(nullptr));
        const auto run = vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "40 10\n");
        if (static_cast<std::uint32_t>(std::time(nullptr)) != before) continue;
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(vtr::test::withoutTimes(expectedRun(before, 40, 10)),
                  vtr::test::withoutTimes(run.out));
        EXPECT_EQ("", run.err);
        return;
    }
    GTEST_SKIP() << "every run straddled a second boundary";
}

}  // namespace
