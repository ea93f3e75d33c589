// The production search against the exhaustive walk on random scrambles: the same result for
// every stop length, and the same report (what the interactive program prints), field for field
// and move for move, at every vector level this processor runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "src/isa.h"
#include "src/move_text.h"
#include "src/moves.h"
#include "src/report.h"
#include "src/search.h"
#include "tests/support/oracle.h"
#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail;

int scrambleCount() {
    const char* n = std::getenv("VINTARO_DIFF_SCRAMBLES");
    return n ? std::atoi(n) : 20;
}

// The report of a finished search as the public API gives it, every field written out: what the
// interactive program prints line for line.
std::string report(const search::FullSearch& search, const Scramble& s) {
    const SearchReport r = reportOf(s, search, vtr::test::generatedTable());
    std::ostringstream out;
    out << "base " << r.baseLength << " (" << r.basePhase1 << ")\n";
    for (const SearchReport::Improvement& found : r.improvements) {
        out << "found " << found.length << " (" << found.phase1 << ")\n";
    }
    out << "examined " << r.examined << "\noptimal " << r.solution.length << " ("
        << r.solution.phase1 << "): " << r.solution.text << '\n';
    return out.str();
}

// The walk once, against the search at every vector level this processor runs.
void compare(const Scramble& s) {
    const std::uint8_t* table = vtr::test::generatedTable();
    const vtr::oracle::Walk walk = vtr::oracle::exhaustiveWalk(s.data(), table);
    const std::string expected = report(walk.full, s);
    for (const Isa level : runnableIsas()) {
        const std::string row = ::testing::PrintToString(s) + " at " + std::string(isaName(level));
        const search::FullSearch search = search::whole(s.data(), table, level);
        ASSERT_EQ(expected, report(search, s)) << row;
        // The solution, replayed on the scramble by the move effects, solves it in as many moves.
        const auto moves =
            movesOf(solutionAmounts(s.data(), search.best.data(), table, kPhase2Moves.data()));
        ASSERT_EQ(Scramble{}, applyMoves(s, moves)) << row;
        ASSERT_EQ(search.bestLength, static_cast<int>(moves.size())) << row;
        for (int stopAt : {-1, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
            ASSERT_EQ(walk.resultFor(stopAt), search::withStop(s.data(), table, stopAt, level))
                << row << " stopAt " << stopAt;
        }
    }
}

TEST(Differential, UniformRandomScrambles) {
    std::mt19937 engine(20261215);
    for (int n = 0; n < scrambleCount(); ++n) {
        Scramble s;
        for (int& dial : s) dial = static_cast<int>(engine() % 12);
        compare(s);
    }
}

// Scrambles near solved: few dials off, where early stops and ties are most common.
TEST(Differential, SparseScrambles) {
    std::mt19937 engine(99);
    for (int n = 0; n < scrambleCount() / 4; ++n) {
        Scramble s{};
        const int changed = 1 + static_cast<int>(engine() % 4);
        for (int i = 0; i < changed; ++i) s[engine() % 14] = static_cast<int>(engine() % 12);
        compare(s);
    }
}

}  // namespace
