// What the program tests share: the texts the programs print, written out here rather than taken
// from the programs' code, and running a built program as a user would, in a directory of the
// test's choosing. The library's own tests do without it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace vtr::test {

// ---------------------------------------------------------------------------------------------
// What the programs print, written out here rather than taken from the programs' code.

inline const std::string kBanner = "Vintaro: optimal solutions for the 14-dial puzzle\n";
inline const std::string kStatsBanner = "Vintaro (Statistics Version)\n";
inline const std::string kPrompt = "Enter a scramble, or q to quit:\n";
inline const std::string kQuestions =
    "How many random solves?\n"
    "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";
// The table messages at a start, and the file error for the default file.
inline const std::string kFound = "Phase 2 pruning tables found on file.\n";
inline const std::string kGenerating = "Generating phase 2 pruning tables.\n";
inline const std::string kFileError = "Something wrong with file phase2.table!\n";

// `text` with every elapsed-time figure ("Took 0.25 seconds.", "found in 1e-05 seconds.")
// written as "T", so that runs compare whole.
std::string withoutTimes(const std::string& text);

// The average of no solves, 0.0 / 0.0, as the statistics program writes it on every platform
// (as glibc on x86-64 writes it).
std::string noSolveAverage();

// A statistics report of no solves from its histogram on, its average written as `average`.
std::string noSolveReport(const std::string& average = noSolveAverage());

// A start of the interactive program that quits at once, after `tableMessage`.
std::string quitOutput(const std::string& tableMessage);

// A start of the statistics program answered "0 0", after `tableMessage`, its time as "T".
std::string noSolveOutput(const std::string& tableMessage);

// ---------------------------------------------------------------------------------------------
// Running the programs.

// What a program run printed and how it ended, in-process or as a process.
struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;  // as a process: -1 when a signal ended it
};

// Runs `exe` with `args` in `dir` with `input` on standard input (through kProgramEmulator), to
// its end. On POSIX systems through the process harness (tests/support/process.h); on Windows
// through the command interpreter, with the outputs read back by asReadBack.
ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input, const std::vector<std::string>& args = {});

// Output that a program must write as `bytes`, as runProgram reads it back: on Windows, where
// standard output and error are in text mode (a line end written as CRLF), every CRLF as LF;
// elsewhere the bytes themselves. Output whose bytes are fixed on every platform (CSV records
// end in CRLF) is compared through it.
std::string asReadBack(const std::string& bytes);

}  // namespace vtr::test
