/*
 * Checks how a line of text becomes the fourteen values of a scramble, each reduced to 0..11. Two
 * tables hold lines that must be accepted or rejected, with number forms, separators and trailing
 * text at their edges. A random test then compares the parser with sscanf, both on whether
 * fourteen numbers were found and on their values.
 */
#include "vintaro/scramble_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using vintaro_cli::parseScrambleLine;
using vintaro_core::Scramble;

// Values left out of expected are zero.
struct LineCase {
    const char* line;
    Scramble expected;
};

// Numbers follow the C prefixes: 013 is octal 11, and 0X1F is 31, which leaves 7. A number ends
// where its digits do, so "1-2" reads as 1 and -2, the latter giving 10, and "08" reads as 0 and 8
// because 8 is no octal digit. Text after the fourteenth number is ignored.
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

// A line fails when fewer than fourteen numbers can be read before something that is not a number.
// The comma that is harmless after the fourteenth value stops the reading here after the first,
// and a sign needs a digit right behind it.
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
    // Spaces, 0 and 8 appear more than once to make separators and octal-looking numbers more
    // frequent.
    const std::string alphabet = "0123456789    +-xXaAfg,\t08";
    std::mt19937 engine(7);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int length = static_cast<int>(engine() % 60);
        // The added space after every sixth character limits a number to six characters, at most
        // 999999 in decimal.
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
        // sscanf returns a negative value for an empty line and a smaller count for a partial one;
        // both must match a rejected line. The array v is read only after all fourteen conversions
        // succeeded.
        ASSERT_EQ(converted == 14, scramble.has_value()) << '"' << line << '"';
        if (!scramble) continue;
        for (int i = 0; i < 14; ++i) {
            // The remainder keeps the sign of the dividend: -13 % 12 is -1, and adding 12 gives
            // 11.
            const int r = v[i] % 12;
            ASSERT_EQ(r < 0 ? r + 12 : r, (*scramble)[i]) << '"' << line << "\" value " << i;
        }
    }
}

}  // namespace
