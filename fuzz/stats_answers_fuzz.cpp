// Fuzzes the two answers of the statistics program. Each answer read alone must be what a
// 64-bit extraction reads when that lies in the int range, and 0 with the input failed when it
// does not; after a failed answer the next one is 0. Inputs whose answers ask for one to three
// solves then run the whole program in-process on them: it must end with status 0, nothing on
// standard error, and a report whose histogram counts exactly the solves asked for.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "apps/common/table_start.h"
#include "apps/vintaro_stats/stats_run.h"
#include "fuzz/fuzz_support.h"
#include "src/table.h"

namespace {

using vtr::fuzz::check;

// The table file, written once in the scratch directory.
const std::filesystem::path& tableFile() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path path = vtr::fuzz::scratchDirectory() / "phase2.table";
        vtr::detail::Phase2Table table;
        vtr::detail::generatePhase2Table(table.data());
        check(vtr::detail::writePhase2Table(path, table.data()).ok(), "cannot write the table");
        return path;
    }();
    return file;
}

// The 15 counts of the report's histogram, summed; -1 when the report does not have them.
long histogramTotal(const std::string& out) {
    const std::size_t took = out.find("\nTook ");
    if (took == std::string::npos) return -1;
    std::istringstream lines(out.substr(out.find('\n', took + 1) + 1));
    long total = 0;
    for (int k = 0; k <= 14; ++k) {
        int length = -1;
        long count = 0;
        if (!(lines >> length >> count) || length != k) return -1;
        total += count;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Each answer against a 64-bit extraction of the same text.
    std::istringstream in(input);
    std::istringstream wide(input);
    int answers[2] = {0, 0};
    for (int& answer : answers) {
        const bool failedBefore = in.fail();
        answer = vtr::app::stats::readAnswer(in);
        long long value = 0;
        const bool read = static_cast<bool>(wide >> value);
        if (failedBefore) {
            check(answer == 0 && in.fail(), "an answer read after a failed one");
        } else if (read && value >= INT_MIN && value <= INT_MAX) {
            check(answer == value && !in.fail(), "an answer differs from its 64-bit reading");
        } else {
            check(answer == 0 && in.fail(), "an unreadable answer does not count as 0");
        }
        if (in.fail()) wide.setstate(std::ios::failbit);
    }

    // The whole run, when it makes a few solves (a run of none depends on no answer).
    const int solveCount = answers[0];
    if (solveCount < 1 || solveCount > 3) return 0;
    std::istringstream runIn(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = vtr::app::stats::runStatistics(
        runIn, out, err, static_cast<std::uint32_t>(size), [] { return std::int64_t{0}; },
        tableFile());
    check(status == 0, "the run fails");
    check(err.str().empty(), "the run writes to standard error");
    const std::string expectedStart = std::string("Vintaro (Statistics Version)\n") +
                                      vtr::app::kTableFoundMessage +
                                      "How many random solves?\n"
                                      "How many moves to stop searching at? (Enter 0 for "
                                      "optimal solves.)\n";
    check(out.str().starts_with(expectedStart), "the run starts otherwise");
    check(histogramTotal(out.str()) == solveCount, "the histogram does not count the solves");
    return 0;
}
