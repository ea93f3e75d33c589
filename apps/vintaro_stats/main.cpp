#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iostream>

#include "apps/common/clock.h"
#include "apps/common/fixed_entry_points.h"
#include "apps/common/status.h"
#include "apps/common/terminal.h"
#include "apps/vintaro_stats/stats_run.h"
#include "src/constants.h"
#include "src/table.h"
#ifdef VINTARO_WITH_OPTIONS
#include "apps/vintaro_stats/options.h"
#endif

namespace {

// The low 32 bits of the calendar time: two runs within one second draw the same scrambles.
std::uint32_t clockSeed() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

// The program started without arguments, on the fixed entry points: the engine seeded, the
// banner, the move table, the table prepared once, the two questions, then each draw solved in
// turn by the statistics solveScramble, and the report. The table lives until the process ends.
int vintaro::vintaroMain() {
    vtr::ScrambleDraws draws(clockSeed());
    std::cout << vtr::app::stats::kBanner;
    std::array<std::uint8_t, vtr::detail::kPhase2Moves.size()> phase2Moves{};
    std::copy(vtr::detail::kPhase2Moves.begin(), vtr::detail::kPhase2Moves.end(),
              phase2Moves.begin());
    static std::uint8_t* const phase2Table = new std::uint8_t[vtr::detail::kTableSize];
    preparePhase2Table(phase2Moves.data(), phase2Table);
    return vtr::app::stats::askSolveAndReport(
        std::cin, std::cout, vtr::app::processMillis, 1,
        [&](const vtr::StatisticsPlan& plan, const std::function<void(std::uint64_t)>& solved) {
            vtr::Tally tally;
            for (std::uint64_t i = 0; i < plan.count; ++i) {
                const vtr::Scramble scramble = draws.next();
                tally.add(i, scramble, solveScramble(scramble.data(), phase2Table, plan.stopAt));
                solved(i);
            }
            return tally;
        });
}

int main(int argc, [[maybe_unused]] char** argv) {
    return vtr::app::runGuarded(
        "vintaro_stats", std::cout, std::cerr,
        [&] {
            if (const auto status = vtr::app::chooseIsa("vintaro_stats", std::cerr)) return *status;
            // Started without arguments, the program is exactly the specified statistics run.
            if (argc <= 1) return vintaro::vintaroMain();
#ifdef VINTARO_WITH_OPTIONS
            vtr::app::stats::Environment environment;
            environment.clockSeed = clockSeed();
            environment.progressBar = vtr::app::standardErrorIsTerminal();
            return vtr::app::stats::runWithOptions(argc, argv, std::cin, std::cout, std::cerr,
                                                   environment);
#else
            return vtr::app::refuseArguments("vintaro_stats", std::cerr);
#endif
        },
        // Started without arguments, the line about lost output is the one it always was.
        argc <= 1 ? vtr::app::OutputReason::kLastFlush : vtr::app::OutputReason::kKept);
}
