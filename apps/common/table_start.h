// The table at a program's start, as the programs say it: the found or the generating message on
// standard output, and the file error on standard error with its status. The library reports
// what happened; these turn it into the programs' words.
#pragma once

#include <vintaro/solver.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vtr::app {

// The table messages; the error names the default file.
inline constexpr const char* kTableFoundMessage = "Phase 2 pruning tables found on file.\n";
inline constexpr const char* kTableGeneratingMessage = "Generating phase 2 pruning tables.\n";
inline constexpr const char* kTableFileErrorMessage = "Something wrong with file phase2.table!\n";

// The table file of a run, and how its error reads.
struct TableChoice {
    // A path alone names the file of a run started without arguments.
    TableChoice(std::filesystem::path path, std::string_view programName = {})
        : file(std::move(path)), program(programName) {}

    std::filesystem::path file;
    // Empty for a run started without arguments, whose file error is the fixed "Something wrong
    // with file FILE!". Otherwise the program's name, which begins the error's one line with its
    // reason: "PROGRAM: table file FILE: REASON".
    std::string_view program;
};

// The message for a start that found the file (true) or had to make the table.
const char* tableMessage(bool found);

// Writes the file error naming `file` to `err` ("Something wrong with file phase2.table!" for the
// default), after flushing `out` so that what the program printed before still comes first, and
// returns the status to end with (kExitTableFile).
int reportTableFileError(std::ostream& out, std::ostream& err, const std::filesystem::path& file);

// The same in a run with options: the line "PROGRAM: table file FILE: REASON" for `error`.
int reportTableFileError(std::ostream& out, std::ostream& err, std::string_view program,
                         const TableFileError& error);

// A lengths table a program was asked for (--lengths-table).
struct LengthsRequest {
    std::filesystem::path file;  // empty: none
    std::string program;         // begins the error line and the progress bar
    bool showProgress = false;   // draw the build's progress on `err` (a terminal)
};

// A solver over the table of `table.file` (loaded, or made and written), with the start's table
// message on `out`, and then with the lengths table `lengths` names, if any; after the file
// error (reported on `err` as `table` says) or the lengths table error, nothing. The lengths
// table error is one line: "program: lengths table PATH: cause".
std::optional<Solver> startSolver(std::ostream& out, std::ostream& err, const TableChoice& table,
                                  const LengthsRequest& lengths = {});

// Runs `body` and returns its status; a lengths table that fails while in use (a slice changed,
// damaged or cut short since the file was opened: vtr::LengthsTableError) ends it instead with
// what was written so far flushed, one line "program: lengths table PATH: cause" on `err`, and
// kExitTableFile.
int endingOnLengthsTableFailure(std::string_view program, std::ostream& out, std::ostream& err,
                                const std::function<int()>& body);

// The lengths table `lengths` names added to `solver`, or, after the lengths table error
// (reported on `err` as above, after flushing `out`), nothing.
std::optional<Solver> addLengthsTable(const Solver& solver, std::ostream& out, std::ostream& err,
                                      const LengthsRequest& lengths);

// A build's stage as its bar says it: "counting", "writing 2.6 GB", "checking".
std::string stageWords(BuildStage stage, std::uint64_t fileBytes);

}  // namespace vtr::app
