/*
 * Checks the interactive solver by comparing whole transcripts, so a changed prompt, blank line or
 * message fails as surely as a wrong solution. Session tests call runSession in-process with
 * string streams and a fake clock, over a table directory of their own; Program tests start the
 * built executable through pipes, where times are real and have to be masked. What the table file
 * holds when a run starts decides its path: absent, it is generated; valid, it is read; too short,
 * the run ends with status 1. The last test compares the printed moves with the library's own
 * solver.
 */
#include "apps/vintaro/session.h"

#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <sstream>

#include "src/constants.h"
#include "tests/support/programs.h"

namespace {

using vtr::test::kBanner;
using vtr::test::kFileError;
using vtr::test::kFound;
using vtr::test::kGenerating;
using vtr::test::kPrompt;
using vtr::test::ProgramRun;
using vtr::test::TempDir;

// A whole session in a directory that holds a valid table; each clock reading is 0 unless
// `ticks` says otherwise.
ProgramRun runWith(const std::string& input, std::vector<std::int64_t> ticks = {}) {
    const vtr::test::TableDir dir;
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    std::size_t next = 0;
    // Readings come from `ticks` in order, and once those run out each further one is 0. The
    // closure holds references to `next` and `ticks`, so it is good only inside this call.
    const auto clock = [&] { return next < ticks.size() ? ticks[next++] : std::int64_t{0}; };
    const int status = vtr::app::solver::runSession(in, out, err, clock, dir / "phase2.table");
    return {out.str(), err.str(), status};
}

TEST(Session, QuitAtOnce) {
    const ProgramRun s = runWith("q\n");
    EXPECT_EQ(kBanner + kFound + "\n" + kPrompt, s.out);
    EXPECT_EQ("", s.err);
    EXPECT_EQ(0, s.status);
}

TEST(Session, RejectedLinesRepromptAndTwoSolves) {
    // Three lines are refused: too few numbers, a capital Q, and a q followed by a space. With the
    // opening prompt that makes four prompts in a row. Text after the fourteenth number is
    // ignored, so the line ending in "extra" is solved. The scramble after the plain q must leave
    // no trace in the output.
    const ProgramRun s = runWith(
        "1 2 3\nQ\nq \n11 11 0 11 11 0 0 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0 0 0 0 0 0 extra\nq\n"
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(kBanner + kFound + "\n" + kPrompt + kPrompt + kPrompt + kPrompt +
                  "Base solution is length 3 (2+1).\n"
                  "Found solution of length 1 (1+0)!\n"
                  "Checked 2 solutions.\n"
                  "1 moves is optimal:\n"
                  " UDDD u\n"
                  "Optimal solution found in 0 seconds.\n"
                  "\n" +
                  kPrompt +
                  "Base solution is length 2 (0+2).\n"
                  "Checked 1 solutions.\n"
                  "2 moves is optimal:\n"
                  " UUUU u3' DUUU u3\n"
                  "Optimal solution found in 0 seconds.\n"
                  "\n" +
                  kPrompt,
              s.out);
    EXPECT_EQ(0, s.status);
}

TEST(Session, EndOfInputEndsAsQuitAfterAnUnterminatedLastLine) {
    // No newline ends this line, yet it is solved; the prompt after it then meets the end of
    // input, which counts as success.
    const ProgramRun s = runWith("0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(kBanner + kFound + "\n" + kPrompt +
                  "Base solution is length 0 (0+0).\n"
                  "Checked 0 solutions.\n"
                  "0 moves is optimal:\n"
                  "\n"
                  "Optimal solution found in 0 seconds.\n"
                  "\n" +
                  kPrompt,
              s.out);
    EXPECT_EQ(0, s.status);
    EXPECT_EQ(kBanner + kFound + "\n" + kPrompt + kPrompt, runWith("1 2\n").out);
}

TEST(Session, ElapsedTimeFormats) {
    // Milliseconds in, seconds out, with six significant digits: 1'234'567 ms is 1234.567 s and
    // prints as 1234.57, while 1'500'000 s switches to exponent form.
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0"},
                                                          {1, "0.001"},
                                                          {12'500, "12.5"},
                                                          {1'234'567, "1234.57"},
                                                          {1'500'000'000, "1.5e+06"}};
    for (auto [ms, text] : cases) {
        // The clock starts at 1000 rather than 0, so the expected text comes out only if the first
        // reading is subtracted from the second.
        const ProgramRun s = runWith("0 0 0 0 0 0 0 0 0 0 0 0 0 0\nq\n", {1000, 1000 + ms});
        EXPECT_EQ(kBanner + kFound + "\n" + kPrompt +
                      "Base solution is length 0 (0+0).\n"
                      "Checked 0 solutions.\n"
                      "0 moves is optimal:\n"
                      "\n"
                      "Optimal solution found in " +
                      text +
                      " seconds.\n"
                      "\n" +
                      kPrompt,
                  s.out)
            << ms;
    }
}

TEST(Session, FirstStartGeneratesTheFile) {
    TempDir dir;
    std::istringstream in("q\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(0, vtr::app::solver::runSession(
                     in, out, err, [] { return 0; }, dir / "phase2.table"));
    EXPECT_EQ(vtr::test::quitOutput(kGenerating), out.str());
    EXPECT_EQ(vtr::test::generatedBytes(), vtr::test::readFile(dir / "phase2.table"));
}

// The error names the table file as the session was given it.
TEST(Session, ShortTableFileEndsWithTheFileError) {
    TempDir dir;
    // The file exists, so the session reports it as found and does not generate a new one; the
    // failure shows only on reading, before any prompt.
    vtr::test::writeFile(dir / "phase2.table", std::string(1000, '\x03'));
    std::istringstream in("q\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(1, vtr::app::solver::runSession(
                     in, out, err, [] { return 0; }, dir / "phase2.table"));
    EXPECT_EQ(kBanner + kFound, out.str());
    EXPECT_EQ("Something wrong with file " + (dir / "phase2.table").string() + "!\n", err.str());
}

// The built program, as a user runs it: the first start writes the file, the second reads it.
TEST(Program, FirstAndSecondStartThroughPipes) {
    TempDir dir;
    const std::string input = "11 11 0 11 11 0 0 0 0 0 0 0 0 0\nq\n";
    // The time is written as T because withoutTimes masks it in the real output before the
    // comparison.
    const std::string solve = "\n" + kPrompt +
                              "Base solution is length 3 (2+1).\n"
                              "Found solution of length 1 (1+0)!\n"
                              "Checked 2 solutions.\n"
                              "1 moves is optimal:\n"
                              " UDDD u\n"
                              "Optimal solution found in T seconds.\n"
                              "\n" +
                              kPrompt;
    auto first = vtr::test::runProgram(VINTARO_EXE, dir.path(), input);
    EXPECT_EQ(0, first.status);
    EXPECT_EQ(kBanner + kGenerating + solve, vtr::test::withoutTimes(first.out));
    EXPECT_EQ("", first.err);
    // Same directory, untouched since the first run, so kFound here proves that the first start
    // left a table the program can read.
    auto second = vtr::test::runProgram(VINTARO_EXE, dir.path(), input);
    EXPECT_EQ(kBanner + kFound + solve, vtr::test::withoutTimes(second.out));
}

TEST(Program, TableFileErrorExitsWithStatusOne) {
    TempDir dir;
    vtr::test::writeFile(dir / "phase2.table", "");
    auto run = vtr::test::runProgram(VINTARO_EXE, dir.path(), "q\n");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(kBanner + kFound, run.out);
    EXPECT_EQ(kFileError, run.err);
}

// The moves line the interactive program writes for a scramble, without its leading space: a
// whole session run in-process over a table file.
std::string interactiveMoves(const vtr::Scramble& s) {
    static const vtr::test::TableDir dir;
    std::ostringstream line;
    for (int dial : s) line << dial << ' ';
    std::istringstream in(line.str() + "\nq\n");
    std::ostringstream out, err;
    vtr::app::solver::runSession(
        in, out, err, [] { return 0; }, dir / "phase2.table");
    const std::string text = out.str();
    // The search for a newline starts inside the matched heading, so it stops at the heading's own
    // end and the moves line begins one character later.
    const std::size_t optimal = text.find(" moves is optimal:\n");
    const std::size_t begin = text.find('\n', optimal) + 1;
    const std::string moves = text.substr(begin, text.find('\n', begin) - begin);
    // A scramble that needs no moves prints an empty line, and substr(1) on an empty string would
    // throw.
    return moves.empty() ? moves : moves.substr(1);
}

// The interactive program prints the library's solution, move for move.
TEST(Session, MovesAreTheLibrarysSolutions) {
    vtr::ScrambleDraws draws(5489);
    for (int n = 0; n < 30; ++n) {
        const vtr::Scramble s = draws.next();
        EXPECT_EQ(vtr::test::generatedSolver().solve(s).text, interactiveMoves(s))
            << ::testing::PrintToString(s);
    }
}

}  // namespace
