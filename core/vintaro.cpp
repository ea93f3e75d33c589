/*
 * Forwards calls to vintaro_core, binding them to the standard streams. The table has to be
 * prepared first, since solving and printing both read it.
 */
#include "core/vintaro.h"

#include <cstdlib>
#include <iostream>

#include "core/phase2_table.h"
#include "core/printer.h"
#include "core/search.h"

void vintaro::preparePhase2Table(const std::uint8_t* phase2Moves, std::uint8_t* phase2Table) {
    using vintaro_core::TableOutcome;
    if (vintaro_core::preparePhase2Table(phase2Moves, phase2Table, std::cout) ==
        TableOutcome::kFileError) {
        // A file error ends the process here, so a return means there was none.
        std::exit(vintaro_core::reportTableFileError(std::cout, std::cerr));
    }
}

// Gives the first total found at or below stopAt, else the shortest length found.
int vintaro::solveScramble(const int* scramble, const std::uint8_t* phase2Table, int stopAt) {
    return vintaro_core::searchWithStop(scramble, phase2Table, stopAt);
}

void vintaro::printSolution(const int* scramble, const int* phase1Amounts,
                            const std::uint8_t* phase2Table, const std::uint8_t* phase2Moves,
                            const std::string* moveNames) {
    vintaro_core::printSolution(std::cout, scramble, phase1Amounts, phase2Table, phase2Moves,
                                moveNames);
}
