#include <iostream>

#include "apps/common/clock.h"
#include "apps/common/fixed_entry_points.h"
#include "apps/common/status.h"
#include "apps/vintaro/session.h"
#include "src/table.h"
#ifdef VINTARO_WITH_OPTIONS
#include "apps/vintaro/options.h"
#endif

int vintaro::vintaroMain() {
    return vtr::app::solver::runSession(std::cin, std::cout, std::cerr, vtr::app::processMillis,
                                        vtr::app::TableChoice(vtr::detail::kTableFileName));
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
