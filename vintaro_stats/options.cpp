/*
 * Parses the command line of the statistics program and then starts the run on the chosen table
 * file. The run still puts its two questions and reads the answers from `in`.
 */
#include "vintaro_stats/options.h"

#include <filesystem>

#include "cli/options.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "vintaro_stats/stats_run.h"

namespace vintaro_stats {

int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, std::uint32_t clockSeed) {
    CLI::App app(
        "Solves random scrambles of the 14-dial puzzle and reports the distribution of "
        "their solution lengths.",
        "vintaro_stats");
    // The default must be in place before parsing, as it is what the run gets when no argument
    // replaces it.
    std::filesystem::path table = vintaro_core::kTableFileName;
    vintaro_face::addCommonOptions(app, table);
    // Any status, 0 included, ends the program here, before the table is touched or a question
    // asked.
    if (const auto status = vintaro_face::parseArguments(app, argc, argv, out, err)) {
        return *status;
    }
    return runStatistics(in, out, err, clockSeed, vintaro_core::processMillis, table);
}

}  // namespace vintaro_stats
