// Batch mode of the interactive program: its records against what the interactive program prints
// and against the library, the same output for every thread count and block size, every format
// read back by a real parser, and the exit statuses and error messages of its options.
#include "apps/vintaro/batch.h"

#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>

#include "tests/support/programs.h"
#ifdef VINTARO_WITH_JSON
#include <nlohmann/json.hpp>
#endif
#if !defined(_WIN32)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/support/process.h"
#endif

namespace {

namespace fs = std::filesystem;
using vtr::app::solver::BatchFormat;
using vtr::app::solver::BatchSettings;
using vtr::test::ProgramRun;
using vtr::test::TableDir;
using vtr::test::TempDir;

// The expected values and the in-process runs both take their solutions from this solver.
const vtr::Solver& solver() {
    return vtr::test::generatedSolver();
}

// `value` written in one of the forms the reader takes, chosen by `form`.
std::string written(int value, unsigned form) {
    char text[64];
    // Each form keeps the value modulo 12, so the dial is the same however it is written.
    switch (form % 5) {
        case 0:
            return std::to_string(value);
        case 1:
            // Subtracts 12 to 84, which makes any dial from 0 to 11 negative. Form 1 subtracts 24,
            // so 3 is written as -21.
            return std::to_string(value - 12 * static_cast<int>(form % 7 + 1));  // negative
        case 2:
            // 12000 is a multiple of 12, so 11 becomes 12011, written 0x2EEB.
            std::snprintf(text, sizeof text, "0x%X", value + 12 * 1000);
            return text;
        case 3:
            // The added 12 keeps the dial and gives the leading 0 an octal number to introduce: 3
            // becomes 15, written 017.
            std::snprintf(text, sizeof text, "0%o", value + 12);
            return text;
        default: {
            // 12 * 10^22 + value, far beyond 64 bits.
            const std::string digits = std::to_string(value);
            // Padding to 22 digits puts the value in the last places. 7 is written as +12, 21
            // zeros and a 7, and the part in front is a multiple of 12.
            return "+12" + std::string(22 - digits.size(), '0') + digits;
        }
    }
}

struct Input {
    std::string text;                      // the batch input
    std::vector<vtr::Scramble> scrambles;  // its scrambles, in order
};

// `count` scrambles drawn as vintaro_stats draws them, after two fixed ones, each value written
// in a form of its own; the interactive program reads each line as the batch does.
Input scrambleInput(int count) {
    Input input;
    // All zeros, which takes no moves, and a scramble that takes one, so the shortest records are
    // covered whatever the draws bring.
    input.scrambles = {vtr::Scramble{}, {11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    // A fixed seed gives the tests the same scrambles on each run.
    vtr::ScrambleDraws draws(5489);
    for (int i = 0; i < count; ++i) input.scrambles.push_back(draws.next());
    // Runs on from line to line instead of starting again. As 14 dials are not a multiple of the 5
    // forms, a dial's form changes from one line to the next: the first dial has form 0, then 14,
    // which is the fifth kind.
    unsigned form = 0;
    for (const vtr::Scramble& s : input.scrambles) {
        std::string line;
        for (const int dial : s) line += written(dial, form++) + ' ';
        // Turns the space after the last dial into the line's end.
        line.back() = '\n';
        input.text += line;
    }
    return input;
}

// Text records as they should be: "L: solution" from the library for each scramble.
std::string expectedText(const std::vector<vtr::Scramble>& scrambles) {
    std::string text;
    for (const vtr::Scramble& s : scrambles) {
        const vtr::Solution solution = solver().solve(s);
        // A solution without moves has empty text, which leaves "0: " with its trailing space.
        text += std::to_string(solution.length) + ": " + solution.text + '\n';
    }
    return text;
}

// Runs the batch on strings, without a process or a table file, and returns what it wrote. The
// exit status is handed out only if asked for. Nothing may appear on the error stream, even with
// rejected lines in the input, because their messages are records in the output.
std::string runInProcess(const std::string& input, const BatchSettings& settings,
                         int* status = nullptr) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const vtr::app::solver::SolveFunction solve = [](const vtr::Scramble& s) {
        return solver().solve(s);
    };
    const int got = vtr::app::solver::runBatch(in, out, err, solve, settings);
    if (status != nullptr) *status = got;
    EXPECT_EQ("", err.str());
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// Against the interactive program.

// The built program in batch mode writes, for every scramble, exactly the length and moves the
// interactive program prints for it, and nothing else.
TEST(BatchProgram, TextRecordsAreWhatTheInteractiveProgramPrints) {
    TableDir dir;
    const Input input = scrambleInput(40);
    // The final q ends the interactive session; the batch run below gets the same lines without
    // it.
    const ProgramRun interactive =
        vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text + "q\n");
    ASSERT_EQ(0, interactive.status);
    // "L moves is optimal:\n MOVES\n" of each solve becomes "L: MOVES\n" (no moves: an empty
    // line).
    const std::regex solved("([0-9]+) moves is optimal:\n ?(.*)\n");
    // The iterator steps over the banner and prompts to each match. A dot does not match a
    // newline, so the second group is exactly one line of moves, and it is empty when there are
    // none.
    std::string expected;
    for (std::sregex_iterator m(interactive.out.begin(), interactive.out.end(), solved), end;
         m != end; ++m) {
        expected += (*m)[1].str() + ": " + (*m)[2].str() + '\n';
    }
    // Ties the interactive output to the library first, so the batch output below is compared with
    // something already checked.
    EXPECT_EQ(expectedText(input.scrambles), expected);

    const ProgramRun batch =
        vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text, {"--batch"});
    EXPECT_EQ(expected, batch.out);
    EXPECT_EQ("", batch.err);
    EXPECT_EQ(0, batch.status);
}

// Records stay in input order whatever the threads and the blocks.
TEST(Batch, SameOutputForEveryThreadCountAndBlockSize) {
    Input input = scrambleInput(30);
    input.text = "# a comment\n\n1 2 3\n" + input.text + "08 1 2 3 4 5 6 7 8 9 10 11 12 13";
    for (const BatchFormat format : {BatchFormat::kText, BatchFormat::kCsv}) {
        BatchSettings settings;
        settings.format = format;
        settings.threads = 1;
        // Made with one thread and the default block size; each combination below must reproduce
        // it byte for byte.
        const std::string reference = runInProcess(input.text, settings);
        for (const unsigned threads : {1u, 2u, 3u}) {
            // Blocks of 1 and 7 split the 36 lines, the latter with a short block at the end,
            // while 1024 takes them all at once.
            for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{1024}}) {
                settings.threads = threads;
                settings.blockSize = block;
                int status = -1;
                EXPECT_EQ(reference, runInProcess(input.text, settings, &status))
                    << threads << " threads, blocks of " << block;
                // 3 is the status of a run that finished but rejected some lines.
                EXPECT_EQ(3, status);
            }
        }
        // The loop above shows only that the outputs agree with each other. Here the text output
        // is held against the library, with the comment and the empty line counted in the line
        // numbers but given no records.
        if (format == BatchFormat::kText) {
            EXPECT_EQ("line 3: 14 integers expected, 3 found\n" + expectedText(input.scrambles) +
                          "line 36: \"08\" is not an integer\n",
                      reference);
        }
    }
}

TEST(BatchProgram, SameOutputForOneAndTwoThreads) {
    TableDir dir;
    const Input input = scrambleInput(60);
    std::vector<std::string> formats = {"text", "csv"};
#ifdef VINTARO_WITH_JSON
    formats.push_back("jsonl");
#endif
    for (const std::string& format : formats) {
        // The added x line is rejected, so both runs end with status 3 and the order of an error
        // record among the solutions is compared too.
        const ProgramRun one =
            vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text + "x\n",
                                  {"--batch", "--format", format, "--threads", "1"});
        const ProgramRun two =
            vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text + "x\n",
                                  {"--batch", "--format", format, "--threads", "2"});
        EXPECT_EQ(one.out, two.out) << format;
        EXPECT_EQ(3, one.status) << format;
        EXPECT_EQ(3, two.status) << format;
    }
}

// ---------------------------------------------------------------------------------------------
// The formats, read back.

// A small RFC 4180 reader: records end in CRLF, fields may be quoted, quotes inside doubled.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    // Built to be strict: anything malformed that it detects throws, which fails the test, instead
    // of being read leniently.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            // Has no end condition of its own: the closing quote breaks out, and the end of the
            // text throws. Commas and line ends in here are ordinary characters.
            for (++i;; ++i) {
                if (i >= text.size()) throw std::runtime_error("unterminated quote");
                if (text[i] == '"') {
                    // Two quotes in a row stand for one. The extra step passes the second, so it
                    // is not taken for the closing quote.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
        }
        if (i < text.size() && text[i] == ',') {
            row.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is collected.
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            i += 2;
        } else if (i < text.size()) {
            // Outside quotes these characters can only come from a missing quote or from a line
            // end that is not CRLF.
            if (text[i] == '"' || text[i] == '\r' || text[i] == '\n') {
                throw std::runtime_error("bad character at " + std::to_string(i));
            }
            field += text[i++];
        }
    }
    // A complete text leaves both empty, since CRLF moves them into the rows.
    if (!row.empty() || !field.empty()) throw std::runtime_error("last record without CRLF");
    return rows;
}

// The dials in plain decimal, as the CSV scramble column shows them, whatever form the input used.
std::string dialsText(const vtr::Scramble& s) {
    std::string text;
    for (const int d : s) {
        if (!text.empty()) text += ' ';
        text += std::to_string(d);
    }
    return text;
}

// The input of the format tests: scrambles and rejected lines mixed, with the line numbers. Every
// third scramble is written as move text, the moves that make it from all zeros: the solution
// of its negative.
struct Mixed {
    // The batch input, including the empty lines.
    std::string text;
    // Line number and scramble of each line that must be solved, in input order.
    std::vector<std::pair<std::size_t, vtr::Scramble>> solved;
    // Line number and expected message of each line that must be rejected, in input order.
    std::vector<std::pair<std::size_t, std::string>> rejected;
};

Mixed mixedInput() {
    Mixed m;
    const Input input = scrambleInput(12);
    std::istringstream lines(input.text);
    // The number of the last line written, counted from 1. It runs ahead of `next`, which counts
    // scrambles, as soon as a rejected or empty line goes in.
    std::size_t number = 0;
    std::size_t next = 0;
    for (std::string line; std::getline(lines, line);) {
        const vtr::Scramble& scramble = input.scrambles[next++];
        // `next` has already been advanced, so this picks the third, sixth, ninth and twelfth
        // scrambles.
        if (next % 3 == 0) {
            vtr::Scramble negative;
            // The outer remainder keeps a dial of 0 at 0, where 12 - 0 alone would give 12; 5
            // becomes 7.
            for (int i = 0; i < vtr::kDialCount; ++i) negative[i] = (12 - scramble[i]) % 12;
            line = solver().solve(negative).text;
        }
        m.text += line + '\n';
        m.solved.emplace_back(++number, scramble);
        if (number % 4 == 0) {
            m.text += "1,2 \"x\"\n\n";
            // A comma does not separate numbers, so 1,2 is one bad token. The quotes in the
            // message make the CSV writer quote the field.
            m.rejected.emplace_back(++number, R"("1,2" is not an integer)");
            ++number;  // the empty line
        }
        if (number % 7 == 0) {
            m.text += "UDDD u UDDD x\n";
            // Characters are counted from 1 and the position is that of the second move's name,
            // although the faulty letter comes after it.
            m.rejected.emplace_back(++number, "not a move name at character 8");
        }
    }
    return m;
}

TEST(BatchFormats, CsvReadsBackAsTheSolutions) {
    const Mixed input = mixedInput();
    BatchSettings settings;
    settings.format = BatchFormat::kCsv;
    const auto rows = readCsv(runInProcess(input.text, settings));
    // One row for the header and one for each solved or rejected line. Empty lines get no row.
    ASSERT_EQ(1 + input.solved.size() + input.rejected.size(), rows.size());
    EXPECT_EQ(
        (std::vector<std::string>{"line", "length", "phase1", "solution", "scramble", "error"}),
        rows[0]);
    // s and r walk the two expected lists side by side. Both are in line order, so a row must
    // belong to the next entry of one of them, and a skipped, repeated or misplaced row fails.
    std::size_t s = 0;
    std::size_t r = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(6u, rows[i].size());
        const std::size_t line = std::stoul(rows[i][0]);
        if (r < input.rejected.size() && input.rejected[r].first == line) {
            // The first field is taken from the row itself, since the condition above has already
            // matched its number.
            EXPECT_EQ(
                (std::vector<std::string>{rows[i][0], "", "", "", "", input.rejected[r].second}),
                rows[i]);
            ++r;
            continue;
        }
        ASSERT_LT(s, input.solved.size());
        EXPECT_EQ(input.solved[s].first, line);
        const vtr::Solution solution = solver().solve(input.solved[s].second);
        EXPECT_EQ((std::vector<std::string>{rows[i][0], std::to_string(solution.length),
                                            std::to_string(solution.phase1), solution.text,
                                            dialsText(input.solved[s].second), ""}),
                  rows[i]);
        ++s;
    }
    // Both lists must be used up, so no expected record is absent.
    EXPECT_EQ(input.solved.size(), s);
    EXPECT_EQ(input.rejected.size(), r);
}

#ifdef VINTARO_WITH_JSON
TEST(BatchFormats, JsonlReadsBackAsTheSolutions) {
    const Mixed input = mixedInput();
    BatchSettings settings;
    settings.format = BatchFormat::kJsonl;
    std::istringstream out(runInProcess(input.text, settings));
    std::size_t s = 0;
    std::size_t r = 0;
    for (std::string line; std::getline(out, line);) {
        // Compared as parsed values, so spacing and the order of keys do not matter here;
        // ExactRecords fixes those.
        const nlohmann::json record = nlohmann::json::parse(line);
        if (record.contains("error")) {
            ASSERT_LT(r, input.rejected.size());
            // Comparing the whole object also rejects keys that should not be there.
            EXPECT_EQ((nlohmann::json{{"line", input.rejected[r].first},
                                      {"error", input.rejected[r].second}}),
                      record);
            ++r;
            continue;
        }
        ASSERT_LT(s, input.solved.size());
        const vtr::Solution solution = solver().solve(input.solved[s].second);
        // Each move is a pair of name and amount, unlike the solution text, which may write an
        // amount as a turn the other way.
        nlohmann::json moves = nlohmann::json::array();
        for (const vtr::Move& m : solution.moves) {
            moves.push_back(nlohmann::json::array({std::string(m.name()), m.amount}));
        }
        EXPECT_EQ((nlohmann::json{{"line", input.solved[s].first},
                                  {"scramble", input.solved[s].second},
                                  {"length", solution.length},
                                  {"phase1", solution.phase1},
                                  {"solution", solution.text},
                                  {"moves", moves}}),
                  record);
        ++s;
    }
    EXPECT_EQ(input.solved.size(), s);
    EXPECT_EQ(input.rejected.size(), r);
}
#endif

// Each format's records for one solved and one rejected line, whole.
TEST(BatchFormats, ExactRecords) {
    // The lines end in CRLF, and the carriage return must not become part of the last number or
    // show up in a record. The quoted 4 puts each format's escaping to the test.
    const std::string input = "9 1 10 10 1 11 10 2 7 3 1 6 3 2\r\n1 2 3 \"4\"\r\n";
    const std::string moves =
        "DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'";
    struct Case {
        BatchFormat format;
        std::string expected;
    };
    // The message itself writes the quotes of the bad token with backslashes. CSV then doubles
    // each quote and encloses the field, and JSON escapes both quotes and backslashes once more.
    std::vector<Case> cases = {
        {BatchFormat::kText, "10: " + moves + "\nline 2: \"\\\"4\\\"\" is not an integer\n"},
        {BatchFormat::kCsv, "line,length,phase1,solution,scramble,error\r\n1,10,7," + moves +
                                ",9 1 10 10 1 11 10 2 7 3 1 6 3 2,\r\n"
                                "2,,,,,\"\"\"\\\"\"4\\\"\"\"\" is not an integer\"\r\n"},
    };
#ifdef VINTARO_WITH_JSON
    // Amounts are turns from 1 to 11, so a primed move appears as 12 less its number: u4' is 8,
    // u2' is 10, d5' is 7 and d' is 11.
    cases.push_back(
        {BatchFormat::kJsonl,
         "{\"line\": 1, \"scramble\": [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2], "
         "\"length\": 10, \"phase1\": 7, \"solution\": \"" +
             moves +
             "\", \"moves\": [[\"DUDD u\", 1], [\"UUDU d\", 3], [\"DUDU u\", 8], [\"UDUD u\", "
             "10], [\"DUDU d\", 2], [\"UDUD d\", 3], [\"DDUU d\", 4], [\"UDDD d\", 7], "
             "[\"DUUD u\", 4], [\"DDUD d\", 11]]}\n"
             "{\"line\": 2, \"error\": \"\\\"\\\\\\\"4\\\\\\\"\\\" is not an integer\"}\n"});
#endif
    for (const Case& c : cases) {
        BatchSettings settings;
        settings.format = c.format;
        int status = -1;
        EXPECT_EQ(c.expected, runInProcess(input, settings, &status));
        EXPECT_EQ(3, status);
    }
}

// ---------------------------------------------------------------------------------------------
// --explain: each move as the hands make it.

// The program's text records with --explain are the records without it, each followed by one
// indented line per move: the move and the library's instruction for it.
TEST(BatchProgram, ExplainAddsALinePerMoveUnderEachRecord) {
    TableDir dir;
    const Mixed input = mixedInput();
    const ProgramRun plain =
        vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text, {"--batch"});
    const ProgramRun explained =
        vtr::test::runProgram(VINTARO_EXE, dir.path(), input.text, {"--batch", "--explain"});
    EXPECT_EQ(plain.status, explained.status);
    EXPECT_EQ(plain.err, explained.err);
    // Built from the plain run's output, so the test also shows that the option leaves the records
    // themselves unchanged.
    std::string expected;
    std::istringstream lines(plain.out);
    std::size_t s = 0;
    for (std::string line; std::getline(lines, line);) {
        expected += line + '\n';
        // Error records begin with this word and solved ones with a number. An error record has no
        // moves, so nothing follows it and s stays where it is.
        if (line.rfind("line ", 0) == 0) continue;
        ASSERT_LT(s, input.solved.size());
        for (const vtr::Move& m : solver().solve(input.solved[s++].second).moves) {
            // formatMoves takes a sequence, so the single move is passed as a span of length 1.
            expected += "  " + vtr::formatMoves({&m, 1}) + ": " +
                        vtr::instructionText(vtr::instruction(m)) + '\n';
        }
    }
    EXPECT_EQ(input.solved.size(), s);
    EXPECT_EQ(expected, explained.out);
}

#ifdef VINTARO_WITH_JSON
// With jsonl, each solved record gains "instructions", one object per move, read back here
// into the library's instruction; without it the record is the one --explain leaves out.
TEST(BatchFormats, JsonlExplainedReadsBackAsTheInstructions) {
    const Mixed input = mixedInput();
    BatchSettings settings;
    settings.format = BatchFormat::kJsonl;
    std::istringstream plain(runInProcess(input.text, settings));
    settings.explain = true;
    std::istringstream explained(runInProcess(input.text, settings));
    // The order must be that of the values of vtr::Corner, because a name's position here is cast
    // to the enumeration below.
    const std::array<std::string, 4> corners = {"top-left", "top-right", "bottom-left",
                                                "bottom-right"};
    std::size_t records = 0;
    for (std::string line, plainLine; std::getline(explained, line);) {
        // The two outputs are read in step, one record each, so the explained run must not have
        // more records than the plain one.
        ASSERT_TRUE(std::getline(plain, plainLine));
        nlohmann::json record = nlohmann::json::parse(line);
        ++records;
        if (record.contains("error")) {
            EXPECT_EQ(nlohmann::json::parse(plainLine), record);
            continue;
        }
        // Copied before the key is erased. What is left of the record must then equal the plain
        // one.
        const nlohmann::json steps = record["instructions"];
        record.erase("instructions");
        EXPECT_EQ(nlohmann::json::parse(plainLine), record);
        // The moves come from the record's own solution text, so the instructions are checked
        // against what the reader of that record sees.
        const std::vector<vtr::Move> moves = vtr::parseMoves(record["solution"].get<std::string>());
        ASSERT_EQ(moves.size(), steps.size()) << line;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const nlohmann::json& step = steps[i];
            vtr::Instruction read;
            for (int p = 0; p < 4; ++p) read.pinsUp[p] = step["pins"][p] == "up";
            // A name not in the list gives position 4, one past the four corners.
            read.wheel = static_cast<vtr::Corner>(
                std::find(corners.begin(), corners.end(), step["wheel"].get<std::string>()) -
                corners.begin());
            read.steps = step["steps"].get<int>();
            read.direction = step["direction"] == "clockwise" ? vtr::Direction::kClockwise
                                                              : vtr::Direction::kAnticlockwise;
            EXPECT_EQ(vtr::instruction(moves[i]), read) << step.dump();
            // Rebuilds the object from the instruction just read. A wrong text or direction name,
            // or an extra key, fails here even if the instruction itself matched.
            EXPECT_EQ((nlohmann::json{{"move", vtr::formatMoves({&moves[i], 1})},
                                      {"pins", step["pins"]},
                                      {"wheel", step["wheel"]},
                                      {"steps", read.steps},
                                      {"direction", vtr::directionName(read.direction)},
                                      {"text", vtr::instructionText(read)}}),
                      step);
        }
    }
    // Rejected lines count as records too; empty lines do not.
    EXPECT_EQ(input.solved.size() + input.rejected.size(), records);
}
#endif

// --explain's text record of a scramble made by three moves, whole.
TEST(BatchFormats, ExplainedExactRecord) {
    // The input is move text, and the solution undoes it: u9 becomes u3 because 9 + 3 = 12, d2
    // becomes d2', and d6 is its own inverse. The moves need not come out in the reverse of the
    // order they were given in.
    BatchSettings settings;
    settings.explain = true;
    EXPECT_EQ(
        "3: UUUD d2' UDDU u3 DDDD d6\n"
        "  UUUD d2': with the front facing you, set the bottom-right pin down and the others up, "
        "then turn the bottom-right wheel 2 steps anticlockwise\n"
        "  UDDU u3: with the front facing you, set the top-left and bottom-right pins up and the "
        "others down, then turn the top-left wheel 3 steps clockwise\n"
        "  DDDD d6: with the front facing you, set all pins down, then turn the top-left wheel 6 "
        "steps clockwise\n",
        runInProcess("UDDU u9 UUUD d2 DDDD d6\n", settings));
}

// A solution that does not solve its scramble is never written: status 70 and one line saying
// which, after the records before it.
TEST(Batch, SolutionFailingItsReplayEndsWithAnInternalError) {
    std::istringstream in(
        "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n11 11 0 11 11 0 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0 0 0 0 "
        "0\n");
    std::ostringstream out;
    std::ostringstream err;
    const vtr::app::solver::SolveFunction dropsAMove = [](const vtr::Scramble& s) {
        vtr::Solution solution = solver().solve(s);
        // Empties the moves but leaves the length at 1, so only a replay of the moves can tell
        // that the solution is wrong. The second input line has such a one-move solution.
        if (solution.length == 1) solution.moves.clear();
        return solution;
    };
    EXPECT_EQ(70, vtr::app::solver::runBatch(in, out, err, dropsAMove, {}));
    // The first record is out already, while the third line gets none: the run ends at the
    // failure.
    EXPECT_EQ("0: \n", out.str());
    EXPECT_EQ("vintaro: internal error: the solution of line 2 does not solve its scramble\n",
              err.str());
}

// ---------------------------------------------------------------------------------------------
// Options, exit statuses and the table file.

struct StatusCase {
    // Labels the case in a failure message.
    const char* name;
    std::vector<std::string> args;
    // What the program reads on standard input.
    std::string input;
    int status;
    // The exact standard output, not a part of it; the same holds for err below.
    std::string out;
    std::string err;
};

// Usage errors and requests that end at once: nothing done, no table file touched.
TEST(BatchProgram, UsageErrorsTouchNothing) {
    // The vector level depends on the machine, so the version case asks the library for it. The
    // input cases show that a missing file or a directory is refused before the table is prepared,
    // as the directory must stay empty.
    const StatusCase cases[] = {
        {"version",
         {"--version"},
         "",
         0,
         "vintaro 1.1.0\nvector level: " + std::string(vtr::isa()) + "\n",
         ""},
        {"unknown",
         {"--bogus"},
         "",
         2,
         "",
         "vintaro: The following argument was not expected: --bogus\n"},
        {"format",
         {"--batch", "--format", "xml"},
         "",
         2,
         "",
         "vintaro: --format: xml not in {text,csv,jsonl}\n"},
        {"threads 0",
         {"--batch", "--threads", "0"},
         "",
         2,
         "",
         "vintaro: --threads: expected a whole number from 1 to 1024, not \"0\"\n"},
        {"threads x",
         {"--batch", "--threads", "x"},
         "",
         2,
         "",
         "vintaro: --threads: expected a whole number from 1 to 1024, not \"x\"\n"},
        {"input alone", {"--input", "f"}, "", 2, "", "vintaro: --input requires --batch\n"},
        {"format alone", {"--format", "csv"}, "", 2, "", "vintaro: --format requires --batch\n"},
        {"missing input",
         {"--batch", "--input", "missing"},
         "",
         2,
         "",
         "vintaro: --input: cannot open missing: No such file or directory\n"},
        {"input directory",
         {"--batch", "--input", "."},
         "",
         2,
         "",
         "vintaro: --input: . is a directory\n"},
        {"no table path", {"--table"}, "", 2, "", "vintaro: --table: 1 required PATH missing\n"},
        {"explain alone", {"--explain"}, "", 2, "", "vintaro: --explain requires --batch\n"},
        {"explain csv",
         {"--batch", "--explain", "--format", "csv"},
         "",
         2,
         "",
         "vintaro: --explain: CSV records have no place for it; use --format text or jsonl\n"},
    };
    for (const StatusCase& c : cases) {
        // A new directory for each case, so a file left behind can be traced to the case that made
        // it.
        TempDir dir;
        const ProgramRun run = vtr::test::runProgram(VINTARO_EXE, dir.path(), c.input, c.args);
        EXPECT_EQ(c.status, run.status) << c.name;
        EXPECT_EQ(c.out, run.out) << c.name;
        EXPECT_EQ(c.err, run.err) << c.name;
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.name;
    }
}

TEST(BatchProgram, ExitStatusesOfRuns) {
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    // Status 3 needs a rejected line: empty input and comments alone give 0, and the CSV header is
    // written even without records. In the input file case, standard input holds a word that would
    // be rejected if it were read, so status 0 shows that the file was used instead.
    const StatusCase cases[] = {
        {"all solved", {"--batch"}, zero + zero, 0, "0: \n0: \n", ""},
        {"one rejected",
         {"--batch"},
         zero + "1\n" + zero,
         3,
         "0: \nline 2: 14 integers expected, 1 found\n0: \n",
         ""},
        {"empty input", {"--batch"}, "", 0, "", ""},
        {"comments only",
         {"--batch", "--format", "csv"},
         "# x\n\n",
         0,
         vtr::app::solver::kCsvHeader,
         ""},
        {"input file",
         {"--batch", "--input", "in.txt", "--threads", "1"},
         "ignored",
         0,
         "0: \n",
         ""},
        {"input dash", {"--batch", "--input", "-"}, zero, 0, "0: \n", ""},
        {"interactive with table",
         {"--table", "phase2.table"},
         "q\n",
         0,
         vtr::test::quitOutput(vtr::test::kFound),
         ""},
    };
    for (const StatusCase& c : cases) {
        // Comes with a table, as the interactive case expects the message for a table that was
        // found.
        TableDir dir;
        // Written for all cases, though only the input file case reads it.
        vtr::test::writeFile(dir / "in.txt", zero);
        const ProgramRun run = vtr::test::runProgram(VINTARO_EXE, dir.path(), c.input, c.args);
        EXPECT_EQ(c.status, run.status) << c.name;
        // The CSV header ends in CRLF on every platform, Windows included.
        EXPECT_EQ(vtr::test::asReadBack(c.out), run.out) << c.name;
        EXPECT_EQ(c.err, run.err) << c.name;
    }
}

// --table with a missing, a damaged and an unwritable path, in batch and interactive mode: the
// file error names the path given and its reason, the default path too.
TEST(BatchProgram, TableFileNamedByTheOption) {
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    using vtr::test::kBanner;
    // Shared by all cases, unlike in the tests above, so the checks at the end can look at what
    // the whole series left behind.
    TempDir dir;
    // 1000 bytes are far fewer than a table has, so reading stops at the file's end, before the
    // contents are judged.
    vtr::test::writeFile(dir / "damaged.table", std::string(1000, '\x01'));
    // An empty file at the default path counts as found and too short, not as missing.
    vtr::test::writeFile(dir / "phase2.table", "");
    // A path in a directory that does not exist counts as missing, so the table is generated and
    // the failure comes from writing it. That is why the interactive case prints the generating
    // message first, while the damaged one prints the found message.
    const StatusCase cases[] = {
        {"missing", {"--batch", "--table", "sub/../new.table"}, zero, 0, "0: \n", ""},
        {"damaged",
         {"--batch", "--table", "damaged.table"},
         zero,
         1,
         "",
         "vintaro: table file damaged.table: shorter than the table\n"},
        {"unwritable",
         {"--batch", "--table", "no/such/dir/t"},
         zero,
         1,
         "",
         "vintaro: table file no/such/dir/t: no such file or directory\n"},
        {"default damaged",
         {"--batch"},
         zero,
         1,
         "",
         "vintaro: table file phase2.table: shorter than the table\n"},
        {"interactive damaged",
         {"--table", "damaged.table"},
         "q\n",
         1,
         kBanner + vtr::test::kFound,
         "vintaro: table file damaged.table: shorter than the table\n"},
        {"interactive unwritable",
         {"--table", "no/t"},
         "q\n",
         1,
         kBanner + vtr::test::kGenerating,
         "vintaro: table file no/t: no such file or directory\n"},
    };
    // Needed by the sub/../new.table case: the system walks the path piece by piece, so sub has to
    // exist even though the path leaves it again.
    fs::create_directory(dir / "sub");
    for (const StatusCase& c : cases) {
        const ProgramRun run = vtr::test::runProgram(VINTARO_EXE, dir.path(), c.input, c.args);
        EXPECT_EQ(c.status, run.status) << c.name;
        EXPECT_EQ(c.out, run.out) << c.name;
        EXPECT_EQ(c.err, run.err) << c.name;
    }
    // The missing table was generated and written in full under the name given.
    EXPECT_EQ(vtr::test::generatedBytes(), vtr::test::readFile(dir / "new.table"));
    // A file that is there but is not the table must be left as it was, not replaced; the same
    // goes for the empty default file below.
    EXPECT_EQ(std::string(1000, '\x01'), vtr::test::readFile(dir / "damaged.table"));
    EXPECT_EQ("", vtr::test::readFile(dir / "phase2.table"));
}

#if !defined(_WIN32)
// Progress goes to standard error only when it is a terminal: on a pseudo-terminal it shows the
// lines done and is cleared at the end; into a pipe (every other test here) nothing is written.
TEST(BatchProgram, ProgressOnlyOnATerminal) {
    TableDir dir;
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, here and where
    // the other side is opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, ::grantpt(master));
    ASSERT_EQ(0, ::unlockpt(master));
    // Copied at once, because ptsname may return a pointer to storage that later calls overwrite.
    const std::string terminal = ::ptsname(master);
    const vtr::test::Outcome run =
        vtr::test::run({VINTARO_EXE,
                        dir.path(),
                        "# zero\n0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                        [&terminal] {
                            // Puts the terminal in place of descriptor 2 before the program runs,
                            // so its standard error is a terminal while the input and output stay
                            // as the helper set them. _exit leaves at once, without the exit
                            // handlers of the test process.
                            const int err = ::open(terminal.c_str(), O_WRONLY | O_NOCTTY);
                            if (err < 0) ::_exit(126);
                            ::dup2(err, 2);
                        },
                        {"--batch"}});
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::string shown;
    char buffer[256];
    // Reads what the terminal holds after the run. The descriptor no longer blocks, so a read with
    // nothing left returns at once, and any result of 0 or less ends the loop.
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
    ::close(master);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("0: \n", run.out);
    // Empty because standard error went to the terminal, not to the helper's pipe.
    EXPECT_EQ("", run.err);
    // The comment line counts as done, hence 2 lines for one record. The carriage return goes back
    // to the start of the line, and the escape sequence erases to its end.
    EXPECT_EQ("\rvintaro: 2 lines done\r\x1b[K", shown);
}
#endif

}  // namespace
