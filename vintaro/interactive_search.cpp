/*
 * Searches one scramble and prints the result. The search runs to its end before the first line is
 * written, so the report reads a finished result and its lines do not show live progress. The
 * program's solve entry does the same on standard output.
 */
#include "vintaro/interactive_search.h"

#include <iostream>
#include <ostream>

#include "core/printer.h"
#include "core/search.h"
#include "core/vintaro.h"

namespace vintaro_cli {

void writeSearchReport(std::ostream& out, const vintaro_core::FullSearch& search,
                       const int* scramble, const std::uint8_t* table, const std::uint8_t* moves,
                       const std::string* names) {
    // Only the total and the phase 1 length are stored; phase 2 is the difference. A base of 15
    // moves with 5 in phase 1 prints as "15 (5+10)".
    out << "Base solution is length " << search.baseLength << " (" << search.basePhase1 << '+'
        << search.baseLength - search.basePhase1 << ").\n";
    // Entries from improvementCount on are not read; with a count of 0 no such line appears.
    for (int i = 0; i < search.improvementCount; ++i) {
        const vintaro_core::Improvement& found = search.improvements[i];
        out << "Found solution of length " << found.total << " (" << found.phase1 << '+'
            << found.total - found.phase1 << ")!\n";
    }
    out << "Checked " << search.examined << " solutions.\n";
    out << search.bestLength << " moves is optimal:\n";
    // The last line is left open, so the caller must end it; the session's timing text starts with
    // a line end for that.
    vintaro_core::printSolution(out, scramble, search.best.data(), table, moves, names);
}

void reportSearch(std::ostream& out, const int* scramble, const std::uint8_t* table,
                  const std::uint8_t* moves, const std::string* names) {
    writeSearchReport(out, vintaro_core::searchAll(scramble, table), scramble, table, moves, names);
}

}  // namespace vintaro_cli

// The result is a plain 0, not a length; the report is the output.
int vintaro::solveScramble(const int* scramble, const std::uint8_t* phase2Table,
                           const std::uint8_t* phase2Moves, const std::string* moveNames) {
    vintaro_cli::reportSearch(std::cout, scramble, phase2Table, phase2Moves, moveNames);
    return 0;
}
