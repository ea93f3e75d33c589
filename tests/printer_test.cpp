/*
 * Checks the text form of a solution. Fixed cases compare whole lines from printSolution, and
 * smaller tests cover the amount suffix and the shape of the move names. The last test joins
 * search and printer: it solves random scrambles, prints the best amounts, and splits the line
 * back into slot numbers to compare their count and order with the search result.
 */
#include "core/printer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "core/search.h"
#include "tests/support.h"

namespace {

using namespace vintaro_core;

// Prints into a string with the shared generated table. The names are built once, on the first
// call, and reused by later cases.
std::string printed(const Scramble& scramble, const Amounts& amounts) {
    static const auto names = makeMoveNames();
    std::ostringstream out;
    printSolution(out, scramble.data(), amounts.data(), vintaro_test::generatedTable(),
                  kPhase2Moves.data(), names.data());
    return out.str();
}

// One scramble and its phase-1 amounts with the exact line expected. Values left out of the braces
// are zero, so {3} is a 3 followed by zeros, and each printed move starts with a space.
struct PrinterCase {
    Scramble scramble;
    Amounts amounts;
    const char* expected;
};

// Hand-checked solutions: one amount at a time, then scrambles whose descent takes two or three
// steps, and one whose first step has three hits in one row (the smallest amount is taken).
const PrinterCase kCases[] = {
    {{}, {}, ""},
    {{}, {1}, " UDDD u UDUD u' UUDD u' UUUD u"},
    {{}, {2}, " UDDD u2 UDUD u2' UUDD u2' UUUD u2"},
    {{}, {6}, " UDDD u6 UDUD u6 UUDD u6 UUUD u6"},
    {{}, {7}, " UDDD u5' UDUD u5 UUDD u5 UUUD u5'"},
    {{}, {11}, " UDDD u' UDUD u UUDD u UUUD u'"},
    {{}, {0, 0, 0, 0, 1}, " UDUU d' UDUD d DDUU d DDUD d'"},
    {{}, {0, 0, 0, 0, 5}, " UDUU d5' UDUD d5 DDUU d5 DDUD d5'"},
    {{}, {0, 0, 0, 0, 6}, " UDUU d6 UDUD d6 DDUU d6 DDUD d6"},
    {{}, {0, 0, 0, 0, 7}, " UDUU d5 UDUD d5' DDUU d5' DDUD d5"},
    {{3}, {}, " UUUU u3' DUUU u3"},
    {{0, 3}, {}, " DDUU u3 UUUU u3 UDUU u3' DUUU u3'"},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
     {0, 0, 0, 0, 5},
     " UDUU d5' UUDD d2' UDUD d5 DDUU d5 UDDD d2 DUUD d2 DDUD d5"},
    {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},
     {},
     " DDUU u UUDD d' DUDU d' UDUD d' DDUU d' UUUD u UUDU u2' DDUD d3"},
};

TEST(Printer, WritesTheKnownSolutions) {
    for (const PrinterCase& c : kCases) {
        EXPECT_EQ(c.expected, printed(c.scramble, c.amounts))
            << ::testing::PrintToString(c.scramble) << " " << ::testing::PrintToString(c.amounts);
    }
}

// Amounts above 6 are written as the shorter turn the other way, 12 - x with an apostrophe: 7
// becomes 5' and 11 becomes a bare apostrophe. A 1 has no digit, 6 stays without an apostrophe,
// and 0 writes nothing at all.
TEST(Printer, WritesEachAmountInShortForm) {
    const char* expected[12] = {"",          " UDDD u",   " UDDD u2",  " UDDD u3",
                                " UDDD u4",  " UDDD u5",  " UDDD u6",  " UDDD u5'",
                                " UDDD u4'", " UDDD u3'", " UDDD u2'", " UDDD u'"};
    for (int x = 0; x < 12; ++x) {
        std::ostringstream out;
        writeMove(out, "UDDD u", x);
        EXPECT_EQ(expected[x], out.str()) << x;
    }
}

TEST(Printer, MoveNamesAreSixCharactersAndDistinct) {
    // Equal names would collapse in the set and make it smaller than 30.
    std::set<std::string_view> distinct(kMoveNames.begin(), kMoveNames.end());
    EXPECT_EQ(30u, distinct.size());
    for (std::string_view name : kMoveNames) {
        // Must stop the test on failure, since the checks below index characters 4 and 5.
        ASSERT_EQ(6u, name.size());
        EXPECT_EQ(' ', name[4]) << name;
        EXPECT_TRUE(name[5] == 'u' || name[5] == 'd') << name;
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(name[i] == 'U' || name[i] == 'D') << name;
    }
}

// The printed line of an optimal solution has exactly as many moves as the optimal length, and
// names each slot at most once, in slot order.
TEST(Printer, OptimalSolutionsListEachSlotOnceInOrder) {
    std::mt19937 engine(2024);
    for (int n = 0; n < 300; ++n) {
        Scramble s;
        for (int& dial : s) dial = static_cast<int>(engine() % 12);
        const FullSearch search = searchAll(s.data(), vintaro_test::generatedTable());
        const std::string line = printed(s, search.best);
        std::vector<int> slots;
        // Each move is a space, the six-character name, then an optional digit and apostrophe.
        for (std::size_t pos = 0; pos < line.size();) {
            ASSERT_EQ(' ', line[pos]) << line;
            const std::string_view name(line.data() + pos + 1, 6);
            const auto it = std::find(kMoveNames.begin(), kMoveNames.end(), name);
            ASSERT_NE(kMoveNames.end(), it) << line;
            slots.push_back(static_cast<int>(it - kMoveNames.begin()));
            // Skips the leading space and the name together, because the name has a space inside
            // it. For " UDDD u5'" this lands on the 5, and the loop below passes the suffix up to
            // the next move's space.
            pos += 7;
            while (pos < line.size() && line[pos] != ' ') ++pos;
        }
        EXPECT_EQ(search.bestLength, static_cast<int>(slots.size())) << line;
        // is_sorted accepts equal neighbours, so adjacent_find rules them out; together they
        // demand strictly rising slots.
        EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()) &&
                    std::adjacent_find(slots.begin(), slots.end()) == slots.end())
            << line;
    }
}

}  // namespace
