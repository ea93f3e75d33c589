// The public library against the core: the same answers, errors as exceptions. The programs'
// answers against the library's are in tests/apps.
#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <random>
#include <sstream>
#include <system_error>

#include "src/search.h"
#include "src/table.h"
#include "tests/support/support.h"

namespace {

using vtr::test::TempDir;

// Each call hands out the solver of the shared test support, whose table was generated rather than
// read from a file, as TableFromFile checks through its source.
const vtr::Solver& solver() {
    return vtr::test::generatedSolver();
}

// Ties the fields of a solution to each other and to the scramble: the moves must bring it to all
// zeros, their number must be the reported length, and text and moves must convert into each other
// both ways.
TEST(Api, SolveReplays) {
    vtr::ScrambleDraws draws(5489);
    for (int n = 0; n < 30; ++n) {
        const vtr::Scramble s = draws.next();
        const vtr::Solution solution = solver().solve(s);
        const std::string row = ::testing::PrintToString(s);
        EXPECT_EQ(solution.length, static_cast<int>(solution.moves.size())) << row;
        EXPECT_EQ(solution.length, solver().optimalLength(s)) << row;
        EXPECT_EQ(vtr::Scramble{}, vtr::applyMoves(s, solution.moves)) << row;
        EXPECT_EQ(solution.moves, vtr::parseMoves(solution.text)) << row;
        EXPECT_EQ(solution.text, vtr::formatMoves(solution.moves)) << row;
        int phase1 = 0;
        // Phase-1 moves are those with a slot below 16, so the count is rebuilt here from the
        // moves alone.
        for (const vtr::Move& m : solution.moves) phase1 += m.slot < 16;
        EXPECT_EQ(phase1, solution.phase1) << row;
    }
}

TEST(Api, KnownSolutions) {
    const vtr::Solution none = solver().solve({});
    EXPECT_EQ(0, none.length);
    EXPECT_EQ("", none.text);
    const vtr::Solution one = solver().solve({11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(1, one.length);
    EXPECT_EQ(1, one.phase1);
    EXPECT_EQ("UDDD u", one.text);
    ASSERT_EQ(1u, one.moves.size());
    EXPECT_EQ("UDDD u", one.moves[0].name());
    // The answer is 3 although one move solves this scramble: the search may end at a length
    // within the stop, which need not be the shortest.
    EXPECT_EQ(3, solver().lengthWithin({11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3));
}

TEST(Api, SlotsByName) {
    for (int i = 0; i < vtr::kSlotCount; ++i) {
        EXPECT_EQ(i, vtr::slotOf(vtr::moveSlots()[i].name));
        // An amount of 1 adds nothing to a move's name, so the name is the bare slot name.
        EXPECT_EQ(vtr::moveSlots()[i].name, (vtr::Move{i, 1}.name()));
    }
    // Near misses: half a name, stray or doubled spaces, wrong case, and a slot name followed by
    // an amount. Matching is exact, and a failure is an empty optional, not an exception.
    for (const char* name : {"", "UDDD", "UDDD u ", "uddd u", "UDDD  u", "UUUU d", "UDDD u4"}) {
        EXPECT_EQ(std::nullopt, vtr::slotOf(name)) << '"' << name << '"';
    }
}

TEST(Api, DrawsAreThoseOfTheStatisticsProgram) {
    vtr::ScrambleDraws draws(5489);
    // A literal pins the sequence itself; tests that only compare results computed from the same
    // draws would still pass if the generator changed.
    EXPECT_EQ((vtr::Scramble{9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2}), draws.next());
}

TEST(Api, ManyAtOnceIsTheSameForEveryThreadCount) {
    vtr::ScrambleDraws draws(1);
    std::vector<vtr::Scramble> scrambles(300);
    for (auto& s : scrambles) s = draws.next();
    // Stop 0 leaves no room for an early end short of the solved state, so it asks for optimal
    // lengths; 9 lets a search end early, where the result could depend on how it was run.
    for (int stop : {0, 9}) {
        std::vector<std::int8_t> one(scrambles.size()), two(scrambles.size());
        solver().lengthsWithin(scrambles, stop, one, 1);
        solver().lengthsWithin(scrambles, stop, two, 2);
        EXPECT_EQ(one, two);
        for (std::size_t i = 0; i < scrambles.size(); ++i) {
            ASSERT_EQ(vtr::detail::search::withStop(scrambles[i].data(),
                                                    vtr::test::generatedTable(), stop),
                      one[i])
                << i;
        }
    }
    std::vector<std::int8_t> none;
    // No scrambles and no room for lengths is a valid call, since the two sizes agree.
    solver().optimalLengths({}, none);
}

// The steps build on one file: the first solver writes it, the second loads it, then it is
// overwritten with damaged content.
TEST(Api, TableFromFile) {
    TempDir dir;
    const auto file = dir / "tables" / "p2.bin";
    // The directory has to exist beforehand: the solver creates the file but not its parent, as
    // the last check shows.
    std::filesystem::create_directory(dir / "tables");
    EXPECT_EQ(vtr::TableSource::kWritten, vtr::Solver({.table = file}).source());
    EXPECT_EQ(vtr::test::readFile(file), vtr::test::generatedBytes());
    const vtr::Solver loaded({.table = file});
    EXPECT_EQ(vtr::TableSource::kLoaded, loaded.source());
    EXPECT_EQ(vtr::TableSource::kGenerated, solver().source());
    const vtr::Scramble s = {9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2};
    EXPECT_EQ(solver().solve(s).text, loaded.solve(s).text);

    vtr::test::writeFile(file, "short");
    try {
        vtr::Solver damaged({.table = file});
        FAIL() << "a damaged file was accepted";
    } catch (const vtr::TableFileError& e) {
        EXPECT_EQ(file, e.path());
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // A damaged file is reported and left as it was, not replaced by a new table.
    EXPECT_EQ("short", vtr::test::readFile(file));
    EXPECT_THROW(vtr::Solver({.table = dir / "missing" / "p2.bin"}), vtr::TableFileError);
}

TEST(Api, BadArguments) {
    EXPECT_THROW(solver().solve({12}), std::invalid_argument);
    EXPECT_THROW(solver().optimalLength({0, -1}), std::invalid_argument);
    std::vector<vtr::Scramble> scrambles(2);
    std::vector<std::int8_t> lengths(1);
    EXPECT_THROW(solver().optimalLengths(scrambles, lengths), std::invalid_argument);
    const long long fifteen[15] = {};
    EXPECT_THROW(vtr::reduce(fifteen), std::invalid_argument);
    // Values wrap into 0..11, negative ones upwards: -13 becomes 11, where the % operator would
    // give -1, and 25 becomes 1.
    const long long values[14] = {-1, 14, 12, -12, 11, 0, 1, -13, 25, 0, 0, 0, 0, 0};
    EXPECT_EQ((vtr::Scramble{11, 2, 0, 0, 11, 0, 1, 11, 1, 0, 0, 0, 0, 0}), vtr::reduce(values));
    const vtr::Move bad[] = {{30, 1}};
    EXPECT_THROW(vtr::applyMoves({}, bad), std::invalid_argument);
    EXPECT_THROW(vtr::parseMoves("UDDD q"), std::invalid_argument);
}

}  // namespace
