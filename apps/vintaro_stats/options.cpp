/*
 * Turns the command line into one of three runs. Parsing fills a Choices with text, and the checks
 * attached to the options try the converters before any run starts, so the later conversions
 * dereference their results without testing them. runWithOptions() then picks the merge of shard
 * reports, the counted run that asks nothing, or the run that asks its two questions. The counted
 * run sends its text through a stream that JSON output silences, and ends in a writeReport() or a
 * reportJson() call.
 */
#include "apps/vintaro_stats/options.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/common/options.h"
#include "apps/common/status.h"
#include "apps/vintaro_stats/progress.h"
#include "apps/vintaro_stats/stats_run.h"
#include "src/table.h"
#ifdef VINTARO_WITH_JSON
#include "apps/vintaro_stats/report_json.h"
#endif

namespace vtr::app::stats {

namespace {

constexpr const char* kProgram = "vintaro_stats";

// One part of a run split into `count` parts. The defaults, part 0 of 1, are the whole run.
struct Shard {
    std::uint64_t index = 0;
    std::uint64_t count = 1;
};

// Splits at the first slash and wants index < count, so "2/8" gives {2, 8} while "8/8" is refused.
// A count of 0 is refused by the same test, since no index lies below it.
std::optional<Shard> shardOf(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto index = decimal<std::uint64_t>(text.substr(0, slash));
    const auto count = decimal<std::uint64_t>(text.substr(slash + 1));
    if (!index || !count || *index >= *count) return std::nullopt;
    return Shard{*index, *count};
}

// Read as a signed number so that the largest count is 9223372036854775807, the limit that the
// message of --count names and that report_json.cpp accepts when it reads a report back.
std::optional<std::uint64_t> countOf(std::string_view text) {
    const auto value = decimal<std::int64_t>(text);
    if (!value || *value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

// The options as typed. In the numeric fields and `shard` an empty string means the option was not
// given, which the runs test before converting; `count` and `stop` are converted untested, as a
// counted run has both.
struct Choices {
    std::string count;
    std::string stop;
    std::string seed;
    std::string threads;
    std::string shard;
    std::string format = "text";
    std::vector<std::string> merge;
    std::filesystem::path table = vtr::detail::kTableFileName;
    std::filesystem::path lengthsTable;
};

vtr::app::LengthsRequest lengthsRequest(const Choices& choices, const Environment& environment) {
    return {choices.lengthsTable, kProgram, environment.progressBar};
}

int usageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n';
    return vtr::app::kExitUsage;
}

// --count and --stop: no questions; the report alone, in text or JSON.
int runCounted(const Choices& choices, std::ostream& out, std::ostream& err,
               const Environment& environment) {
    const bool json = choices.format == "json";
    // A stream without a buffer is in a failed state from the start, so the banner and the table
    // messages written to it vanish.
    std::ostream discard(nullptr);
    // JSON goes alone to standard output, so that it can be read as it is.
    std::ostream& text = json ? discard : out;
    vtr::StatisticsPlan plan;
    plan.count = *countOf(choices.count);
    plan.stopAt = *decimal<int>(choices.stop);
    // 0 stands for the default that the help of --threads promises for a counted run, all cores;
    // the run that asks questions defaults to 1 instead.
    plan.threads = choices.threads.empty() ? 0 : *threadCount(choices.threads);
    if (!choices.shard.empty()) {
        const Shard shard = *shardOf(choices.shard);
        plan.shardIndex = shard.index;
        plan.shardCount = shard.count;
    }
    const std::uint32_t seed =
        choices.seed.empty() ? environment.clockSeed : *decimal<std::uint32_t>(choices.seed);

    // A stop above 0 asks the search for lengths within it, which the lengths table does not
    // hold: the table is left alone, neither built nor checked.
    vtr::app::LengthsRequest lengths = lengthsRequest(choices, environment);
    if (plan.stopAt > 0 && !lengths.file.empty()) {
        notUsedWithStop(err, lengths, "--stop ", plan.stopAt);
        lengths.file.clear();
    }
    const std::optional<Solver> solver = startRun(text, err, {choices.table, kProgram}, lengths);
    if (!solver) return kExitTableFile;
    ScrambleDraws draws(seed);
    std::optional<ProgressBar> bar;
    if (environment.progressBar) {
        // The bar's total is this shard's own number of solves, not the whole run's, so that the
        // share done ends at 100%.
        bar.emplace(err, shardSolves(plan.count, plan.shardIndex, plan.shardCount),
                    ProgressBar::steadySeconds);
    }
    std::uint64_t solved = 0;
    const std::int64_t t0 = environment.clock();
    // The draw's index is ignored because a shard's indexes have gaps: shard 1/4 solves draws 1,
    // 5, 9, while the bar needs 1, 2, 3.
    const vtr::Tally tally = vtr::solveDraws(draws, *solver, plan, [&](std::uint64_t) {
        ++solved;
        if (bar) bar->update(solved);
    });
    // Read before the bar is cleared, so that the time covers the solving and not the terminal
    // output after it.
    const std::int64_t t1 = environment.clock();
    // The bar's line must be blanked before the report, which may go to the same terminal.
    if (bar) bar->finish();

    if (!json) {
        // The divisor is the number of solves really tallied. When it is 0, as with --count 0,
        // writeReport() prints a fixed text instead of dividing.
        writeReport(out, t1 - t0, tally, static_cast<double>(tally.solves()));
        return vtr::app::kExitOk;
    }
#ifdef VINTARO_WITH_JSON
    // The first field is the count of the whole run, even for a shard; the shard's own number of
    // solves is the sum of its histogram.
    const vtr::StatisticsReport report{plan.count,      plan.stopAt, seed, plan.shardIndex,
                                       plan.shardCount, t1 - t0,     tally};
    out << reportJson(report).dump() << '\n';
#endif
    return vtr::app::kExitOk;
}

#ifdef VINTARO_WITH_JSON
// --merge: the shards' reports become the whole run's.
int runMerge(const Choices& choices, std::ostream& out, std::ostream& err) {
    vtr::StatisticsReport whole;
    try {
        // The shards' easiest and hardest scrambles are solved again with a table made in
        // memory: no file is touched.
        whole = mergeReportFiles(choices.merge, vtr::Solver());
    } catch (const vtr::ReportError& e) {
        return usageError(err, e.what());
    }
    // The merged files are JSON either way; --format chooses just the output, which is text unless
    // json is asked for.
    if (choices.format == "json") {
        out << reportJson(whole).dump() << '\n';
    } else {
        writeReport(out, whole.millis, whole.tally, static_cast<double>(whole.tally.solves()));
    }
    return vtr::app::kExitOk;
}
#endif

}  // namespace

int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, const Environment& environment) {
    CLI::App app(
        "Solves random scrambles of the 14-dial puzzle and reports the distribution of "
        "their solution lengths. Without --count and --stop it asks how many solves and where "
        "to stop, as it does when started without arguments.",
        kProgram);
    Choices choices;
    vtr::app::addCommonOptions(app, choices.table);
    // The options are bound to the fields of `choices` by reference, so `choices` has to outlive
    // the parsing. The check only tries the conversion; the field keeps the text.
    auto* count =
        app.add_option("--count", choices.count, "Solve N random scrambles, asking nothing")
            ->type_name("N")
            ->check(accepts(countOf, "a whole number from 0 to 9223372036854775807"));
    // Negative values pass this check. Like 0 they ask for optimal solves, since only a stop above
    // 0 sets the lengths table aside.
    auto* stop = app.add_option("--stop", choices.stop,
                                "Stop each search at a solution of at most K moves (0: optimal)")
                     ->type_name("K")
                     ->check(accepts(decimal<int>, "a whole number within 32 bits"));
    auto* seed =
        app.add_option("--seed", choices.seed,
                       "Seed the random draws with S instead of the calendar time")
            ->type_name("S")
            ->check(accepts(decimal<std::uint32_t>, "a whole number from 0 to 4294967295"));
    auto* threads = vtr::app::addThreadsOption(
        app, choices.threads, "Solve on N threads (default: all cores with --count, else 1)");
    auto* shard = app.add_option("--shard", choices.shard,
                                 "Solve only the draws i with i mod N = I (0 <= I < N)")
                      ->type_name("I/N")
                      ->check(accepts(shardOf, "I/N with 0 <= I < N"));
    auto* format = app.add_option("--format", choices.format, "Report as text or json")
                       ->type_name("FORMAT")
                       ->check(CLI::IsMember({"text", "json"}));
    auto* lengths =
        app.add_option("--lengths-table", choices.lengthsTable,
                       "Optimal lengths (stop 0) from this lengths table file, many times faster; "
                       "built and written when missing (2.6 GB, about a minute)")
            ->type_name("PATH")
            ->check(vtr::app::refuseEmptyPath);
    auto* merge = app.add_option("--merge", choices.merge,
                                 "Merge the JSON reports of a run's shards into the whole report")
                      ->type_name("FILE...");
    // Each of --count and --stop needs the other, so neither can be given alone, and --shard needs
    // both through --count. --seed, --threads and --lengths-table stay free, because the run that
    // asks questions uses them too.
    count->needs(stop);
    stop->needs(count);
    shard->needs(count);
    // A merge takes its seed, stop and counts from the reports, so options that describe a solving
    // run are refused beside it. --format is left out on purpose, as it applies to both. --table
    // was added by addCommonOptions(), hence the lookup by name.
    merge->excludes(count, stop, seed, threads, shard, app.get_option("--table"), lengths);
    if (const auto status = vtr::app::parseArguments(app, argc, argv, out, err)) {
        return *status;
    }
    // CLI::Option::count() is how often the option was given, not its value: --count 0 is still a
    // counted run.
    const bool counted = count->count() > 0;
    const bool merging = merge->count() > 0;
    // Tests whether the option was given, since the field holds "text" even without it. needs()
    // demands every option it names and cannot say "one or the other", so the rule is checked by
    // hand.
    if (format->count() > 0 && !counted && !merging) {
        return usageError(err, "--format requires --count and --stop, or --merge");
    }
#ifndef VINTARO_WITH_JSON
    // Without the JSON code neither a merge nor a JSON report can be made. Refusing here, before
    // any solving, keeps runCounted() from finishing a long run with nothing to print.
    if (choices.format == "json" || merging) {
        return usageError(err, std::string(merging ? "--merge" : "--format json") +
                                   ": this build has no JSON (it was built without nlohmann-json)");
    }
#else
    if (merging) return runMerge(choices, out, err);
#endif
    if (counted) {
        return endingOnLengthsTableFailure(
            kProgram, out, err, [&] { return runCounted(choices, out, err, environment); });
    }
    const std::uint32_t seedValue =
        choices.seed.empty() ? environment.clockSeed : *decimal<std::uint32_t>(choices.seed);
    // One thread by default: askSolveAndReport() then solves in blocks of 1, so that each progress
    // mark follows its solve at once.
    const unsigned threadsAsked = choices.threads.empty() ? 1 : *threadCount(choices.threads);
    // The lengths table is passed on even though the stop is not known yet; runStatistics()
    // decides whether to use it once the questions are answered.
    return endingOnLengthsTableFailure(kProgram, out, err, [&] {
        return runStatistics(in, out, err, seedValue, environment.clock, {choices.table, kProgram},
                             threadsAsked, lengthsRequest(choices, environment));
    });
}

}  // namespace vtr::app::stats
