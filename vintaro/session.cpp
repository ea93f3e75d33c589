/*
 * Runs the interactive conversation: banner, table preparation, then scrambles read, solved and
 * timed until the user quits. The table is prepared once, before the first prompt, and each solve
 * reuses it. Only a table file error gives an exit status other than the 0 of a normal end.
 */
#include "vintaro/session.h"

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/face.h"
#include "core/phase2_table.h"
#include "core/printer.h"
#include "core/puzzle.h"
#include "vintaro/interactive_search.h"
#include "vintaro/scramble_line.h"

namespace vintaro_cli {

int runSession(std::istream& in, std::ostream& out, std::ostream& err,
               const vintaro_core::MillisClock& clock, const std::filesystem::path& tableFile) {
    using namespace vintaro_core;
    out << "Vintaro: optimal solutions for the 14-dial puzzle\n";
    const auto moves = kPhase2Moves;
    const std::array<std::string, kSlotCount> names = makeMoveNames();
    TableBuffer table;
    if (preparePhase2Table(moves.data(), table.data(), out, tableFile) ==
        TableOutcome::kFileError) {
        return vintaro_core::reportTableFileError(out, err, tableFile);
    }
    for (;;) {
        out << '\n';
        std::optional<Scramble> scramble;
        // A line that does not parse brings the prompt again with no error text; the blank line
        // above comes only once per solve.
        while (!scramble) {
            out << "Enter a scramble, or q to quit:\n";
            // Only a line of exactly "q" quits; "quit" or " q" fails to parse and is asked again.
            std::string line;
            // The end of input ends the session as "q" does.
            if (!std::getline(in, line) || line == "q") return 0;
            scramble = parseScrambleLine(line);
        }
        const std::int64_t t0 = clock();
        reportSearch(out, scramble->data(), table.data(), moves.data(), names.data());
        const std::int64_t t1 = clock();
        // The clock counts milliseconds, so 250 prints as 0.25; the time includes writing the
        // report. The leading line end closes the line of moves.
        out << "\nOptimal solution found in " << static_cast<double>(t1 - t0) / 1000
            << " seconds.\n";
    }
}

}  // namespace vintaro_cli
