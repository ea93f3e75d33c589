#include <ctime>
#include <iostream>

#include "cli/face.h"
#include "cli/terminal.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "core/vintaro.h"
#include "vintaro_stats/stats_run.h"
#ifdef VINTARO_WITH_OPTIONS
#include "vintaro_stats/options.h"
#endif

namespace {

// The low 32 bits of the calendar time: two runs within one second draw the same scrambles.
std::uint32_t clockSeed() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace

int vintaro::vintaroMain() {
    return vintaro_stats::runStatistics(std::cin, std::cout, std::cerr, clockSeed(),
                                        vintaro_core::processMillis, vintaro_core::kTableFileName);
}

int main(int argc, [[maybe_unused]] char** argv) {
    return vintaro_face::runGuarded("vintaro_stats", std::cout, std::cerr, [&] {
        // Started without arguments, the program is exactly the specified statistics run.
        if (argc <= 1) return vintaro::vintaroMain();
#ifdef VINTARO_WITH_OPTIONS
        vintaro_stats::Environment environment;
        environment.clockSeed = clockSeed();
        environment.progressBar = vintaro_face::standardErrorIsTerminal();
        return vintaro_stats::runWithOptions(argc, argv, std::cin, std::cout, std::cerr,
                                             environment);
#else
        return vintaro_face::refuseArguments("vintaro_stats", std::cerr);
#endif
    });
}
