// The table at a program's start, as the programs say it: the found or the generating message on
// standard output, and the file error on standard error with its status. The library reports
// what happened; these turn it into the programs' words.
#pragma once

#include <vintaro/solver.h>

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace vtr::app {

// The table messages; the error names the default file.
inline constexpr const char* kTableFoundMessage = "Phase 2 pruning tables found on file.\n";
inline constexpr const char* kTableGeneratingMessage = "Generating phase 2 pruning tables.\n";
inline constexpr const char* kTableFileErrorMessage = "Something wrong with file phase2.table!\n";

// The message for a start that found the file (true) or had to make the table.
const char* tableMessage(bool found);

// Writes the file error naming `file` to `err` ("Something wrong with file phase2.table!" for the
// default), after flushing `out` so that what the program printed before still comes first, and
// returns the status to end with (kExitTableFile).
int reportTableFileError(std::ostream& out, std::ostream& err, const std::filesystem::path& file);

// A solver over the table of `tableFile` (loaded, or made and written), with the start's table
// message on `out`; after the file error, reported on `err`, nothing.
std::optional<Solver> startSolver(std::ostream& out, std::ostream& err,
                                  const std::filesystem::path& tableFile);

}  // namespace vtr::app
