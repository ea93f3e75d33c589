// The table at a program's start, as the programs say it: the found or the generating message on
// standard output, and the file error on standard error with its status. The library reports
// what happened; these turn it into the programs' words.
#pragma once

#include <vintaro/solver.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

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

// A lengths table a program was asked for (--lengths-table).
struct LengthsRequest {
    std::filesystem::path file;  // empty: none
    std::string program;         // begins the error line and the progress bar
    bool showProgress = false;   // draw the build's progress on `err` (a terminal)
};

// A solver over the table of `tableFile` (loaded, or made and written), with the start's table
// message on `out`, and then with the lengths table `lengths` names, if any; after the file
// error or the lengths table error, reported on `err`, nothing. The lengths table error is one
// line: "program: lengths table PATH: cause".
std::optional<Solver> startSolver(std::ostream& out, std::ostream& err,
                                  const std::filesystem::path& tableFile,
                                  const LengthsRequest& lengths = {});

// The lengths table `lengths` names added to `solver`, or, after the lengths table error
// (reported on `err` as above, after flushing `out`), nothing.
std::optional<Solver> addLengthsTable(const Solver& solver, std::ostream& out, std::ostream& err,
                                      const LengthsRequest& lengths);

}  // namespace vtr::app
