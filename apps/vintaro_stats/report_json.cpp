#include "apps/vintaro_stats/report_json.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vtr::app::stats {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr std::uint64_t kMaxCount = INT64_MAX;
// A time beyond this many seconds (some 30,000 years) is no run's.
constexpr double kMaxSeconds = 1e12;

ordered_json entryJson(const Entry& entry) {
    ordered_json out;
    out["index"] = entry.index ? ordered_json(*entry.index) : ordered_json(nullptr);
    out["length"] = entry.length;
    out["scramble"] = entry.scramble;
    return out;
}

[[noreturn]] void wrong(const std::string& what) {
    throw ReportError("not a statistics report: " + what);
}

// The member `name` of the object `object`, which must have exactly `size` members.
const json& member(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) wrong(std::string("no \"") + name + "\"");
    return *found;
}

void expectMembers(const json& object, std::size_t size, const char* what) {
    if (!object.is_object()) wrong(std::string(what) + " is not an object");
    if (object.size() != size) {
        wrong(std::string(what) + " has " + std::to_string(object.size()) + " members, not " +
              std::to_string(size));
    }
}

std::uint64_t wholeNumber(const json& value, const std::string& name, std::uint64_t max) {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max) {
        wrong("\"" + name + "\" is not a whole number from 0 to " + std::to_string(max));
    }
    return value.get<std::uint64_t>();
}

int intNumber(const json& value, const std::string& name) {
    const bool fits = value.is_number_unsigned()  ? value.get<std::uint64_t>() <= INT_MAX
                      : value.is_number_integer() ? value.get<std::int64_t>() >= INT_MIN
                                                  : false;
    if (!fits) wrong("\"" + name + "\" is not an int");
    return static_cast<int>(value.get<std::int64_t>());
}

// The draw that became the easiest or the hardest, or the initial entry. `bound` is the
// initial entry's length.
Entry readEntry(const json& value, const char* name, int bound, const RunReport& report) {
    expectMembers(value, 3, name);
    Entry entry;
    const std::string prefix = std::string(name) + ".";
    entry.length = static_cast<int>(wholeNumber(member(value, "length"), prefix + "length", 14));
    const json& scramble = member(value, "scramble");
    if (!scramble.is_array() || scramble.size() != kDialCount) {
        wrong("\"" + prefix + "scramble\" is not 14 dials");
    }
    for (int d = 0; d < kDialCount; ++d) {
        entry.scramble[d] = static_cast<int>(wholeNumber(scramble[d], prefix + "scramble", 11));
    }
    const json& index = member(value, "index");
    if (index.is_null()) {
        if (entry.length != bound || entry.scramble != Scramble{}) {
            wrong("\"" + std::string(name) + "\" has no index but is not the initial entry");
        }
    } else {
        entry.index = wholeNumber(index, prefix + "index", kMaxCount);
        if (*entry.index >= report.solves ||
            *entry.index % report.shardCount != report.shardIndex) {
            wrong("\"" + prefix + "index\" is not a draw of this shard");
        }
    }
    return entry;
}

// The entries a tally of `histogram` must end with: the first draw of the least (or greatest)
// length replaces the initial entry when its length differs from the initial one.
void checkEntriesAgree(const Tally& tally) {
    int least = -1;
    int greatest = -1;
    for (int k = 0; k < kLengthCount; ++k) {
        if (tally.histogram[k] == 0) continue;
        if (least < 0) least = k;
        greatest = k;
    }
    const bool easiestSet = least >= 0 && least < kLengthCount - 1;
    const bool hardestSet = greatest > 0;
    if (easiestSet != tally.easiest.index.has_value() ||
        (easiestSet && tally.easiest.length != least)) {
        wrong("\"easiest\" does not agree with the histogram");
    }
    if (hardestSet != tally.hardest.index.has_value() ||
        (hardestSet && tally.hardest.length != greatest)) {
        wrong("\"hardest\" does not agree with the histogram");
    }
}

std::int64_t readMillis(const json& value) {
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kMaxSeconds) {
        wrong("\"seconds\" is not a time");
    }
    return std::llround(value.get<double>() * 1000);
}

std::string shardText(const RunReport& report) {
    return std::to_string(report.shardIndex) + "/" + std::to_string(report.shardCount);
}

// The first draw of the least (or greatest) length over the shards: the entry the whole run's
// draw-order loop would have ended with.
void foldEntry(Entry& into, const Entry& shard, bool wantShorter) {
    if (!shard.index) return;
    const bool better = wantShorter ? shard.length < into.length : shard.length > into.length;
    if (better || !into.index || (shard.length == into.length && *shard.index < *into.index)) {
        into = shard;
    }
}

}  // namespace

ordered_json reportJson(const RunReport& report) {
    ordered_json out;
    out["solves"] = report.solves;
    out["stop"] = report.stopAt;
    out["seed"] = report.seed;
    out["shard"] = ordered_json::array({report.shardIndex, report.shardCount});
    out["seconds"] = static_cast<double>(report.millis) / 1000;
    out["histogram"] = report.tally.histogram;
    const std::uint64_t solved = report.tally.solves();
    out["average"] = solved == 0
                         ? ordered_json(nullptr)
                         : ordered_json(averageLength(report.tally, static_cast<double>(solved)));
    out["easiest"] = entryJson(report.tally.easiest);
    out["hardest"] = entryJson(report.tally.hardest);
    return out;
}

RunReport reportFromJson(const json& document) {
    expectMembers(document, 9, "the document");
    RunReport report;
    report.solves = wholeNumber(member(document, "solves"), "solves", kMaxCount);
    report.stopAt = intNumber(member(document, "stop"), "stop");
    report.seed =
        static_cast<std::uint32_t>(wholeNumber(member(document, "seed"), "seed", UINT32_MAX));
    const json& shard = member(document, "shard");
    if (!shard.is_array() || shard.size() != 2) wrong("\"shard\" is not [I, N]");
    report.shardCount = wholeNumber(shard[1], "shard", UINT64_MAX);
    report.shardIndex = wholeNumber(shard[0], "shard", UINT64_MAX);
    if (report.shardIndex >= report.shardCount) wrong("\"shard\" is not [I, N] with I < N");
    report.millis = readMillis(member(document, "seconds"));

    const json& histogram = member(document, "histogram");
    if (!histogram.is_array() || histogram.size() != kLengthCount) {
        wrong("\"histogram\" is not 15 counts");
    }
    std::uint64_t sum = 0;
    for (int k = 0; k < kLengthCount; ++k) {
        report.tally.histogram[k] = wholeNumber(histogram[k], "histogram", kMaxCount);
        sum += report.tally.histogram[k];
        if (sum > kMaxCount) wrong("\"histogram\" counts more solves than the run has");
    }
    if (sum != shardSolves(report.solves, report.shardIndex, report.shardCount)) {
        wrong("\"histogram\" does not count this shard's " +
              std::to_string(shardSolves(report.solves, report.shardIndex, report.shardCount)) +
              " solves");
    }
    const json& average = member(document, "average");
    if (sum == 0 ? !average.is_null() : !average.is_number()) {
        wrong("\"average\" is not the average of the histogram");
    }
    report.tally.easiest =
        readEntry(member(document, "easiest"), "easiest", kLengthCount - 1, report);
    report.tally.hardest = readEntry(member(document, "hardest"), "hardest", 0, report);
    checkEntriesAgree(report.tally);
    return report;
}

RunReport mergeReportFiles(const std::vector<std::string>& files) {
    RunReport whole;
    std::map<std::uint64_t, std::string> seen;  // shard index -> its file
    std::string first;
    for (const std::string& file : files) {
        RunReport shard;
        try {
            std::error_code ignored;
            if (std::filesystem::is_directory(file, ignored)) {
                throw ReportError("cannot be read: a directory");
            }
            std::ifstream in(file, std::ios::binary);
            if (!in) throw ReportError("cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            if (in.bad()) throw ReportError("cannot be read");
            json document;
            try {
                document = json::parse(text.str());
            } catch (const json::parse_error& e) {
                wrong("no JSON document (at byte " + std::to_string(e.byte) + ")");
            }
            shard = reportFromJson(document);
        } catch (const ReportError& e) {
            throw ReportError(file + ": " + e.what());
        }
        if (first.empty()) {
            first = file;
            whole.solves = shard.solves;
            whole.stopAt = shard.stopAt;
            whole.seed = shard.seed;
            whole.shardCount = shard.shardCount;
        }
        auto differs = [&](const char* what, const auto& mine, const auto& theirs) {
            if (mine == theirs) return;
            std::ostringstream message;
            message << file << ": " << what << ' ' << mine << " differs from " << what << ' '
                    << theirs << " in " << first << "; not a shard of the same run";
            throw ReportError(message.str());
        };
        differs("seed", shard.seed, whole.seed);
        differs("count", shard.solves, whole.solves);
        differs("stop", shard.stopAt, whole.stopAt);
        differs("shard count", shard.shardCount, whole.shardCount);
        if (const auto [at, fresh] = seen.emplace(shard.shardIndex, file); !fresh) {
            throw ReportError(file + ": shard " + shardText(shard) + " is given twice (also " +
                              at->second + ")");
        }
        for (int k = 0; k < kLengthCount; ++k) whole.tally.histogram[k] += shard.tally.histogram[k];
        foldEntry(whole.tally.easiest, shard.tally.easiest, true);
        foldEntry(whole.tally.hardest, shard.tally.hardest, false);
        whole.millis += shard.millis;
    }
    if (seen.size() != whole.shardCount) {
        std::uint64_t missing = 0;
        for (const auto& entry : seen) {
            if (entry.first != missing) break;
            ++missing;
        }
        throw ReportError(first + ": shard " + std::to_string(missing) + "/" +
                          std::to_string(whole.shardCount) + " of its run is missing");
    }
    whole.shardCount = 1;
    return whole;
}

}  // namespace vtr::app::stats
