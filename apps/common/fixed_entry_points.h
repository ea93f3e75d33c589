// The contract these keep: the programs' behaviour is built around one class, `vintaro`,
// whose static operations have fixed names and pointer signatures (vintaroMain,
// preparePhase2Table, the two solveScramble, printSolution). They are a thin face over the
// library's internals, on the process's standard streams and the file "phase2.table" in the
// current directory; the programs' testable code takes streams and paths as parameters instead.
// A program started without arguments runs on them: its vintaroMain (its main.cpp) prepares the
// table with preparePhase2Table and solves every scramble with its solveScramble (the
// interactive one, in apps/vintaro/interactive_search.cpp, prints through printSolution); runs
// with options go through the same loops with the library's Solver. Not part of the library.
#pragma once

#include <cstdint>
#include <string>

class vintaro {
  public:
    // Each program defines its own: runs the whole program on the standard streams and returns
    // its exit status.
    static int vintaroMain();

    // Loads "phase2.table" into `phase2Table`, or generates the table by the move rows
    // `phase2Moves` and writes the file, with the table message on standard output. On a file
    // error it writes the error message to standard error and ends the process with status 1.
    static void preparePhase2Table(const std::uint8_t* phase2Moves, std::uint8_t* phase2Table);

    // The statistics search: the length of the first examined solution of at most `stopAt`
    // moves, or the optimal length.
    static int solveScramble(const int* scramble, const std::uint8_t* phase2Table, int stopAt);

    // The interactive search (program vintaro only): reports its progress, the optimal length
    // and one optimal solution on standard output. Returns 0.
    static int solveScramble(const int* scramble, const std::uint8_t* phase2Table,
                             const std::uint8_t* phase2Moves, const std::string* moveNames);

    // Writes the solution given by the scramble and the eight phase-1 amounts: each move of the
    // 16 phase-1 slots and of the descent through the table, after a space, without a line end.
    static void printSolution(const int* scramble, const int* phase1Amounts,
                              const std::uint8_t* phase2Table, const std::uint8_t* phase2Moves,
                              const std::string* moveNames);
};
