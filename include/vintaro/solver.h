// The solver: optimal solutions and lengths of scrambles. A Solver owns its phase-2 table and,
// when asked for one, a lengths table; both are read-only after construction, so one Solver may
// be used from many threads at once. Errors are exceptions; nothing here prints or ends the
// process.
#pragma once

#include <vintaro/puzzle.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vtr {

// An optimal solution: its length, how many of its moves are phase-1 moves, the moves in slot
// order, and their text exactly as the interactive program prints it (without a leading space).
struct Solution {
    int length = 0;
    int phase1 = 0;
    std::vector<Move> moves;
    std::string text;
};

// A whole search as the interactive program reports it.
struct SearchReport {
    // A candidate that was shorter than every one before it.
    struct Improvement {
        int length = 0;
        int phase1 = 0;  // how many of its moves are phase-1 moves
    };
    int baseLength = 0;  // the solution with all free amounts 0
    int basePhase1 = 0;
    std::vector<Improvement> improvements;  // in the order found, each shorter than the last
    // Candidates whose phase-1 moves alone were fewer than the best length of their moment.
    std::uint32_t examined = 0;
    // The first optimal candidate in candidate order.
    Solution solution;
};

// The table file could not be used.
class TableFileError : public std::runtime_error {
  public:
    // What the solver was doing: reading the file that was there, or writing the table it made
    // because none was.
    enum class Step { kRead, kWrite };

    TableFileError(const std::filesystem::path& path, Step step);
    const std::filesystem::path& path() const { return path_; }
    Step step() const { return step_; }

  private:
    std::filesystem::path path_;
    Step step_;
};

// The lengths table file could not be made or used. The message names the file and the cause,
// and how much memory or disk space is needed when there was too little.
class LengthsTableError : public std::runtime_error {
  public:
    enum class Cause {
        kUnreadable,  // there, but it cannot be opened or read
        kShort,       // fewer bytes than a lengths table has
        kDamaged,     // not a lengths table's bytes: another file, another version, or damage
        kUnwritable,  // not there, and it cannot be written where asked
        kNoDisk,      // not there, and too little free disk space to write it
        kNoMemory,    // too little memory to build it, or address space to map it
    };

    // `detail` completes "lengths table PATH: ".
    LengthsTableError(const std::filesystem::path& path, Cause cause, const std::string& detail);
    const std::filesystem::path& path() const { return path_; }
    Cause cause() const { return cause_; }

  private:
    std::filesystem::path path_;
    Cause cause_;
};

// What a Solver may use besides its phase-2 table.
struct SolverOptions {
    // The lengths table file, or nothing. With one, optimal lengths (optimalLength,
    // optimalLengths, and lengthWithin and lengthsWithin with a stop of 0 or less) are read from
    // it, and solve() finds its solution knowing the length; the results are the same as
    // without it. The file is checked when opened; when it is not there it is built (about a
    // minute on two cores, with 2.6 GB of memory) and written whole (2.6 GB of disk). Many
    // processes share one mapped file. LengthsTableError when it cannot be used or made.
    std::filesystem::path lengthsTable;
    // Called on the constructing thread while the lengths table is built, with the share done,
    // 0 to 1.
    std::function<void(double done)> buildProgress;
    // Threads that build and check the lengths table (0: all cores).
    unsigned threads = 0;
};

// Where a Solver's lengths table came from.
enum class LengthsSource {
    kNone,    // none asked for
    kLoaded,  // mapped from its file and checked
    kBuilt,   // no file was there: built, written, then mapped and checked
};

// Where a Solver's table came from.
enum class TableSource {
    kGenerated,  // made in memory; no file involved
    kLoaded,     // read from the file and checked
    kWritten,    // no file was there: made and written to it
};

class Solver {
  public:
    // Generates the table in memory (a few milliseconds); touches no file.
    Solver();
    // Loads the table from `tableFile`, or generates it and writes the file when there is none
    // (to a temporary file renamed into place whole). TableFileError when the file is damaged
    // or unreadable or cannot be written.
    explicit Solver(const std::filesystem::path& tableFile);
    // The same, with a lengths table when `options` names one (see SolverOptions).
    explicit Solver(const SolverOptions& options);
    Solver(const std::filesystem::path& tableFile, const SolverOptions& options);
    // `base`'s phase-2 table (shared, not copied) with the lengths table `options` names.
    Solver(const Solver& base, const SolverOptions& options);

    TableSource source() const;
    LengthsSource lengthsSource() const;

    // The scramble's optimal solution: the first optimal one in the search's candidate order.
    // std::invalid_argument for a dial outside 0..11.
    Solution solve(const Scramble& scramble) const;
    // The whole search with what it met on the way, and its solution.
    SearchReport report(const Scramble& scramble) const;
    // Its optimal length only, 0..14.
    int optimalLength(const Scramble& scramble) const;
    // The statistics search: the length of the first solution found of at most `stop` moves,
    // else the optimal length (stop <= 0 always gives the optimal length).
    int lengthWithin(const Scramble& scramble, int stop) const;

    // Many scrambles at once on up to `threads` threads (0: all cores); lengths[i] belongs to
    // scrambles[i], whatever the thread count. The spans must have the same size.
    // std::system_error when a thread cannot be started.
    void optimalLengths(std::span<const Scramble> scrambles, std::span<std::int8_t> lengths,
                        unsigned threads = 0) const;
    void lengthsWithin(std::span<const Scramble> scrambles, int stop,
                       std::span<std::int8_t> lengths, unsigned threads = 0) const;

    // The 2,985,984 bytes of the phase-2 table, for callers that keep or compare it.
    std::span<const std::uint8_t> table() const;

  private:
    struct Table;
    struct Lengths;
    std::shared_ptr<const Table> table_;
    std::shared_ptr<const Lengths> lengths_;
    TableSource source_;
};

}  // namespace vtr
