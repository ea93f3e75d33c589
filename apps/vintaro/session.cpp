/*
 * Runs the interactive session in order: banner, solver, prompt loop. The loop knows nothing of
 * the solver; it calls the function it is given for each scramble and times that call, so other
 * entry points can use it with their own search.
 */
#include "apps/vintaro/session.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "apps/common/status.h"
#include "apps/common/table_start.h"
#include "apps/vintaro/interactive_search.h"
#include "src/scramble_line.h"

namespace vtr::app::solver {

int runSession(std::istream& in, std::ostream& out, std::ostream& err, const MillisClock& clock,
               const TableChoice& table) {
    out << kBanner;
    const std::optional<Solver> solver = startSolver(out, err, table);
    if (!solver) return kExitTableFile;
    return promptLoop(in, out, clock, [&](const Scramble& scramble) {
        writeSearchReport(out, solver->report(scramble));
    });
}

int promptLoop(std::istream& in, std::ostream& out, const MillisClock& clock,
               const std::function<void(const Scramble&)>& solve) {
    for (;;) {
        out << '\n';
        std::optional<Scramble> scramble;
        while (!scramble) {
            out << "Enter a scramble, or q to quit:\n";
            std::string line;
            // The end of input ends the session as "q" does.
            if (!std::getline(in, line) || line == "q") return kExitOk;
            // A line that does not parse leaves this empty, and the prompt comes again without the
            // blank line.
            scramble = detail::parseScrambleLine(line);
        }
        const std::int64_t t0 = clock();
        solve(*scramble);
        const std::int64_t t1 = clock();
        // The leading line end closes the moves line that solve left open; 1234 ms prints as
        // 1.234.
        out << "\nOptimal solution found in " << static_cast<double>(t1 - t0) / 1000
            << " seconds.\n";
    }
}

}  // namespace vtr::app::solver
