// Statistics runs for the Python module: one shard of a run solved by the library's loop, and the
// library's merge of a run's shards, each report a dict with the fields, in the order, of the
// statistics program's JSON report. The Dask statistics (vintaro.distributed) run the one and
// gather into the other.
#include "statistics_bindings.h"

#include <pybind11/stl.h>
#include <vintaro/statistics.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "signal_check.h"

namespace py = pybind11;

namespace vtr::python {

namespace {

// Counts are std::uint64_t in the library but are read through long long here, so the upper half
// of the unsigned range is refused and the later casts to std::uint64_t keep the value.
constexpr long long kMaxCount = LLONG_MAX;

// An integer in lo..hi as boundedOf reads it, but no boolean: a report's numbers are numbers, as
// in its JSON.
long long wholeOf(py::handle value, const std::string& what, long long lo, long long hi) {
    // Python's bool is a subclass of int, so without this check True would be read as 1.
    if (isBoolean(value))
        throw py::type_error(what + " must be an integer, not " + typeName(value));
    return boundedOf(value, what, lo, hi);
}

// The solver of every shard and merge in this process: its table made in memory once.
const vtr::Solver& processSolver() {
    // C++ constructs a local static once, on first use, even when several threads arrive together.
    // Both callers have released the GIL by then, so a thread that waits for the construction does
    // not hold up Python.
    static const vtr::Solver solver;
    return solver;
}

py::dict entryDict(const vtr::TallyEntry& entry) {
    py::dict out;
    // An entry without an index becomes None, which entryOf reads back as no index. Both branches
    // are wrapped in py::object because the conditional needs one common type.
    out["index"] = entry.index ? py::object(py::int_(*entry.index)) : py::object(py::none());
    out["length"] = entry.length;
    out["scramble"] = std::vector<int>(entry.scramble.begin(), entry.scramble.end());
    return out;
}

// A Python dict keeps insertion order, so the order of these statements is the order of the
// report's fields. All fields but "average" are read back by reportOf; the average is computed
// afresh from the tally.
py::dict reportDict(const vtr::StatisticsReport& report) {
    py::dict out;
    out["solves"] = report.solves;
    out["stop"] = report.stopAt;
    out["seed"] = report.seed;
    out["shard"] = std::vector<std::uint64_t>{report.shardIndex, report.shardCount};
    out["seconds"] = static_cast<double>(report.millis) / 1000;
    out["histogram"] =
        std::vector<std::uint64_t>(report.tally.histogram.begin(), report.tally.histogram.end());
    // The divisor is the number of scrambles in the tally, not report.solves, which counts the
    // whole run. With a count of 2 and 4 shards, shards 2 and 3 solve nothing, and their average
    // is None instead of a division by zero.
    const std::uint64_t solved = report.tally.solves();
    out["average"] =
        solved == 0
            ? py::object(py::none())
            : py::object(py::float_(vtr::averageLength(report.tally, static_cast<double>(solved))));
    out["easiest"] = entryDict(report.tally.easiest);
    out["hardest"] = entryDict(report.tally.hardest);
    return out;
}

// The returned handle owns no reference, so the value must be used while the dict still holds it.
// `where` starts the message, as in reports[0]: no "seed".
py::handle field(const py::dict& d, const char* name, const std::string& where) {
    if (!d.contains(name)) {
        throw py::value_error(where + ": no \"" + std::string(name) + "\"");
    }
    return d[name];
}

py::sequence sequenceOf(py::handle value, std::size_t size, const std::string& what) {
    // A str passes PySequence_Check and could even have the right length, so it is excluded by
    // name. The size check makes the indexing in the callers' loops stay within the sequence.
    if (!PySequence_Check(value.ptr()) || py::isinstance<py::str>(value) ||
        py::len(value) != size) {
        throw py::value_error(what + " is not " + std::to_string(size) + " values");
    }
    return py::reinterpret_borrow<py::sequence>(value);
}

vtr::TallyEntry entryOf(py::handle value, const std::string& what) {
    if (!py::isinstance<py::dict>(value)) throw py::value_error(what + " is not a dict");
    const auto d = py::reinterpret_borrow<py::dict>(value);
    vtr::TallyEntry entry;
    const py::handle index = field(d, "index", what);
    if (!index.is_none()) {
        entry.index = static_cast<std::uint64_t>(wholeOf(index, what + ".index", 0, kMaxCount));
    }
    entry.length = static_cast<int>(wholeOf(field(d, "length", what), what + ".length", 0, 14));
    const py::sequence dials = sequenceOf(field(d, "scramble", what), 14, what + ".scramble");
    for (int i = 0; i < vtr::kDialCount; ++i) {
        // Dials outside 0..11 are refused here, not reduced as solve reduces them: a report with a
        // dial of 12 is at fault.
        entry.scramble[i] = static_cast<int>(wholeOf(dials[i], what + ".scramble", 0, 11));
    }
    return entry;
}

// A report dict back into the library's report; the merge checks that it is consistent.
vtr::StatisticsReport reportOf(py::handle value, const std::string& where) {
    // A report that is no dict raises TypeError, which merge_statistics lets through unchanged.
    // The faults raised as value_error below become ReportError there.
    if (!py::isinstance<py::dict>(value)) throw py::type_error(where + " is not a dict");
    const auto d = py::reinterpret_borrow<py::dict>(value);
    vtr::StatisticsReport report;
    // A field's value, named by the report and the field.
    const auto whole = [&](py::handle number, const char* name, long long lo, long long hi) {
        return wholeOf(number, where + ": " + name, lo, hi);
    };
    report.solves =
        static_cast<std::uint64_t>(whole(field(d, "solves", where), "solves", 0, kMaxCount));
    report.stopAt = static_cast<int>(whole(field(d, "stop", where), "stop", INT_MIN, INT_MAX));
    report.seed = static_cast<std::uint32_t>(whole(field(d, "seed", where), "seed", 0, UINT32_MAX));
    const py::sequence shard = sequenceOf(field(d, "shard", where), 2, where + ": shard");
    // The index is checked only for its own range here and is not compared with the shard count.
    report.shardIndex = static_cast<std::uint64_t>(whole(shard[0], "shard", 0, kMaxCount));
    report.shardCount = static_cast<std::uint64_t>(whole(shard[1], "shard", 1, kMaxCount));
    const py::handle time = field(d, "seconds", where);
    if (!PyFloat_Check(time.ptr()) && !PyLong_Check(time.ptr())) {
        throw py::value_error(where + ": seconds is no time");
    }
    // An int beyond a double's range is no time either.
    const double seconds = PyFloat_AsDouble(time.ptr());
    // PyFloat_AsDouble signals failure by -1.0 with an exception set, as for the int 10**400. Once
    // the exception is cleared, the -1.0 itself fails the range check below and gives the usual
    // message.
    if (seconds == -1.0 && PyErr_Occurred() != nullptr) PyErr_Clear();
    // Written as !(seconds >= 0) so that NaN, for which every comparison is false, is refused too.
    // The upper limit shuts out infinity and keeps the milliseconds at 1e15 or less, well within
    // the range of llround's result.
    if (!(seconds >= 0) || seconds > 1e12) throw py::value_error(where + ": seconds is no time");
    // Rounding undoes the division in reportDict: 1234 ms is written as 1.234, and a product that
    // lands just below 1234 still returns to it.
    report.millis = std::llround(seconds * 1000);
    const py::sequence histogram =
        sequenceOf(field(d, "histogram", where), vtr::kLengthCount, where + ": histogram");
    for (int k = 0; k < vtr::kLengthCount; ++k) {
        report.tally.histogram[k] =
            static_cast<std::uint64_t>(whole(histogram[k], "histogram", 0, kMaxCount));
    }
    report.tally.easiest = entryOf(field(d, "easiest", where), where + ": easiest");
    report.tally.hardest = entryOf(field(d, "hardest", where), where + ": hardest");
    return report;
}

}  // namespace

// ReportRefused, thrown below, reaches Python as vintaro.ReportError only through the translator
// that registerErrors installs.
void bindStatistics(py::module_& m) {
    m.def(
        "statistics_shard",
        [](py::handle count, py::handle stop, py::handle seed, py::handle shard,
           py::handle shards) {
            vtr::StatisticsPlan plan;
            plan.count = static_cast<std::uint64_t>(wholeOf(count, "count", 0, kMaxCount));
            plan.stopAt = static_cast<int>(wholeOf(stop, "stop", INT_MIN, INT_MAX));
            const auto seedValue = static_cast<std::uint32_t>(wholeOf(seed, "seed", 0, UINT32_MAX));
            // The shard count is read before the index because it sets the index's upper bound:
            // with shards = 4 the shard must lie in 0..3.
            plan.shardCount = static_cast<std::uint64_t>(wholeOf(shards, "shards", 1, kMaxCount));
            plan.shardIndex = static_cast<std::uint64_t>(
                wholeOf(shard, "shard", 0, static_cast<long long>(plan.shardCount) - 1));
            plan.threads = 1;
            // One thread: blocks of a few milliseconds, between which Ctrl-C is heard.
            plan.blockSolves = 256;
            vtr::StatisticsReport report;
            // Ctrl-C is heard between the draws of a block; the exception it raises is then
            // set, and nothing is returned.
            struct Interrupted {};
            // The stop takes two steps. Interrupted unwinds the library's loop while the GIL is
            // released, and this flag carries the fact out of that scope, since error_already_set
            // may be made only with the GIL held.
            bool interrupted = false;
            {
                vtr::python::SignalCheck signals;
                py::gil_scoped_release release;
                vtr::ScrambleDraws draws(seedValue);
                try {
                    report.tally =
                        vtr::solveDraws(draws, processSolver(), plan, [&signals](std::uint64_t) {
                            if (signals()) throw Interrupted{};
                        });
                } catch (const Interrupted&) {
                    interrupted = true;
                }
            }
            if (interrupted) throw py::error_already_set();
            // The run's count, not this shard's share: with a count of 1000 and 4 shards each
            // report says 1000, while its tally holds 250.
            report.solves = plan.count;
            report.stopAt = plan.stopAt;
            report.seed = seedValue;
            report.shardIndex = plan.shardIndex;
            report.shardCount = plan.shardCount;
            return reportDict(report);
        },
        py::arg("count"), py::arg("stop"), py::arg("seed"), py::arg("shard"), py::arg("shards"),
        R"(statistics_shard(count: int, stop: int, seed: int, shard: int, shards: int) -> dict

Shard `shard` of `shards` of a statistics run, on this thread: of the first `count`
scrambles vintaro_stats draws with `seed`, those whose index i has i % shards == shard,
solved with the stop length `stop` and tallied. The report of vintaro_stats --count COUNT
--stop STOP --seed SEED --shard SHARD/SHARDS --format json as a dict, its "seconds" 0 (the
caller times it). Ctrl-C stops it.)");

    m.def(
        "merge_statistics",
        [](py::handle reports) {
            // A dict is no sequence to PySequence_Check, so a single report passed without a list
            // is refused here instead of being walked key by key.
            if (!PySequence_Check(reports.ptr()) || py::isinstance<py::str>(reports)) {
                throw py::type_error("reports must be a sequence of report dicts");
            }
            std::vector<vtr::StatisticsReport> shards;
            std::vector<std::string> names;
            std::size_t n = 0;
            for (py::handle r : py::reinterpret_borrow<py::sequence>(reports)) {
                // The name is stored before the report is read, so `names` and `shards` stay in
                // step and the library's merge can name the same reports[i] as the checks here.
                names.push_back("reports[" + std::to_string(n++) + "]");
                try {
                    shards.push_back(reportOf(r, names.back()));
                } catch (const py::value_error& e) {
                    // Only value_error is converted; a TypeError, such as for a boolean given as a
                    // count, leaves the loop as it is.
                    throw ReportRefused(e.what());
                }
            }
            vtr::StatisticsReport whole;
            {
                // Every report is a C++ value by now, so the merge needs no Python object. The
                // scope ends before reportDict, which builds a dict and needs the GIL.
                py::gil_scoped_release release;
                whole = vtr::mergeReports(shards, processSolver(), names);
            }
            return reportDict(whole);
        },
        py::arg("reports"), R"(merge_statistics(reports: Sequence[dict]) -> dict

The report of a whole statistics run from the reports of its shards (dicts as
statistics_shard gives them, in any order): the merge vintaro_stats --merge makes, each
shard checked and its easiest and hardest scramble solved again. ReportError (a ValueError)
naming the first report at fault.)");
}

}  // namespace vtr::python
