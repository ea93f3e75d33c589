/*
 * Writes a statistics report as JSON, reads it back strictly, and merges the files of several
 * shards. Reading goes field by field through small helpers that check type and range and throw
 * through wrong(), after which the library checks that the fields agree. Those errors name just
 * "the document"; mergeReportFiles() catches them and throws them again with the file's name and
 * position. Every file has to be read and accepted before the merge begins.
 */
#include "apps/vintaro_stats/report_json.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vtr::app::stats {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The counts are unsigned in memory but held to the signed 64-bit range, the same limit that
// --count has.
constexpr std::uint64_t kMaxCount = INT64_MAX;
// A time beyond this many seconds (some 30,000 years) is no run's.
constexpr double kMaxSeconds = 1e12;

// An entry without an index belongs to no draw; null keeps the member present, so that the reader
// can insist on exactly three members.
ordered_json entryJson(const vtr::TallyEntry& entry) {
    ordered_json out;
    out["index"] = entry.index ? ordered_json(*entry.index) : ordered_json(nullptr);
    out["length"] = entry.length;
    out["scramble"] = entry.scramble;
    return out;
}

// Position 0 and "the document" are placeholders for a caller that knows no file; e.reason() lets
// a caller take the reason alone and name the file itself.
[[noreturn]] void wrong(const std::string& what) {
    throw vtr::ReportError(0, "the document", "not a statistics report: " + what);
}

// The member `name` of the object `object`, which must have exactly `size` members.
const json& member(const json& object, const char* name) {
    // Callers run expectMembers() first, so `object` is known to be an object here. The returned
    // reference points into the document and lives as long as it does.
    const auto found = object.find(name);
    if (found == object.end()) wrong(std::string("no \"") + name + "\"");
    return *found;
}

// The exact size, together with a member() lookup for each expected name, also rules out unknown
// members: with 9 members and 9 names found, nothing is left over.
void expectMembers(const json& object, std::size_t size, const char* what) {
    if (!object.is_object()) wrong(std::string(what) + " is not an object");
    if (object.size() != size) {
        wrong(std::string(what) + " has " + std::to_string(object.size()) + " members, not " +
              std::to_string(size));
    }
}

// The parser stores only non-negative integers as unsigned, so -1, 3.0 and integers too large for
// 64 bits, which become floating point, are all refused. The type is tested first, before get()
// reads the value.
std::uint64_t wholeNumber(const json& value, const std::string& name, std::uint64_t max) {
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max) {
        wrong("\"" + name + "\" is not a whole number from 0 to " + std::to_string(max));
    }
    return value.get<std::uint64_t>();
}

int intNumber(const json& value, const std::string& name) {
    // A parsed number that is not negative is unsigned and needs just the upper bound; a negative
    // one needs just the lower. The unsigned test comes first because is_number_integer() is true
    // for both kinds. So 2147483648 is refused and -2147483648 accepted.
    const bool fits = value.is_number_unsigned()  ? value.get<std::uint64_t>() <= INT_MAX
                      : value.is_number_integer() ? value.get<std::int64_t>() >= INT_MIN
                                                  : false;
    if (!fits) wrong("\"" + name + "\" is not an int");
    return static_cast<int>(value.get<std::int64_t>());
}

// The draw that became the easiest or the hardest, or the initial entry (index null).
vtr::TallyEntry readEntry(const json& value, const char* name) {
    expectMembers(value, 3, name);
    vtr::TallyEntry entry;
    const std::string prefix = std::string(name) + ".";
    entry.length = static_cast<int>(wholeNumber(member(value, "length"), prefix + "length", 14));
    const json& scramble = member(value, "scramble");
    if (!scramble.is_array() || scramble.size() != kDialCount) {
        wrong("\"" + prefix + "scramble\" is not 14 dials");
    }
    // The size was checked above, so each scramble[d] exists; a dial is a number from 0 to 11.
    for (int d = 0; d < kDialCount; ++d) {
        entry.scramble[d] = static_cast<int>(wholeNumber(scramble[d], prefix + "scramble", 11));
    }
    const json& index = member(value, "index");
    if (!index.is_null()) entry.index = wholeNumber(index, prefix + "index", kMaxCount);
    return entry;
}

std::int64_t readMillis(const json& value) {
    // Written as !(x >= 0) so that a NaN, which fails every comparison, is refused along with
    // negative times.
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kMaxSeconds) {
        wrong("\"seconds\" is not a time");
    }
    // Undoes the division by 1000 in reportJson(). Rounding matters: 1.234 times 1000 may come out
    // just under 1234, and truncation would lose a millisecond. At the upper limit the result is
    // 1e15, well within 64 bits.
    return std::llround(value.get<double>() * 1000);
}

}  // namespace

ordered_json reportJson(const vtr::StatisticsReport& report) {
    ordered_json out;
    out["solves"] = report.solves;
    out["stop"] = report.stopAt;
    out["seed"] = report.seed;
    out["shard"] = ordered_json::array({report.shardIndex, report.shardCount});
    out["seconds"] = static_cast<double>(report.millis) / 1000;
    out["histogram"] = report.tally.histogram;
    const std::uint64_t solved = report.tally.solves();
    // Without solves there is no average, and JSON has no NaN to write for 0/0, so the member is
    // null.
    out["average"] = solved == 0
                         ? ordered_json(nullptr)
                         : ordered_json(averageLength(report.tally, static_cast<double>(solved)));
    out["easiest"] = entryJson(report.tally.easiest);
    out["hardest"] = entryJson(report.tally.hardest);
    return out;
}

vtr::StatisticsReport reportFromJson(const json& document) {
    expectMembers(document, 9, "the document");
    vtr::StatisticsReport report;
    report.solves = wholeNumber(member(document, "solves"), "solves", kMaxCount);
    report.stopAt = intNumber(member(document, "stop"), "stop");
    report.seed =
        static_cast<std::uint32_t>(wholeNumber(member(document, "seed"), "seed", UINT32_MAX));
    const json& shard = member(document, "shard");
    if (!shard.is_array() || shard.size() != 2) wrong("\"shard\" is not [I, N]");
    report.shardCount = wholeNumber(shard[1], "shard", UINT64_MAX);
    report.shardIndex = wholeNumber(shard[0], "shard", UINT64_MAX);
    // This also refuses a shard count of 0, as no index is below it.
    if (report.shardIndex >= report.shardCount) wrong("\"shard\" is not [I, N] with I < N");
    report.millis = readMillis(member(document, "seconds"));

    const json& histogram = member(document, "histogram");
    if (!histogram.is_array() || histogram.size() != vtr::kLengthCount) {
        wrong("\"histogram\" is not 15 counts");
    }
    bool solved = false;
    for (int k = 0; k < vtr::kLengthCount; ++k) {
        report.tally.histogram[k] = wholeNumber(histogram[k], "histogram", kMaxCount);
        solved = solved || report.tally.histogram[k] > 0;
    }
    const json& average = member(document, "average");
    // Only the kind is checked, a number after at least one solve and null otherwise. The value is
    // not kept, because reportJson() works it out anew from the histogram.
    if (solved ? !average.is_number() : !average.is_null()) {
        wrong("\"average\" is not the average of the histogram");
    }
    report.tally.easiest = readEntry(member(document, "easiest"), "easiest");
    report.tally.hardest = readEntry(member(document, "hardest"), "hardest");
    // Whether the fields agree with each other: the library's own check of a report.
    try {
        vtr::checkReport(report);
    } catch (const vtr::ReportError& e) {
        // Thrown again through wrong() so that a disagreement between fields reads like the other
        // errors of this reader.
        wrong(e.reason());
    }
    return report;
}

vtr::StatisticsReport mergeReportFiles(const std::vector<std::string>& files,
                                       const vtr::Solver& solver) {
    std::vector<vtr::StatisticsReport> reports;
    reports.reserve(files.size());
    for (std::size_t p = 0; p < files.size(); ++p) {
        const std::string& file = files[p];
        // `p` and `file` are those of the current round, so the error names the file at fault.
        auto refuse = [&](const std::string& reason) { throw vtr::ReportError(p, file, reason); };
        std::error_code ignored;
        // Opening a directory can succeed on some platforms and fail only on reading, so it is
        // tested first. The error code keeps this call from throwing; if the test itself fails,
        // the open below decides.
        if (std::filesystem::is_directory(file, ignored)) refuse("cannot be read: a directory");
        std::ifstream in(file, std::ios::binary);
        if (!in) refuse("cannot be read");
        std::ostringstream text;
        // An empty file leaves `text` empty, and the parser then refuses it as no JSON document.
        text << in.rdbuf();
        if (in.bad()) refuse("cannot be read");
        try {
            json document;
            try {
                document = json::parse(text.str());
            } catch (const json::parse_error& e) {
                // Thrown inside the inner handler, this reaches the outer catch, which puts the
                // file's name in place of "the document".
                wrong("no JSON document (at byte " + std::to_string(e.byte) + ")");
            }
            reports.push_back(reportFromJson(document));
        } catch (const vtr::ReportError& e) {
            refuse(e.reason());
        }
    }
    // The file names go along with the reports in the same order, one for each.
    return vtr::mergeReports(reports, solver, files);
}

}  // namespace vtr::app::stats
