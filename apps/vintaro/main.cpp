#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <string>

#include "apps/common/clock.h"
#include "apps/common/fixed_entry_points.h"
#include "apps/common/status.h"
#include "apps/vintaro/session.h"
#include "src/constants.h"
#include "src/move_text.h"
#include "src/table.h"
#ifdef VINTARO_WITH_OPTIONS
#include "apps/vintaro/options.h"
#endif

// The program started without arguments, on the fixed entry points: the banner, the move table
// and the move names, the table prepared once, then the prompt loop, each scramble solved by the
// interactive solveScramble. The table lives until the process ends.
int vintaro::vintaroMain() {
    std::cout << vtr::app::solver::kBanner;
    std::array<std::uint8_t, vtr::detail::kPhase2Moves.size()> phase2Moves{};
    std::copy(vtr::detail::kPhase2Moves.begin(), vtr::detail::kPhase2Moves.end(),
              phase2Moves.begin());
    std::array<std::string, vtr::kSlotCount> moveNames;
    std::copy(vtr::detail::kMoveNames.begin(), vtr::detail::kMoveNames.end(), moveNames.begin());
    static std::uint8_t* const phase2Table = new std::uint8_t[vtr::detail::kTableSize];
    preparePhase2Table(phase2Moves.data(), phase2Table);
    return vtr::app::solver::promptLoop(
        std::cin, std::cout, vtr::app::processMillis, [&](const vtr::Scramble& scramble) {
            solveScramble(scramble.data(), phase2Table, phase2Moves.data(), moveNames.data());
        });
}

int main(int argc, char** argv) {
    return vtr::app::runGuarded(
        "vintaro", std::cout, std::cerr,
        [&] {
            if (const auto status = vtr::app::chooseIsa("vintaro", std::cerr)) return *status;
            // Started without arguments, the program is exactly the interactive solver.
            if (argc <= 1) return vintaro::vintaroMain();
#ifdef VINTARO_WITH_OPTIONS
            return vtr::app::solver::runWithOptions(argc, argv, std::cin, std::cout, std::cerr);
#else
            static_cast<void>(argv);
            return vtr::app::refuseArguments("vintaro", std::cerr);
#endif
        },
        // Started without arguments, the line about lost output is the one it always was.
        argc <= 1 ? vtr::app::OutputReason::kLastFlush : vtr::app::OutputReason::kKept);
}
