/*
 * Checks how a line of text becomes a scramble of 14 values from 0 to 11. The strict reading gives
 * a LineReading, which kindOf folds into one outcome; the more lenient prompt reading gives an
 * optional. ScrambleLineReader does either reading on a line fed in pieces, with finish called
 * after the last feed. Hand-written tables are checked first, then random lines from fixed seeds,
 * which compare the prompt reading with sscanf, the strict reading with the prompt, and pieces
 * with the whole.
 */
#include "src/scramble_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using vtr::Scramble;
using vtr::detail::LineMode;
using vtr::detail::LineReading;

using vtr::detail::parseScrambleLine;
using vtr::detail::readStrictLine;
using vtr::detail::ScrambleLineReader;

// What a line came to.
enum class Kind { kScramble, kSkipped, kRejected };
// The status is tested first because a skipped line has an ok status too: the status alone would
// not tell it from a scramble.
Kind kindOf(const LineReading& r) {
    if (!r.status.ok()) return Kind::kRejected;
    return r.skipped ? Kind::kSkipped : Kind::kScramble;
}

// A shorter list in expected leaves the remaining values 0, so {11, 0, 11, 0, 1} means those five
// and nine zeros.
struct LineCase {
    const char* line;
    Scramble expected;
};

// Numbers are read as %i reads them: 013 is octal 11, and 0X1F is 31, which gives 7. A number ends
// at the first character that cannot continue it, with no space needed: "1-2" is 1 and -2, giving
// 1 and 10, and "08" is an octal 0 followed by 8. After the fourteenth number the rest of the line
// is ignored.
const LineCase kAccepted[] = {
    {"0 0 0 0 0 0 0 0 0 0 0 0 0 0", {}},
    {"-1 -12 -13 12 25 0 0 0 0 0 0 0 0 0", {11, 0, 11, 0, 1}},
    {"0x0B 013 11 11 11 11 11 11 11 11 11 11 11 11",
     {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
    {"1-2 3 4 5 6 7 8 9 10 11 12 13 14", {1, 10, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}},
    {"08 1 2 3 4 5 6 7 8 9 10 11 12", {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}},
    {"010 0X1F 0x1f +5 -0 0 0 0 0 0 0 0 0 0", {8, 7, 7, 5}},
    {"\t 1\t2  3 4 5 6 7 8 9 10 11 0 1 2 15 16 text", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}},
    {"1 2 3 4 5 6 7 8 9 10 11 0 1 2,3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}},
    {"1 2 3 4 5 6 7 8 9 10 11 0 1 2\r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}},
    // "0x" with no hex digit is a 0, and the next number starts right after the x.
    {"0x 0x-1 0 0 0 0 0 0 0 0 0 0 0 0", {0, 0, 11}},
    // Far outside 32 bits: the exact residue.
    {"99999999999999999999 -2147483649 0x7fffffffffffffffff 2147483648 -2147483648 "
     "4294967296 0 0 0 0 0 0 0 0",
     {3, 3, 7, 8, 4, 4}},
};

// Each of these stops short of 14 numbers: too few on the line, or a character no number can start
// with, such as the comma in "1,2", a sign with no digit after it, or the g left after "0x" is
// read as 0.
const char* const kRejected[] = {
    "",
    "   ",
    "1 2 3",
    "1 2 3 4 5 6 7 8 9 10 11 12 13",
    "1,2 3 4 5 6 7 8 9 10 11 12 13 14",
    "q 1 2 3 4 5 6 7 8 9 10 11 12 13",
    "- 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
    "+-1 2 3 4 5 6 7 8 9 10 11 12 13 14",
    "0xg 1 2 3 4 5 6 7 8 9 10 11 12 13",
    "Q",
    "q ",
};

TEST(ScrambleLine, AcceptedLines) {
    for (const LineCase& c : kAccepted) {
        const auto scramble = parseScrambleLine(c.line);
        ASSERT_TRUE(scramble.has_value()) << c.line;
        EXPECT_EQ(c.expected, *scramble) << c.line;
    }
}

TEST(ScrambleLine, RejectedLines) {
    for (const char* line : kRejected) EXPECT_FALSE(parseScrambleLine(line).has_value()) << line;
}

// The C library's own %i scan is the reference for lines whose numbers fit in 32 bits.
TEST(ScrambleLine, AgreesWithTheCLibraryScan) {
    const std::string alphabet = "0123456789    +-xXaAfg,\t08";
    std::mt19937 engine(7);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int length = static_cast<int>(engine() % 60);
        for (int i = 0; i < length; ++i) {
            line += alphabet[engine() % alphabet.size()];
            // Keep runs of digits short so every number fits in an int.
            if (i % 6 == 5) line += ' ';
        }
        int v[14];
        const int converted = std::sscanf(line.c_str(), "%i %i %i %i %i %i %i %i %i %i %i %i %i %i",
                                          &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                                          &v[8], &v[9], &v[10], &v[11], &v[12], &v[13]);
        const auto scramble = parseScrambleLine(line);
        ASSERT_EQ(converted == 14, scramble.has_value()) << '"' << line << '"';
        // Past this point converted is 14 as well, by the assertion above, so all of v is set; on
        // other lines part of it is uninitialised.
        if (!scramble) continue;
        for (int i = 0; i < 14; ++i) {
            // % keeps the sign of the dividend: -13 % 12 is -1, and adding 12 gives 11.
            const int r = v[i] % 12;
            ASSERT_EQ(r < 0 ? r + 12 : r, (*scramble)[i]) << '"' << line << "\" value " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Strict reading, for batch input: whole tokens only, exactly 14 of them.

const LineCase kStrictAccepted[] = {
    {"0 0 0 0 0 0 0 0 0 0 0 0 0 0", {}},
    {"-1 -12 -13 12 25 0 0 0 0 0 0 0 0 0", {11, 0, 11, 0, 1}},
    {"0x0B 013 +11 0X1f -0x1 0 00 -0 +0 0 0 0 0 0", {11, 11, 11, 7, 11}},
    {"\t 1\t2  3 4 5 6 7 8 9 10 11 0 1 2 \r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}},
    {"99999999999999999999 -2147483649 0x7fffffffffffffffff 2147483648 -2147483648 "
     "4294967296 0 0 0 0 0 0 0 0",
     {3, 3, 7, 8, 4, 4}},
};

// A line is skipped when it is blank or its first character past white space is '#'; what follows
// that '#' is not checked. Later on a line '#' starts no comment and is a faulty token.
const char* const kStrictSkipped[] = {"", "   ", "\r", "\t\r", "#", "# 1 2 3", "  #08,x"};

struct RejectedCase {
    std::string line;
    const char* error;
};

// The first bad token is named, even past the fourteenth value; the count is reported when all
// tokens are integers. The message shows bytes such as NUL and 0xff as \x and two hex digits, puts
// a backslash before a quote or backslash, and cuts a long token, ending it in "...". The line
// with a NUL needs its explicit length 7, or the string would end there; \000 is the whole escape,
// and the 3 after it is a digit.
const RejectedCase kStrictRejected[] = {
    {"08 1 2 3 4 5 6 7 8 9 10 11 12 13", R"("08" is not an integer)"},
    {"1,2 3 4 5 6 7 8 9 10 11 12 13 14", R"("1,2" is not an integer)"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 3x", R"("3x" is not an integer)"},
    {"0x 1 2 3 4 5 6 7 8 9 10 11 12 13", R"("0x" is not an integer)"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 0x", R"("0x" is not an integer)"},
    {"- 1 2 3 4 5 6 7 8 9 10 11 12 13", R"("-" is not an integer)"},
    {"+-1 2 3 4 5 6 7 8 9 10 11 12 13 14", R"("+-1" is not an integer)"},
    {"1-2 3 4 5 6 7 8 9 10 11 12 13 14 15", R"("1-2" is not an integer)"},
    {"0xg 1 2 3 4 5 6 7 8 9 10 11 12 13", R"("0xg" is not an integer)"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 # comment", R"("#" is not an integer)"},
    {"q", R"("q" is not an integer)"},
    {std::string("1 2\0003 4", 7), R"("2\x003" is not an integer)"},
    {"\xff\"\\ 1", R"("\xff\"\\" is not an integer)"},
    {std::string(30, '7') + "z", R"("777777777777777777777777..." is not an integer)"},
    {"1 2 3", "14 integers expected, 3 found"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13", "14 integers expected, 13 found"},
    {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "14 integers expected, 15 found"},
};

TEST(StrictLine, AcceptedLines) {
    for (const LineCase& c : kStrictAccepted) {
        const LineReading r = readStrictLine(c.line);
        ASSERT_EQ(Kind::kScramble, kindOf(r)) << c.line << ": " << r.status.detail();
        EXPECT_EQ(c.expected, r.scramble) << c.line;
        EXPECT_EQ(c.expected, parseScrambleLine(c.line)) << c.line;
    }
}

TEST(StrictLine, SkippedLines) {
    for (const char* line : kStrictSkipped) {
        EXPECT_EQ(Kind::kSkipped, kindOf(readStrictLine(line))) << line;
    }
}

TEST(StrictLine, RejectedLinesNameTheirFault) {
    for (const RejectedCase& c : kStrictRejected) {
        const LineReading r = readStrictLine(c.line);
        EXPECT_EQ(Kind::kRejected, kindOf(r)) << c.line;
        EXPECT_EQ(c.error, r.status.detail()) << c.line;
    }
}

// The two modes are one reader: a line read strictly reads the same at the prompt, and a line
// fed in pieces of any size reads as when fed whole.
TEST(StrictLine, AgreesWithThePromptAndReadsTheSameInPieces) {
    const std::string alphabet = "0123456789      +-xXaAfg,\t08#\r";
    std::mt19937 engine(11);
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int length = static_cast<int>(engine() % 60);
        for (int i = 0; i < length; ++i) line += alphabet[engine() % alphabet.size()];
        // Every tenth line is 14 plain values, so that many are accepted.
        if (n % 10 == 0) {
            line.clear();
            for (int i = 0; i < 14; ++i) line += std::to_string(engine() % 40) + ' ';
        }
        const LineReading whole = readStrictLine(line);
        for (const LineMode mode : {LineMode::kPrompt, LineMode::kStrict}) {
            ScrambleLineReader pieces(mode);
            for (std::size_t pos = 0; pos < line.size();) {
                // Pieces are 0 to 4 bytes long, so a number, its sign or its 0x prefix can be
                // split between two calls, and an empty piece must change nothing.
                const std::size_t take = std::min<std::size_t>(engine() % 5, line.size() - pos);
                pieces.feed(std::string_view(line).substr(pos, take));
                pos += take;
            }
            const LineReading r = pieces.finish();
            if (mode == LineMode::kStrict) {
                ASSERT_EQ(kindOf(whole), kindOf(r)) << '"' << line << '"';
                ASSERT_EQ(whole.status.detail(), r.status.detail()) << '"' << line << '"';
                ASSERT_EQ(whole.scramble, r.scramble) << '"' << line << '"';
            } else {
                const auto prompt = parseScrambleLine(line);
                ASSERT_EQ(prompt.has_value(), kindOf(r) == Kind::kScramble) << line;
                if (prompt) {
                    ASSERT_EQ(*prompt, r.scramble) << '"' << line << '"';
                }
            }
        }
        // This holds in one direction only: the prompt also takes lines that the strict reading
        // rejects, such as those with "1-2" or "08".
        if (kindOf(whole) == Kind::kScramble) {
            ++accepted;
            ASSERT_EQ(whole.scramble, parseScrambleLine(line)) << '"' << line << '"';
        }
    }
    // The 2000 lines of plain values are enough to pass this; it makes sure the comparison of
    // accepted lines really ran.
    EXPECT_GT(accepted, 1000);
}

// In batch input a line whose first character past white space is U or D is move text: the
// scramble those moves make from all zeros, its faults named with their place in the line.
TEST(StrictLine, MoveTextLines) {
    // An apostrophe alone means 11, which is -1 modulo 12. The two DUDD moves turn by 2 + 10 = 12,
    // a full turn, and so leave all zeros.
    const LineCase accepted[] = {
        {"UDDD u'", {11, 11, 0, 11, 11}},
        {" \tDUDD u2 DUDD u10\r", {}},
        {"DDDD d", {1, 0, 1, 0, 0, 0, 1, 0, 1, 11, 11, 11, 11, 11}},
    };
    for (const LineCase& c : accepted) {
        const LineReading r = readStrictLine(c.line);
        ASSERT_EQ(Kind::kScramble, kindOf(r)) << c.line << ": " << r.status.detail();
        EXPECT_EQ(c.expected, r.scramble) << c.line;
        // The prompt takes integers only.
        EXPECT_FALSE(parseScrambleLine(c.line)) << c.line;
    }
    // Places count from 1 and include leading white space: in "  UDDD x" the name starts at 3. An
    // amount fault points just past the digits: in "\tUDDD u13" the last digit is character 9, so
    // the place is 10. The first character past white space fixes the form for the whole line, so
    // integers and moves cannot be mixed, and a lower-case u is read as a bad integer.
    const RejectedCase rejected[] = {
        {"  UDDD x", "not a move name at character 3"},
        {"UDDD u 1 2 3", "not a move name at character 8"},
        {"D", "not a move name at character 1"},
        {"\tUDDD u13", "amount out of 1..11 at character 10"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 UDDD u", R"("UDDD" is not an integer)"},
        {"u 1 2 3 4 5 6 7 8 9 10 11 12 13", R"("u" is not an integer)"},
    };
    for (const RejectedCase& c : rejected) {
        const LineReading r = readStrictLine(c.line);
        EXPECT_EQ(Kind::kRejected, kindOf(r)) << c.line;
        EXPECT_EQ(c.error, r.status.detail()) << c.line;
    }
    // In pieces of any size, as whole.
    const std::string alphabet = "UDud  '0123456789x";
    std::mt19937 engine(15);
    for (int n = 0; n < 5000; ++n) {
        // Odd lines start with a whole move name so that the random tail reaches the rules for
        // amounts; the others start with a space and can turn out as either form or as a skipped
        // line.
        std::string line = n % 2 ? "UDDD u" : " ";
        for (int i = static_cast<int>(engine() % 30); i > 0; --i) {
            line += alphabet[engine() % alphabet.size()];
        }
        const LineReading whole = readStrictLine(line);
        ScrambleLineReader pieces(LineMode::kStrict);
        for (std::size_t pos = 0; pos < line.size();) {
            const std::size_t take = std::min<std::size_t>(engine() % 5, line.size() - pos);
            pieces.feed(std::string_view(line).substr(pos, take));
            pos += take;
        }
        const LineReading r = pieces.finish();
        ASSERT_EQ(kindOf(whole), kindOf(r)) << '"' << line << '"';
        // For move text the message holds a place in the line, so the reader must count characters
        // across pieces, not within the last one.
        ASSERT_EQ(whole.status.detail(), r.status.detail()) << '"' << line << '"';
        ASSERT_EQ(whole.scramble, r.scramble) << '"' << line << '"';
    }
}

}  // namespace
