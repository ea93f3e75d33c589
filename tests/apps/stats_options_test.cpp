// The statistics program with options: runs without questions, seeds, threads, shards and their
// merge, the JSON report read back, and every option error.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>

#include "apps/vintaro_stats/options.h"
#include "apps/vintaro_stats/progress.h"
#include "apps/vintaro_stats/stats_run.h"
#include "src/draw.h"
#include "src/search.h"
#include "tests/support/oracle.h"
#include "tests/support/programs.h"

namespace {

using nlohmann::json;
using vtr::test::ProgramRun;
using vtr::test::TempDir;

// What a run prints before its report: the banner and the table message.
const std::string kBanner = vtr::test::kStatsBanner + vtr::test::kFound;

// One table file for the whole test program.
const std::filesystem::path& tableFile() {
    // Both statics are set up on the first call, the directory before the path taken from it, and
    // are destroyed in reverse order at exit, so the file serves all the tests.
    static const vtr::test::TableDir dir;
    static const auto file = dir.table();
    return file;
}

// The program run in-process with `args` (the table option added), clock fixed at 0.
ProgramRun run(
    std::vector<std::string> args, const std::string& input = "", std::uint32_t clockSeed = 1,
    vtr::app::MillisClock clock = [] { return 0; }) {
    // The program name goes first because argument parsing skips argv[0]. Without --seed the run
    // seeds itself with `clockSeed`, which stands in for the calendar time.
    args.insert(args.begin(), {"vintaro_stats"});
    // --table may not be combined with --merge, so adding it to a merge would turn that run into
    // an option error.
    if (std::find(args.begin(), args.end(), "--merge") == args.end()) {
        args.insert(args.end(), {"--table", tableFile().string()});
    }
    // argv points into the strings of `args`, so `args` must not change from here until the run
    // has returned.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    vtr::app::stats::Environment environment{clockSeed, std::move(clock), false};
    const int status = vtr::app::stats::runWithOptions(static_cast<int>(argv.size()), argv.data(),
                                                       in, out, err, environment);
    return {out.str(), err.str(), status};
}

// The program started without arguments, answering `input`, seeded with `seed`.
std::string askingRun(const std::string& input, std::uint32_t seed) {
    // Calls runStatistics directly, without any option parsing, so its output can serve as the
    // reference for runs that go through runWithOptions.
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(0, vtr::app::stats::runStatistics(
                     in, out, err, seed, [] { return 0; }, tableFile()));
    return out.str();
}

// Its report, from "Took" on.
std::string reportOf(const std::string& askingOutput) {
    // Cuts off the banner, the table message and the questions. A run with --count asks nothing,
    // so callers put kBanner back in front of this part to get its whole expected output.
    return askingOutput.substr(askingOutput.find("Took "));
}

// Labels a failed case in the order count, stop, seed, which differs from the order in the case
// table: {77, 1001, 14} there reads "1001 14 77" here.
std::string countArgsText(std::uint64_t count, int stop, std::uint32_t seed) {
    return std::to_string(count) + " " + std::to_string(stop) + " " + std::to_string(seed);
}

TEST(StatisticsOptions, SeededRunPrintsTheReportOfTheProgramSeededAlike) {
    // Each entry is seed, count, stop. They take in a single solve, a negative stop and the
    // largest seed that --seed accepts, 4294967295.
    const std::tuple<std::uint32_t, int, int> cases[] = {
        {5489, 1, 0}, {77, 1001, 14}, {78, 2500, 12}, {79, 12, -4}, {4294967295u, 300, 0},
    };
    for (const auto& [seed, count, stop] : cases) {
        // The asking program is given the same count, stop and seed, and both clocks stand at 0,
        // so the reports must match to the byte, the "Took" line included.
        const std::string expected =
            kBanner + reportOf(askingRun(std::to_string(count) + " " + std::to_string(stop), seed));
        for (const char* threads : {"1", "2"}) {
            const ProgramRun r =
                run({"--count", std::to_string(count), "--stop", std::to_string(stop), "--seed",
                     std::to_string(seed), "--threads", threads});
            EXPECT_EQ(expected, r.out) << countArgsText(count, stop, seed);
            EXPECT_EQ("", r.err);
            EXPECT_EQ(0, r.status);
        }
    }
}

TEST(StatisticsOptions, WithoutCountTheRunAsksItsQuestions) {
    const std::string input = "1200 11\n";
    // --seed replaces the calendar time; --table alone is the program started without arguments.
    EXPECT_EQ(askingRun(input, 5), run({"--seed", "5"}, input).out);
    // --threads is allowed without --count and must not change what the asking run prints.
    EXPECT_EQ(askingRun(input, 5), run({"--seed", "5", "--threads", "2"}, input).out);
    EXPECT_EQ(askingRun(input, 42), run({}, input, 42).out);
    // A negative count is accepted as an answer, since askingRun expects status 0 for it, although
    // --count refuses one. The missing newline also shows that the answers need no line end.
    EXPECT_EQ(askingRun("-3 0", 42), run({}, "-3 0", 42).out);
}

TEST(StatisticsOptions, ReportIsTheSameForEveryThreadCount) {
    for (const char* format : {"text", "json"}) {
        // The one-thread run is the reference. With the clock fixed at 0 there is no timing to
        // differ, so any difference must come from how the work was split or put together again.
        const ProgramRun one = run({"--count", "1200", "--stop", "10", "--seed", "9", "--threads",
                                    "1", "--format", format});
        for (const char* threads : {"2", "4"}) {
            const ProgramRun many = run({"--count", "1200", "--stop", "10", "--seed", "9",
                                         "--threads", threads, "--format", format});
            EXPECT_EQ(one.out, many.out) << threads;
        }
    }
}

// The built program started without arguments within one second seeds itself with that second;
// the same seed given as an option gives the same report, time aside.
TEST(StatisticsProgram, SeedOptionRepeatsTheRunOfThatSecond) {
    const vtr::test::TableDir dir;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto before = static_cast<std::uint32_t>(std::time(nullptr));
        const auto asked = vtr::test::runProgram(VINTARO_STATS_EXE, dir.path(), "150 0\n");
        // If the second changed during the run, the program may have seeded itself with either
        // value, so the attempt is dropped and another made. Equal readings before and after pin
        // the seed to `before`.
        if (static_cast<std::uint32_t>(std::time(nullptr)) != before) continue;
        const auto seeded = vtr::test::runProgram(
            VINTARO_STATS_EXE, dir.path(), "",
            {"--count", "150", "--stop", "0", "--threads", "2", "--seed", std::to_string(before)});
        EXPECT_EQ(0, seeded.status);
        EXPECT_EQ("", seeded.err);
        // These are real processes with real clocks, so the times are masked on both sides. The
        // table already exists in `dir`, hence the kFound message within kBanner.
        EXPECT_EQ(vtr::test::withoutTimes(kBanner + reportOf(asked.out)),
                  vtr::test::withoutTimes(seeded.out));
        return;
    }
    GTEST_SKIP() << "every run straddled a second boundary";
}

TEST(StatisticsOptions, RunWithoutSolves) {
    const std::string text = kBanner + "Took 0 seconds.\n" + vtr::test::noSolveReport();
    const std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    // Only the solve count and the shard vary between the two JSON cases. With nothing solved, the
    // average and both indices are null, the easiest length stays at 14 and the hardest at 0, the
    // opposite ends of the histogram's fifteen bins, and both scrambles are all zeros.
    auto jsonText = [&](const char* solves, const char* shard) {
        return std::string("{\"solves\":") + solves + ",\"stop\":3,\"seed\":8,\"shard\":" + shard +
               ",\"seconds\":0.0,\"histogram\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],\"average\":null,"
               "\"easiest\":{\"index\":null,\"length\":14,\"scramble\":" +
               zeros + "},\"hardest\":{\"index\":null,\"length\":0,\"scramble\":" + zeros + "}}\n";
    };
    EXPECT_EQ(text, run({"--count", "0", "--stop", "3", "--seed", "8"}).out);
    // Draw i belongs to shard i mod N. A count of 2 gives draws 0 and 1, which go to shards 0 and
    // 1 of 3, so shard 2 has nothing to solve.
    EXPECT_EQ(text, run({"--count", "2", "--stop", "3", "--seed", "8", "--shard", "2/3"}).out);
    EXPECT_EQ(jsonText("0", "[0,1]"),
              run({"--count", "0", "--stop", "3", "--seed", "8", "--format", "json"}).out);
    // "solves" is the count of the whole run, here 2, even though this shard solved none. A run
    // without --shard reports itself as shard [0,1].
    EXPECT_EQ(jsonText("2", "[2,3]"), run({"--count", "2", "--stop", "3", "--seed", "8", "--shard",
                                           "2/3", "--format", "json"})
                                          .out);
}

// Every field of the JSON report, read back with a JSON parser and checked against the text
// report of the same run and against draws and solves made here.
TEST(StatisticsOptions, JsonReportReadBack) {
    const std::vector<std::string> args = {"--count", "500", "--stop", "9", "--seed", "31"};
    auto jsonArgs = args;
    jsonArgs.insert(jsonArgs.end(), {"--format", "json", "--shard", "1/2"});
    // The same shard of the same run as text, for comparison below. The lambda adds the shard to a
    // copy, so `args` stays as it was.
    const std::string textShard = run([&] {
                                      auto a = args;
                                      a.insert(a.end(), {"--shard", "1/2"});
                                      return a;
                                  }())
                                      .out;
    int millis = 0;
    // Each reading is 1234 ms later than the one before, so two consecutive readings give 1.234 s
    // whatever the first one was.
    const ProgramRun r = run(jsonArgs, "", 1, [&] { return millis += 1234; });
    ASSERT_EQ(0, r.status);
    ASSERT_EQ('\n', r.out.back());
    const json report = json::parse(r.out);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(9u, report.size());
    EXPECT_EQ(500u, report.at("solves").get<std::uint64_t>());
    EXPECT_EQ(9, report.at("stop").get<int>());
    EXPECT_EQ(31u, report.at("seed").get<std::uint32_t>());
    EXPECT_EQ((std::vector<int>{1, 2}), report.at("shard").get<std::vector<int>>());
    EXPECT_EQ(1.234, report.at("seconds").get<double>());

    // The histogram, length by length, as the text report counts it.
    const auto histogram = report.at("histogram").get<std::vector<std::uint64_t>>();
    ASSERT_EQ(15u, histogram.size());
    // Builds the fifteen rows in the text report's form, length, tab, count, and looks for them as
    // one block, so a missing or reordered row fails too.
    std::ostringstream rows;
    std::uint64_t solves = 0;
    double sum = 0;
    for (int k = 0; k < 15; ++k) {
        rows << k << '\t' << histogram[k] << '\n';
        solves += histogram[k];
        sum += k * static_cast<double>(histogram[k]);
    }
    // Shard 1/2 of 500 draws holds the odd indices, 250 of them, while "solves" above still says
    // 500.
    EXPECT_EQ(250u, solves);
    EXPECT_NE(std::string::npos, textShard.find(rows.str()));
    // Exact equality is fair here: the sum is made of small whole numbers, which a double holds
    // exactly, so one division rounds once and must give the same value.
    EXPECT_EQ(sum / 250, report.at("average").get<double>());

    // Each entry is the draw at its index, of the length the exhaustive walk gives it, and the
    // first of its length in draw order among this shard's draws.
    std::mt19937 engine(31);
    // All 500 draws are repeated, not just this shard's, because "index" numbers a draw within the
    // whole run. The engine must have the run's seed, 31, and draw in the same order.
    std::vector<vtr::Scramble> draws;
    for (int i = 0; i < 500; ++i) draws.push_back(vtr::detail::drawScramble(engine));
    for (const char* name : {"easiest", "hardest"}) {
        const json& entry = report.at(name);
        EXPECT_EQ(3u, entry.size());
        const auto index = entry.at("index").get<std::uint64_t>();
        const int length = entry.at("length").get<int>();
        ASSERT_LT(index, 500u);
        EXPECT_EQ(1u, index % 2);
        EXPECT_EQ(draws[index], entry.at("scramble").get<vtr::Scramble>());
        // The exhaustive walk is a second way to the length, so an error in the faster search
        // can't confirm itself. The 9 must match --stop in `args`, as the stop can change the
        // length found.
        EXPECT_EQ(length, vtr::oracle::exhaustiveWithStop(draws[index].data(),
                                                          vtr::test::generatedTable(), 9));
        // Steps by 2 from 1 to visit only this shard's earlier draws. None may have the reported
        // length, or the report should have named that one instead.
        for (std::uint64_t i = 1; i < index; i += 2) {
            EXPECT_NE(length, vtr::detail::search::withStop(draws[i].data(),
                                                            vtr::test::generatedTable(), 9));
        }
        std::ostringstream line;
        line << (name[0] == 'e' ? "Easiest" : "Hardest") << " scramble (" << length << " moves):\n";
        for (int dial : draws[index]) line << ' ' << dial;
        // The newline added at the end makes the last dial match in full; without it a final 1
        // would also match the start of 11.
        EXPECT_NE(std::string::npos, textShard.find(line.str() + "\n"));
    }
}

// Writes `out` of each run to a file in `dir` and returns the file names.
std::vector<std::string> shardFiles(const TempDir& dir, const std::vector<std::string>& args,
                                    int shards, const std::string& prefix,
                                    vtr::app::MillisClock clock) {
    // files[i] holds shard i of `shards`, which the merge tests rely on when they pick single
    // shards. The prefix keeps sets with different prefixes apart in one directory.
    std::vector<std::string> files;
    for (int i = 0; i < shards; ++i) {
        auto a = args;
        a.insert(a.end(),
                 {"--shard", std::to_string(i) + "/" + std::to_string(shards), "--format", "json"});
        const ProgramRun r = run(a, "", 1, clock);
        EXPECT_EQ(0, r.status);
        files.push_back((dir.path() / (prefix + std::to_string(i) + ".json")).string());
        vtr::test::writeFile(files.back(), r.out);
    }
    return files;
}

std::vector<std::string> mergeArgs(const std::vector<std::string>& files, const char* format) {
    // --merge comes last because the file names after it are its values.
    std::vector<std::string> args = {"--format", format, "--merge"};
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

TEST(StatisticsOptions, ShardsMergeIntoTheWholeReport) {
    TempDir dir;
    // Each run's solving takes 0.617 s by this clock; two or three shards sum their times.
    auto clock = [] { return [calls = 0]() mutable { return (calls++ % 2) * 617; }; };
    // The second run has only 5 solves, so its shards are uneven: 3 and 2 when halved, and 2, 2
    // and 1 in thirds. Merging must weigh the shards by their solves to get the average right.
    const std::vector<std::vector<std::string>> runs = {
        {"--count", "600", "--stop", "0", "--seed", "3"},
        {"--count", "5", "--stop", "10", "--seed", "4"},
    };
    for (const auto& args : runs) {
        auto whole = [&](const char* format) {
            auto a = args;
            a.insert(a.end(), {"--format", format});
            return run(a, "", 1, clock()).out;
        };
        const std::string wholeText = whole("text");
        // ordered_json keeps the members in the order they were written, so dump() below can be
        // compared byte for byte with the merged output. Plain json would sort them by name.
        const nlohmann::ordered_json wholeJson = nlohmann::ordered_json::parse(whole("json"));
        for (int shards : {2, 3}) {
            const auto files =
                shardFiles(dir, args, shards, shards == 2 ? "half" : "third", clock());
            // Every shard takes 617 ms by the fake clock, so two add up to 1.234 s and three to
            // 1.851 s, against 0.617 s for the whole run.
            const std::string time =
                "Took " + std::string(shards == 2 ? "1.234" : "1.851") + " seconds.\n";
            const ProgramRun text = run(mergeArgs(files, "text"));
            EXPECT_EQ(0, text.status);
            EXPECT_EQ("", text.err);
            // A merge solves from reports and prints no banner or table message, so kBanner is
            // added before comparing. Apart from the time, the text must equal that of the
            // undivided run.
            EXPECT_EQ(std::regex_replace(wholeText, std::regex("Took 0.617 seconds.\n"), time),
                      kBanner + text.out);
            const ProgramRun merged = run(mergeArgs(files, "json"));
            EXPECT_EQ(0, merged.status);
            nlohmann::ordered_json expected = wholeJson;
            // Only the time is replaced, so every other member, the shard [0,1] among them, must
            // come out as the undivided run wrote it.
            expected["seconds"] = shards == 2 ? 1.234 : 1.851;
            EXPECT_EQ(expected.dump() + "\n", merged.out);
        }
    }
}

TEST(StatisticsOptions, MergeRefusesReportsThatDoNotBelongTogether) {
    TempDir dir;
    auto clock = [] { return [] { return 0; }; };
    const std::vector<std::string> base = {"--count", "60", "--stop", "0", "--seed", "3"};
    // `a` is the sound set, three shards of 20 solves each. The sets below each change one thing,
    // the seed, count, stop or number of shards, so that each mismatch is tested alone.
    const auto a = shardFiles(dir, base, 3, "a", clock());
    const auto seed =
        shardFiles(dir, {"--count", "60", "--stop", "0", "--seed", "4"}, 3, "seed", clock());
    const auto count =
        shardFiles(dir, {"--count", "61", "--stop", "0", "--seed", "3"}, 3, "count", clock());
    const auto stop =
        shardFiles(dir, {"--count", "60", "--stop", "9", "--seed", "3"}, 3, "stop", clock());
    const auto two = shardFiles(dir, base, 2, "two", clock());
    // Shard 1/3, which holds draws 1, 4, 7 and so on. The edits below depend on that: index 0, for
    // example, is a valid draw of the run but not of this shard.
    const json good = json::parse(vtr::test::readFile(a[1]));
    auto file = [&](const std::string& name, const std::string& content) {
        const std::string path = (dir.path() / name).string();
        vtr::test::writeFile(path, content);
        return path;
    };
    // Each edit works on a fresh copy of the good report, so a file has just the one defect and
    // its message can't come from another. The members are written sorted by name, which the
    // reader must accept for the "raised" case to get as far as solving.
    auto edited = [&](const std::string& name, auto edit) {
        json document = good;
        edit(document);
        return file(name, document.dump());
    };
    const std::string notJson = file("text.json", "Took 0 seconds.\n");
    const std::string empty = file("empty.json", "");
    const std::string object = file("object.json", "{}");
    const std::string extra = edited("extra.json", [](json& d) { d["note"] = 1; });
    const std::string counts = edited("counts.json", [](json& d) { d["histogram"][9] = 1000; });
    const std::string index = edited("index.json", [](json& d) { d["easiest"]["index"] = 0; });
    const std::string negative = edited("negative.json", [](json& d) { d["solves"] = -60; });
    const std::string length = edited("length.json", [](json& d) { d["hardest"]["length"] = 3; });
    const std::string missingFile = (dir.path() / "absent.json").string();
    // The hardest length raised, its solve moved to the raised bin so that the counts agree: only
    // solving the scramble again finds it out.
    const int hardest = good["hardest"]["length"].get<int>();
    // One solve moves from its bin to the next, so the total stays at 20 and the raised length is
    // still the highest one counted.
    const std::string raised = edited("raised.json", [&](json& d) {
        d["histogram"][hardest] = d["histogram"][hardest].get<int>() - 1;
        d["histogram"][hardest + 1] = d["histogram"][hardest + 1].get<int>() + 1;
        d["hardest"]["length"] = hardest + 1;
    });
    // The true length of that scramble, which the refusal must quote beside the false one. The
    // walk uses stop 0, as the run did.
    const int walked = vtr::oracle::exhaustiveWithStop(
        good["hardest"]["scramble"].get<vtr::Scramble>().data(), vtr::test::generatedTable(), 0);

    const std::string p = "vintaro_stats: ";
    const std::string notReport = ": not a statistics report: ";
    // Mismatches are reported against the first file given, so with stop[0] in front it is a[1]
    // that gets named, though stop[0] is the odd one out. For a missing shard the message also
    // names the first file.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{a[0], seed[1], a[2]},
         p + seed[1] + ": seed 4 differs from seed 3 in " + a[0] + "; not a shard of the same run"},
        {{a[0], a[1], count[2]},
         p + count[2] + ": count 61 differs from count 60 in " + a[0] +
             "; not a shard of the same run"},
        {{stop[0], a[1], a[2]},
         p + a[1] + ": stop 0 differs from stop 9 in " + stop[0] + "; not a shard of the same run"},
        {{a[0], two[1]},
         p + two[1] + ": shard count 2 differs from shard count 3 in " + a[0] +
             "; not a shard of the same run"},
        {{a[0], a[2]}, p + a[0] + ": shard 1/3 of its run is missing"},
        {{a[1], a[2]}, p + a[1] + ": shard 0/3 of its run is missing"},
        {{a[0], a[1], a[1], a[2]}, p + a[1] + ": shard 1/3 is given twice (also " + a[1] + ")"},
        {{a[0], a[1], a[2], a[0]}, p + a[0] + ": shard 0/3 is given twice (also " + a[0] + ")"},
        {{a[0], notJson, a[2]}, p + notJson + notReport + "no JSON document (at byte 1)"},
        {{empty}, p + empty + notReport + "no JSON document (at byte 1)"},
        {{object}, p + object + notReport + "the document has 0 members, not 9"},
        {{extra}, p + extra + notReport + "the document has 10 members, not 9"},
        {{counts}, p + counts + notReport + "\"histogram\" does not count this shard's 20 solves"},
        {{index}, p + index + notReport + "\"easiest.index\" is not a draw of this shard"},
        {{negative},
         p + negative + notReport +
             "\"solves\" is not a whole number from 0 to 9223372036854775807"},
        {{length}, p + length + notReport + "\"hardest\" does not agree with the histogram"},
        {{a[0], raised, a[2]},
         p + raised + ": \"hardest\" records " + std::to_string(hardest + 1) + " moves for draw " +
             std::to_string(good["hardest"]["index"].get<int>()) + ", which the solver solves in " +
             std::to_string(walked) + " (stop 0)"},
        {{a[0], missingFile}, p + missingFile + ": cannot be read"},
        {{dir.path().string()}, p + dir.path().string() + ": cannot be read: a directory"},
    };
    // The check comes before any output, so in either format a refused merge leaves standard
    // output empty.
    for (const auto& [files, message] : cases) {
        for (const char* format : {"text", "json"}) {
            const ProgramRun r = run(mergeArgs(files, format));
            EXPECT_EQ(2, r.status) << message;
            EXPECT_EQ("", r.out) << message;
            EXPECT_EQ(message + "\n", r.err);
        }
    }
    // The same files in any order, and a whole run's own report, merge.
    EXPECT_EQ(0, run(mergeArgs({a[2], a[0], a[1]}, "text")).status);
    const ProgramRun whole =
        run({"--count", "60", "--stop", "0", "--seed", "3", "--format", "json"});
    // An undivided run is shard 0 of 1 and therefore complete by itself, so merging it alone must
    // give back the same bytes.
    const std::string wholeFile = file("whole.json", whole.out);
    EXPECT_EQ(whole.out, run(mergeArgs({wholeFile}, "json")).out);
}

TEST(StatisticsOptions, OptionErrorsAreOneLineAndStatusTwo) {
    const std::string p = "vintaro_stats: ";
    const std::string count = "--count: expected a whole number from 0 to 9223372036854775807";
    const std::string seed = "--seed: expected a whole number from 0 to 4294967295";
    const std::string threads = "--threads: expected a whole number from 1 to 1024";
    const std::string shard = "--shard: expected I/N with 0 <= I < N";
    // Number limits are tried just outside the range: one above 9223372036854775807 for --count,
    // 4294967295 for --seed and 2147483647 for --stop, and 0 and 1025 for --threads. The cases
    // with a.json expect the option conflict, not a complaint about the file.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--count", "-5", "--stop", "0"}, count + ", not \"-5\""},
        {{"--count", "abc", "--stop", "0"}, count + ", not \"abc\""},
        {{"--count", "9223372036854775808", "--stop", "0"},
         count + ", not \"9223372036854775808\""},
        {{"--count", "0x10", "--stop", "0"}, count + ", not \"0x10\""},
        {{"--count", "+5", "--stop", "0"}, count + ", not \"+5\""},
        {{"--count", "", "--stop", "0"}, count + ", not \"\""},
        {{"--count", "5", "--stop", "2147483648"},
         "--stop: expected a whole number within 32 bits, not \"2147483648\""},
        {{"--count", "5", "--stop", "1.5"},
         "--stop: expected a whole number within 32 bits, not \"1.5\""},
        {{"--seed", "4294967296"}, seed + ", not \"4294967296\""},
        {{"--seed", "-1"}, seed + ", not \"-1\""},
        {{"--threads", "0"}, threads + ", not \"0\""},
        {{"--threads", "1025"}, threads + ", not \"1025\""},
        {{"--count", "5", "--stop", "0", "--shard", "2/2"}, shard + ", not \"2/2\""},
        {{"--count", "5", "--stop", "0", "--shard", "0/0"}, shard + ", not \"0/0\""},
        {{"--count", "5", "--stop", "0", "--shard", "1"}, shard + ", not \"1\""},
        {{"--count", "5", "--stop", "0", "--shard", "-1/2"}, shard + ", not \"-1/2\""},
        {{"--count", "5", "--stop", "0", "--format", "xml"}, "--format: xml not in {text,json}"},
        {{"--count", "5"}, "--count requires --stop"},
        {{"--stop", "5"}, "--stop requires --count"},
        {{"--shard", "0/2"}, "--shard requires --count"},
        {{"--format", "json"}, "--format requires --count and --stop, or --merge"},
        {{"--merge"}, "--merge: 1 required FILE... missing"},
        {{"--merge", "a.json", "--seed", "3"}, "--seed excludes --merge"},
        {{"--merge", "a.json", "--table", "t"}, "--table excludes --merge"},
        {{"--count", "5", "--stop", "0", "--count", "6"},
         "--count: At Most 1 required but received 2"},
        {{"--unknown"}, "The following argument was not expected: --unknown"},
        {{"5"}, "The following argument was not expected: 5"},
    };
    for (const auto& [args, message] : cases) {
        // The input would answer the questions if a run went on to ask them. Empty output then
        // shows that it stopped before the banner.
        const ProgramRun r = run(args, "9 0\n");
        EXPECT_EQ(p + message + "\n", r.err);
        EXPECT_EQ("", r.out) << message;
        EXPECT_EQ(2, r.status) << message;
    }
}

TEST(ProgressBar, ShowsShareRateAndTimeLeftThenClearsItsLine) {
    std::ostringstream out;
    double now = 100;
    vtr::app::stats::ProgressBar bar(out, 1000, [&] { return now; });
    now = 100.1;
    bar.update(10);  // within the first quarter second: nothing drawn
    EXPECT_EQ("", out.str());
    now = 102;
    // 250 of 1000 in 2 s is 125 a second, leaving 750 / 125 = 6 s. A quarter of the 30 cells is
    // 7.5, and only the 7 full ones are drawn.
    bar.update(250);
    now = 102.2;
    bar.update(300);  // too soon after the last
    now = 110;
    bar.update(1000);
    bar.finish();
    // Two lines are drawn, the updates at 100.1 and 102.2 having come too soon. finish() then
    // writes 79 spaces between two carriage returns, which blanks the line and leaves the cursor
    // at its start.
    EXPECT_EQ(
        "\r[#######                       ]  25.0%  125 solves/s  ETA 0:00:06"
        "\r[##############################] 100.0%  100 solves/s  ETA 0:00:00\r" +
            std::string(79, ' ') + "\r",
        out.str());
}

TEST(ProgressBar, NoEstimateAtFirstThenTheRateOfTheLastHalfMinute) {
    std::ostringstream out;
    double now = 0;
    vtr::app::stats::ProgressBar bar(out, 10000, [&] { return now; });
    // The first row has no rate yet, though 30 solves are done. At 10 s, 9000 left at 100 a second
    // is 90 s. At 40 s, 300 solves in the last 30 s make 10 a second, so 8700 left take 870 s, or
    // 14:30; an average from the start would give 32.5 a second.
    const struct {
        double now;
        std::uint64_t done;
        const char* line;
    } rows[] = {
        {0.3, 30, "\r[                              ]   0.3%  - solves/s  ETA -:--:--"},
        {10, 1000, "\r[###                           ]  10.0%  100 solves/s  ETA 0:01:30"},
        // 100 a second for 10 s, then 10: the window [10, 40] sees only the slow part.
        {40, 1300, "\r[###                           ]  13.0%  10 solves/s  ETA 0:14:30"},
        {70, 1600, "\r[####                          ]  16.0%  10 solves/s  ETA 0:14:00"},
    };
    for (const auto& row : rows) {
        // Emptied before each update, so a row is compared with its own line alone and not with
        // all that came before.
        out.str("");
        now = row.now;
        bar.update(row.done);
        EXPECT_EQ(row.line, out.str()) << row.now;
    }
}

}  // namespace
