/*
 * Prints a finished search for two kinds of caller. The stream writers share one body up to the
 * optimal length, after which writeSearchReport adds the moves itself. The fixed entry point
 * searches the raw dial array, turns the result into a report for the same body, and leaves the
 * moves to printSolution.
 */
#include "apps/vintaro/interactive_search.h"

#include <algorithm>
#include <iostream>
#include <ostream>

#include "apps/common/fixed_entry_points.h"
#include "src/report.h"

namespace vtr::app::solver {

void writeSearchLines(std::ostream& out, const SearchReport& report) {
    // The second part is what phase 1 leaves of the length: 20 with 8 in phase 1 prints "20
    // (8+12)".
    out << "Base solution is length " << report.baseLength << " (" << report.basePhase1 << '+'
        << report.baseLength - report.basePhase1 << ").\n";
    for (const SearchReport::Improvement& found : report.improvements) {
        out << "Found solution of length " << found.length << " (" << found.phase1 << '+'
            << found.length - found.phase1 << ")!\n";
    }
    out << "Checked " << report.examined << " solutions.\n";
    out << report.solution.length << " moves is optimal:\n";
}

void writeSearchReport(std::ostream& out, const SearchReport& report) {
    writeSearchLines(out, report);
    if (!report.solution.text.empty()) out << ' ' << report.solution.text;
}

}  // namespace vtr::app::solver

int vintaro::solveScramble(const int* scramble, const std::uint8_t* phase2Table,
                           const std::uint8_t* phase2Moves, const std::string* moveNames) {
    vtr::Scramble dials{};
    std::copy_n(scramble, vtr::kDialCount, dials.begin());
    const vtr::detail::search::FullSearch search =
        vtr::detail::search::whole(scramble, phase2Table);
    vtr::app::solver::writeSearchLines(std::cout,
                                       vtr::detail::reportOf(dials, search, phase2Table));
    printSolution(scramble, search.best.data(), phase2Table, phase2Moves, moveNames);
    return 0;
}
