/*
 * Forwards the fixed static signatures to the library's internals, supplying the standard streams
 * and the default table file name.
 */
#include "apps/common/fixed_entry_points.h"

#include <cstdlib>
#include <iostream>

#include "apps/common/table_start.h"
#include "src/move_text.h"
#include "src/moves.h"
#include "src/search.h"
#include "src/table.h"

void vintaro::preparePhase2Table(const std::uint8_t* phase2Moves, std::uint8_t* phase2Table) {
    vtr::TableFileError::Step step{};
    const vtr::detail::Status status =
        vtr::detail::prepareTable(phase2Table, vtr::detail::kTableFileName, step, phase2Moves);
    // Printed before the status is checked, so that on a file error the table message still comes
    // ahead of the error line.
    std::cout << vtr::app::tableMessage(step == vtr::TableFileError::Step::kRead);
    if (!status.ok()) {
        std::exit(
            vtr::app::reportTableFileError(std::cout, std::cerr, vtr::detail::kTableFileName));
    }
}

int vintaro::solveScramble(const int* scramble, const std::uint8_t* phase2Table, int stopAt) {
    return vtr::detail::search::withStop(scramble, phase2Table, stopAt);
}

void vintaro::printSolution(const int* scramble, const int* phase1Amounts,
                            const std::uint8_t* phase2Table, const std::uint8_t* phase2Moves,
                            const std::string* moveNames) {
    const auto amounts =
        vtr::detail::solutionAmounts(scramble, phase1Amounts, phase2Table, phase2Moves);
    std::string text;
    // Ascending slot order puts the phase-1 moves, slots 0 to 15, ahead of those from the descent
    // through the table.
    for (int slot = 0; slot < vtr::kSlotCount; ++slot) {
        vtr::detail::appendMove(text, moveNames[slot], amounts[slot]);
    }
    std::cout << text;
}
