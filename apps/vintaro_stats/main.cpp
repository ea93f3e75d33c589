#include <ctime>
#include <iostream>

#include "apps/common/clock.h"
#include "apps/common/fixed_entry_points.h"
#include "apps/common/status.h"
#include "apps/common/terminal.h"
#include "apps/vintaro_stats/stats_run.h"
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

int vintaro::vintaroMain() {
    return vtr::app::stats::runStatistics(std::cin, std::cout, std::cerr, clockSeed(),
                                          vtr::app::processMillis,
                                          vtr::app::TableChoice(vtr::detail::kTableFileName));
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
