// The programs with --lengths-table: every report and every batch record the same as without it,
// in-process (whole outputs, clock fixed) and as processes; the option's usage errors; a faulty
// file as status 1 and one line naming it and the cause. The lengths table is the file the
// ctest fixture built (VINTARO_LENGTHS_TABLE).
#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "apps/common/build_progress.h"
#include "apps/common/table_start.h"
#include "apps/vintaro/options.h"
#include "apps/vintaro_stats/options.h"
#include "src/lengths.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using vtr::test::TempDir;

const fs::path& lengthsTable() {
    static const fs::path file = [] {
        const char* path = std::getenv("VINTARO_LENGTHS_TABLE");
        if (path == nullptr) ADD_FAILURE() << "VINTARO_LENGTHS_TABLE is not set: run through ctest";
        return fs::path(path ? path : "");
    }();
    return file;
}

// One phase-2 table file for the whole test program.
const fs::path& tableFile() {
    static TempDir dir;
    static const fs::path file = [] {
        vtr::test::writeTableFile(dir / "phase2.table");
        return dir / "phase2.table";
    }();
    return file;
}

struct Outcome {
    std::string out;
    std::string err;
    int status;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "status " << o.status << "\n--- out\n" << o.out << "--- err\n" << o.err;
}

std::vector<const char*> argvOf(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return argv;
}

// vintaro_stats in-process with the phase-2 table file (unless it merges), its clock fixed at 0.
Outcome stats(std::vector<std::string> args, const std::string& input = "") {
    if (std::find(args.begin(), args.end(), "--merge") == args.end()) {
        args.insert(args.end(), {"--table", tableFile().string()});
    }
    args.insert(args.begin(), "vintaro_stats");
    const auto argv = argvOf(args);
    std::istringstream in(input);
    std::ostringstream out, err;
    const vtr::app::stats::Environment environment{7, [] { return 0; }, false};
    const int status = vtr::app::stats::runWithOptions(static_cast<int>(argv.size()), argv.data(),
                                                       in, out, err, environment);
    return {out.str(), err.str(), status};
}

// vintaro in-process with the phase-2 table file.
Outcome solver(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "vintaro");
    args.insert(args.end(), {"--table", tableFile().string()});
    const auto argv = argvOf(args);
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status =
        vtr::app::solver::runWithOptions(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {out.str(), err.str(), status};
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(LengthsPrograms, StatisticsReportsAreTheSame) {
    const std::vector<std::string> table = {"--lengths-table", lengthsTable().string()};
    std::vector<std::vector<std::string>> runs = {
        {"--count", "3000", "--stop", "0", "--seed", "1"},
        {"--count", "3000", "--stop", "-4", "--seed", "2", "--threads", "1"},
        {"--count", "3000", "--stop", "0", "--seed", "3", "--threads", "2", "--shard", "1/3"},
        {"--count", "500", "--stop", "9", "--seed", "5"},
        {"--count", "0", "--stop", "0"},
    };
#ifdef VINTARO_WITH_JSON
    runs.push_back({"--count", "2000", "--stop", "0", "--seed", "4", "--format", "json"});
#endif
    for (const auto& args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Outcome plain = stats(args);
        ASSERT_EQ(0, plain.status) << plain;
        // A stop above 0 leaves the table alone, and says so.
        const std::string stop = *(std::find(args.begin(), args.end(), "--stop") + 1);
        if (std::stoi(stop) > 0) {
            plain.err = "vintaro_stats: --lengths-table: not used with --stop " + stop +
                        " (the table serves stop 0); " + lengthsTable().string() +
                        " was neither built nor checked\n";
        }
        EXPECT_EQ(plain, stats(with(args, table)));
    }
    // The run that asks its questions, optimal and with a stop (which leaves the table alone,
    // and says so).
    EXPECT_EQ(stats({"--seed", "6"}, "2500 0\n"), stats(with({"--seed", "6"}, table), "2500 0\n"));
    Outcome plain = stats({"--seed", "6"}, "300 10\n");
    plain.err =
        "vintaro_stats: --lengths-table: not used with stop 10 (the table serves stop 0); " +
        lengthsTable().string() + " was neither built nor checked\n";
    EXPECT_EQ(plain, stats(with({"--seed", "6"}, table), "300 10\n"));
}

TEST(LengthsPrograms, BatchRecordsAreTheSame) {
    std::string input;
    vtr::ScrambleDraws draws(8);
    for (int n = 0; n < 3000; ++n) {
        for (const int dial : draws.next()) input += std::to_string(dial) + ' ';
        input += "\n";
    }
    input += "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n11 11 0 11 11 0 0 0 0 0 0 0 0 0\nnot a scramble\n";
    std::vector<std::vector<std::string>> runs = {{"--batch"},
                                                  {"--batch", "--format", "csv", "--threads", "1"}};
#ifdef VINTARO_WITH_JSON
    runs.push_back({"--batch", "--format", "jsonl", "--threads", "2"});
#endif
    for (const auto& args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome plain = solver(args, input);
        ASSERT_EQ(3, plain.status) << plain;  // the rejected last line
        EXPECT_EQ(plain, solver(with(args, {"--lengths-table", lengthsTable().string()}), input));
    }
}

TEST(LengthsPrograms, UsageErrors) {
    const std::string file = lengthsTable().string();
    EXPECT_EQ((Outcome{"", "vintaro: --lengths-table requires --batch\n", 2}),
              solver({"--lengths-table", file}));
    EXPECT_EQ((Outcome{"", "vintaro: --lengths-table: expected a path, not \"\"\n", 2}),
              solver({"--batch", "--lengths-table", ""}));
    EXPECT_EQ((Outcome{"", "vintaro_stats: --lengths-table: expected a path, not \"\"\n", 2}),
              stats({"--count", "1", "--stop", "0", "--lengths-table", ""}));
    const Outcome merge = stats({"--merge", "a.json", "--lengths-table", file});
    EXPECT_EQ(2, merge.status);
    EXPECT_EQ("", merge.out);
    EXPECT_EQ("vintaro_stats: --lengths-table excludes --merge\n", merge.err);
}

TEST(LengthsPrograms, FaultyFilesEndWithStatusOneNamingTheFileAndTheCause) {
    TempDir dir;
    vtr::test::writeFile(dir / "short", "Vintaro lengths table");
    fs::create_directory(dir / "directory");
    vtr::test::writeFile(dir / "plain", "x");
    fs::copy_file(tableFile(), dir / "phase2.table");
    const std::string head =
        "Vintaro (Statistics Version)\nPhase 2 pruning tables found on file.\n";
    // The run that asks its questions takes the table up once they are answered.
    const std::string asked =
        head +
        "How many random solves?\n"
        "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";
    struct Case {
        fs::path file;
        std::string cause;
    };
    const Case cases[] = {
        {dir / "short",
         "is short: it has 21 bytes (0.0 GB) of the 2,617,716,736 bytes (2.6 GB) "
         "a lengths table has"},
        {dir / "phase2.table",
         "is short: it has 2,985,984 bytes (0.0 GB), the size of a phase-2 table, not of a "
         "lengths table"},
        {dir / "directory", "cannot be read: Is a directory"},
        {dir / "plain" / "lengths.table", "cannot be written: Not a directory"},
#ifndef _WIN32
        {dir / "fifo", "cannot be read: it is a FIFO, not a regular file"},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::string line = "lengths table " + c.file.string() + ": " + c.cause + "\n";
        EXPECT_EQ((Outcome{head, "vintaro_stats: " + line, 1}),
                  stats({"--count", "5", "--stop", "0", "--lengths-table", c.file.string()}));
        EXPECT_EQ((Outcome{asked, "vintaro_stats: " + line, 1}),
                  stats({"--lengths-table", c.file.string()}, "5 0\n"));
        EXPECT_EQ((Outcome{"", "vintaro: " + line, 1}),
                  solver({"--batch", "--lengths-table", c.file.string()}, "0 0 0 0\n"));
    }
}

// A table whose slices are damaged after its header and slice hashes (here: all zeros, as a file
// zeroed in place is): the run opens it, and ends with status 1 and one line naming the first
// slice it needed, never with a report or a record from a damaged slice.
TEST(LengthsPrograms, ADamagedSliceEndsTheRunWithStatusOne) {
    using namespace vtr::detail::lengths;
    TempDir dir;
    const fs::path file = dir / "lengths.table";
    {
        std::ifstream in(lengthsTable(), std::ios::binary);
        std::string head(kPackedAt, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        vtr::test::writeFile(file, head);
        fs::resize_file(file, kFileBytes);
    }
    const auto line = [&](const std::string& program, std::uint32_t slice) {
        return program + ": lengths table " + file.string() + ": is damaged: the bytes of slice " +
               std::to_string(slice) +
               " do not match their hash: the file was changed or damaged after it was made\n";
    };
    const std::string head =
        "Vintaro (Statistics Version)\nPhase 2 pruning tables found on file.\n";
    vtr::ScrambleDraws draws(1);
    const std::uint32_t first = halvesOf(draws.next().data()).uSlice;
    EXPECT_EQ((Outcome{head, line("vintaro_stats", first), 1}),
              stats({"--count", "50", "--stop", "0", "--seed", "1", "--threads", "1",
                     "--lengths-table", file.string()}));
    EXPECT_EQ(
        (Outcome{"", line("vintaro", 0), 1}),
        solver({"--batch", "--lengths-table", file.string()}, "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"));
}

// As a user runs it: the same report, many times faster (the time is not compared), nothing on
// standard error, and no file made where none was asked for.
TEST(LengthsPrograms, AsProcessesTheReportIsTheSame) {
    TempDir dir;
    fs::copy_file(tableFile(), dir / "phase2.table");
    const std::vector<std::string> args = {"--count", "20000", "--stop", "0", "--seed", "1"};
    const vtr::test::ProgramRun plain =
        vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "", args);
    const vtr::test::ProgramRun fast =
        vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "",
                              with(args, {"--lengths-table", lengthsTable().string()}));
    const std::regex took("Took [0-9.e+-]+ seconds");
    EXPECT_EQ(0, plain.status);
    EXPECT_EQ(0, fast.status);
    EXPECT_EQ(std::regex_replace(plain.out, took, "Took T seconds"),
              std::regex_replace(fast.out, took, "Took T seconds"));
    EXPECT_EQ("", fast.err);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::vector<std::string>{"phase2.table"}, names);
}

// Two first uses at once (label "long": each builds the table, 2.6 GB of memory and about a
// minute): both end well with the same report, and one whole file is left, the fixture's.
TEST(LengthsFirstUse, TwoAtOnceLeaveOneValidFile) {
    TempDir dir;
    fs::copy_file(tableFile(), dir / "phase2.table");
    const std::vector<std::string> args = {"--count", "1000", "--stop",          "0",
                                           "--seed",  "1",    "--lengths-table", "lengths.table"};
    vtr::test::ProgramRun runs[2];
    std::thread second(
        [&] { runs[1] = vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "", args); });
    runs[0] = vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "", args);
    second.join();
    const std::regex took("Took [0-9.e+-]+ seconds");
    for (const auto& run : runs) {
        EXPECT_EQ(0, run.status);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(std::regex_replace(runs[0].out, took, "T"),
                  std::regex_replace(run.out, took, "T"));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"lengths.table", "phase2.table"}), names);
    const vtr::Solver solver(vtr::SolverOptions{.lengthsTable = dir / "lengths.table"});
    EXPECT_EQ(vtr::LengthsSource::kLoaded, solver.lengthsSource());
}

// The bar: redrawn no more than every quarter second, at 100% too, and cleared whole.
TEST(LengthsPrograms, BuildProgressBar) {
    std::ostringstream err;
    double now = 10;
    {
        vtr::app::BuildProgress bar(err, "vintaro_stats", "t.bin", [&] { return now; });
        bar.update(0.0);
        now = 10.1;
        bar.update(0.1);  // too soon: not drawn
        now = 40;
        bar.update(0.5);
        now = 70;
        bar.update(1.0);
    }
    const std::string lead = "\rvintaro_stats: building the lengths table t.bin [";
    EXPECT_EQ(lead + std::string(30, ' ') + "]   0%  0 s" + lead + std::string(15, '#') +
                  std::string(15, ' ') + "]  50%  30 s, 30 s left" + lead + std::string(30, '#') +
                  "] 100%  60 s\r" + std::string(13 + 5 + 30 + 64, ' ') + "\r",
              err.str());
}

// Each stage is said after the file, drawn at once, and the line cleared to its longest.
TEST(LengthsPrograms, BuildProgressSaysEachStage) {
    std::ostringstream err;
    double now = 0;
    {
        vtr::app::BuildProgress bar(err, "vintaro", "t.bin", [&] { return now; });
        bar.stage(vtr::app::stageWords(vtr::BuildStage::kCounting, 2'615'726'080));
        now = 0.1;
        bar.update(0.8);  // too soon after the last drawing: not drawn
        bar.stage(vtr::app::stageWords(vtr::BuildStage::kWriting, 2'615'726'080));
        bar.stage(vtr::app::stageWords(vtr::BuildStage::kChecking, 2'615'726'080));
    }
    const std::string lead = "\rvintaro: building the lengths table t.bin: ";
    EXPECT_EQ(lead + "counting [" + std::string(30, ' ') + "]   0%  0 s" + lead +
                  "writing 2.6 GB [" + std::string(24, '#') + std::string(6, ' ') + "]  80%  0 s" +
                  lead + "checking [" + std::string(24, '#') + std::string(6, ' ') +
                  "]  80%  0 s\r" + std::string(7 + 5 + 30 + 64 + 16, ' ') + "\r",
              err.str());
}

TEST(LengthsPrograms, BuildProgressTimeLeftFromTheLastHalfMinute) {
    std::ostringstream err;
    double now = 0;
    vtr::app::BuildProgress bar(err, "vintaro", "t.bin", [&] { return now; });
    const struct {
        double now;
        double done;
        const char* figures;
    } rows[] = {
        {0, 0.0, "   0%  0 s"},
        {1, 0.05, "   5%  1 s"},              // too soon to say
        {10, 0.2, "  20%  10 s, 40 s left"},  // 0.2 in 10 s: 0.8 more in 40
        // 0.1 in the last 30 s, from 10 to 40: 0.7 more in 210.
        {40, 0.3, "  30%  40 s, 210 s left"},
    };
    for (const auto& row : rows) {
        err.str("");
        now = row.now;
        bar.update(row.done);
        const std::string text = err.str();
        EXPECT_EQ(std::string("]") + row.figures, text.substr(text.find(']'))) << row.now;
    }
}

}  // namespace
