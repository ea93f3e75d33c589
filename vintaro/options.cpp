/*
 * Parses the command line and then runs the same interactive session as a start without arguments,
 * on the table path left after parsing.
 */
#include "vintaro/options.h"

#include <filesystem>

#include "cli/options.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "vintaro/session.h"

namespace vintaro_cli {

int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    CLI::App app("Optimal solutions for the 14-dial puzzle: type a scramble, get the moves.",
                 "vintaro");
    // Set before parsing, so that the default stands when the arguments name no other file.
    std::filesystem::path table = vintaro_core::kTableFileName;
    vintaro_face::addCommonOptions(app, table);
    // Tests whether there is a status, not its value: a status of 0 also ends the program here,
    // before any banner.
    if (const auto status = vintaro_face::parseArguments(app, argc, argv, out, err)) {
        return *status;
    }
    return runSession(in, out, err, vintaro_core::processMillis, table);
}

}  // namespace vintaro_cli
