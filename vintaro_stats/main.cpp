#include <ctime>
#include <iostream>

#include "cli/face.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "core/vintaro.h"
#include "vintaro_stats/stats_run.h"

int vintaro::vintaroMain() {
    // The low 32 bits of the calendar time: two runs within one second draw the same scrambles.
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    return vintaro_stats::runStatistics(std::cin, std::cout, std::cerr, seed,
                                        vintaro_core::processMillis, vintaro_core::kTableFileName);
}

int main() {
    return vintaro_face::runGuarded("vintaro_stats", std::cout, std::cerr,
                                    [] { return vintaro::vintaroMain(); });
}
