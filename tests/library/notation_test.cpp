// The notation: solutions written as the programs print them, and move text read back.
#include <gtest/gtest.h>
#include <vintaro/notation.h>

#include <random>
#include <set>
#include <sstream>

#include "src/move_text.h"
#include "src/moves.h"
#include "src/search.h"
#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail;

// The fault parseMoves names in `text`, or nothing.
std::string faultOf(std::string_view text) {
    try {
        parseMoves(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

// The moves line as the interactive program prints it: each move after a space.
std::string printed(const Scramble& scramble, const Amounts& amounts) {
    const std::string text = formatMoves(
        movesOf(solutionAmounts(scramble.data(), amounts.data(), vtr::test::generatedTable())));
    return text.empty() ? text : " " + text;
}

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

TEST(Printer, WritesEachAmountInShortForm) {
    const char* expected[12] = {"",          " UDDD u",   " UDDD u2",  " UDDD u3",
                                " UDDD u4",  " UDDD u5",  " UDDD u6",  " UDDD u5'",
                                " UDDD u4'", " UDDD u3'", " UDDD u2'", " UDDD u'"};
    for (int x = 0; x < 12; ++x) {
        std::string text;
        appendMove(text, "UDDD u", x);
        EXPECT_EQ(expected[x], text) << x;
    }
}

TEST(Printer, MoveNamesAreSixCharactersAndDistinct) {
    std::set<std::string_view> distinct(kMoveNames.begin(), kMoveNames.end());
    EXPECT_EQ(30u, distinct.size());
    for (std::string_view name : kMoveNames) {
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
        const search::FullSearch search = search::whole(s.data(), vtr::test::generatedTable());
        const std::string line = printed(s, search.best);
        std::vector<int> slots;
        // Each move is a space, the six-character name, then an optional digit and apostrophe.
        for (std::size_t pos = 0; pos < line.size();) {
            ASSERT_EQ(' ', line[pos]) << line;
            const std::string_view name(line.data() + pos + 1, 6);
            const auto it = std::find(kMoveNames.begin(), kMoveNames.end(), name);
            ASSERT_NE(kMoveNames.end(), it) << line;
            slots.push_back(static_cast<int>(it - kMoveNames.begin()));
            pos += 7;
            while (pos < line.size() && line[pos] != ' ') ++pos;
        }
        EXPECT_EQ(search.bestLength, static_cast<int>(slots.size())) << line;
        EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()) &&
                    std::adjacent_find(slots.begin(), slots.end()) == slots.end())
            << line;
    }
}

TEST(MoveText, ReadsWhatThePrinterWrites) {
    std::mt19937 engine(11);
    for (int n = 0; n < 500; ++n) {
        std::vector<Move> moves;
        for (int s = 0; s < kSlotCount; ++s) {
            if (engine() % 3 == 0) moves.push_back({s, 1 + static_cast<int>(engine() % 11)});
        }
        const std::string text = formatMoves(moves);
        EXPECT_EQ(moves, parseMoves(text)) << text;
    }
}

TEST(MoveText, Forms) {
    struct Row {
        const char* text;
        std::vector<Move> moves;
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
        EXPECT_EQ(row.moves, parseMoves(row.text)) << row.text;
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
        EXPECT_EQ(row.error, faultOf(row.text)) << row.text;
    }
}

}  // namespace

// A scramble written as moves reads as the scramble those moves make from all zeros: the
// negative of a scramble that the moves solve, whole or fed in pieces of any size.
TEST(MoveText, ScrambleFromMovesIsTheScrambleTheMovesMake) {
    const struct {
        const char* text;
        Scramble expected;
    } known[] = {
        {"", {}},
        {"UDDD u'", {11, 11, 0, 11, 11}},
        {"UDDD u UDDD u11", {}},
        {"  UDUU d3\tUDUU d'\r\n", {0, 0, 2, 0, 0, 0, 0, 0, 0, 10, 10, 10}},
        // The README's example: its solution, read as a scramble, is the example negated.
        {"DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'",
         {3, 11, 2, 2, 11, 1, 2, 10, 5, 9, 11, 6, 9, 10}},
    };
    for (const auto& row : known) {
        EXPECT_EQ(row.expected, scrambleFromMoves(row.text)) << row.text;
    }
    std::mt19937 engine(15);
    for (int n = 0; n < 300; ++n) {
        std::vector<Move> moves;
        std::string text;
        for (int i = static_cast<int>(engine() % 12); i > 0; --i) {
            const Move move{static_cast<int>(engine() % kSlotCount),
                            1 + static_cast<int>(engine() % 11)};
            moves.push_back(move);
            text += std::string(1 + engine() % 3, " \t"[engine() % 2]) + formatMoves({&move, 1});
        }
        const Scramble expected = applyMoves(Scramble{}, moves);
        EXPECT_EQ(expected, scrambleFromMoves(text)) << text;
        std::vector<Move> kept;
        MoveTextReader pieces(&kept);
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t take = std::min<std::size_t>(engine() % 8, text.size() - pos);
            pieces.feed(std::string_view(text).substr(pos, take));
            pos += take;
        }
        ASSERT_TRUE(pieces.finish().ok()) << text;
        EXPECT_EQ(expected, pieces.scramble()) << text;
        EXPECT_EQ(moves, kept) << text;
    }
    for (const char* bad : {"UDDD x", "UDDD u0", "UDDD u3x", "UUUU d"}) {
        EXPECT_THROW(scrambleFromMoves(bad), std::invalid_argument) << bad;
    }
}

// Fed one byte at a time, a faulty text names the same fault at the same place as fed whole.
TEST(MoveText, FaultsAreTheSameInPieces) {
    for (const char* text : {"UDDD x", "UDDDu", "UDDD u0", "UDDD u12", "UDDD u3x", "UDDD u ''",
                             "UDDD u''", "DDDD d UDDD u1234", "UDDD u 00012", "UDDD u 0005 U"}) {
        const std::string whole = faultOf(text);
        const bool wholeOk = whole.empty();
        MoveTextReader pieces;
        for (const char c : std::string_view(text)) pieces.feed({&c, 1});
        const vtr::detail::Status status = pieces.finish();
        EXPECT_EQ(wholeOk, status.ok()) << text;
        EXPECT_EQ(whole, status.detail()) << text;
    }
}
