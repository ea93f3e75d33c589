// The solver: optimal solutions and lengths of scrambles. A Solver owns its phase-2 table and,
// when asked for one, a lengths table; both are read-only after construction, so one Solver may
// be used from many threads at once. Errors are exceptions; nothing here prints or ends the
// process.
#pragma once

#include <vintaro/error.h>
#include <vintaro/puzzle.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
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

// The table file could not be used. what() reads "table file PATH: REASON"; subject() is
// "table file PATH".
class TableFileError : public Error {
  public:
    // What the solver was doing: reading the file that was there, writing the table it made
    // because none was, or opening something that was there but could not be opened (it is left
    // as it is: only a missing file is ever made).
    enum class Step { kRead, kWrite, kOpen };
    // Why it failed: the operating system refused (code() says how), the file ends before the
    // table does, or the file is as long as the table but is not the table.
    enum class Cause { kSystem, kShort, kNotTable };

    // `code` is the system's error for Cause::kSystem and is not used for the others.
    TableFileError(const std::filesystem::path& path, Step step, Cause cause,
                   std::error_code code = {});
    const std::filesystem::path& path() const { return path_; }
    Step step() const { return step_; }
    Cause cause() const { return cause_; }
    // code(): the operating system's error for Cause::kSystem, whose common values compare equal
    // to std::errc's on every platform (errno's values on POSIX systems); Errc::kShortFile or
    // Errc::kNotTable for the others. reason(): the cause in words, in lower case: the system's
    // message ("permission denied", "no space left on device", ...), "shorter than the table" or
    // "not the table".

  private:
    std::filesystem::path path_;
    Step step_;
    Cause cause_;
};

// The lengths table file could not be made or used. what() reads "lengths table PATH: CAUSE",
// and goes on with ": " and a detail (how much memory or disk space is needed when there was too
// little, the system's message); subject() is "lengths table PATH", reason() what follows it.
class LengthsTableError : public Error {
  public:
    enum class Cause {
        kUnreadable,  // there, but it cannot be opened or read
        kShort,       // fewer bytes than a lengths table has
        kDamaged,     // not a lengths table's bytes: another file, another version, or damage
        kUnwritable,  // not there, and it cannot be written where asked
        kNoDisk,      // not there, and too little free disk space to write it
        kNoMemory,    // too little memory to build it, or address space to map it
        kStopped,     // not there, and its build was stopped (SolverOptions::buildStop)
    };

    // `detail` completes the cause's words; `code` is the system's error where it gave one.
    // Without one, code() is the Errc of the cause (kShortFile, kDamaged, kNoDisk, kNoMemory, or
    // kNotCreated for a file that could not be read or written).
    LengthsTableError(const std::filesystem::path& path, Cause cause, const std::string& detail,
                      std::error_code code = {});
    const std::filesystem::path& path() const { return path_; }
    Cause cause() const { return cause_; }

  private:
    std::filesystem::path path_;
    Cause cause_;
};

// The stages of a build of the lengths table, in order.
enum class BuildStage {
    kCounting,  // the fewest moves of every half, in memory
    kWriting,   // the file, written whole
    kChecking,  // the file written, read back and checked
};

// Every choice a Solver is made with; the programs' options --table and --lengths-table name the
// same files.
struct SolverOptions {
    // The phase-2 table file. The table is loaded from it, or generated and written to it when
    // nothing is there (to a temporary file renamed into place whole); something that is there
    // but cannot be opened is never replaced. TableFileError, with its cause, when the file is
    // damaged or cannot be opened or read, or the table cannot be written; std::invalid_argument
    // for a path that holds a NUL character (no file is touched).
    // Default: empty, the table is generated in memory (a few milliseconds) and no file is
    // touched.
    std::filesystem::path table = {};

    // The lengths table file. With one, optimal lengths (optimalLength, optimalLengths, and
    // lengthWithin and lengthsWithin with a stop of 0 or less) are read from it, and solve()
    // finds its solution knowing the length; the results are the same as without it. When it is
    // not there it is built (about a minute on two cores, with 2.6 GB of memory) and written
    // whole (2.6 GB of disk). Otherwise its structure is checked when opened (milliseconds), and
    // each slice of the table is read into memory and checked against its hash when a call first
    // needs it. LengthsTableError when it cannot be used or made, and from any call that needs a
    // slice that could not be read or failed its check (a file changed, damaged or cut short
    // since it was opened): never a wrong length. std::invalid_argument when its path holds a
    // NUL character.
    // Default: empty, none.
    std::filesystem::path lengthsTable = {};

    // The threads that build and check the lengths table.
    // Default: 0, all cores.
    unsigned buildThreads = 0;

    // Called on the constructing thread while the lengths table is built, with the share done,
    // 0 to 1.
    // Default: none.
    std::function<void(double done)> buildProgress = {};

    // Called on the constructing thread as a build of the lengths table enters each of its
    // stages, with the size of the file it makes.
    // Default: none.
    std::function<void(BuildStage stage, std::uint64_t fileBytes)> buildStage = {};

    // Asked on the constructing thread, a few times a second, while the lengths table is built.
    // Once it returns true the build stops within about a second, nothing is written, and the
    // constructor throws LengthsTableError with the cause kStopped.
    // Default: none (the build runs to its end).
    std::function<bool()> buildStop = {};
};

// Where a Solver's lengths table came from.
enum class LengthsSource {
    kNone,    // none asked for
    kLoaded,  // opened from its file, its structure checked
    kBuilt,   // no file was there: built, written, its structure checked, held in memory
};

// Where a Solver's table came from.
enum class TableSource {
    kGenerated,  // made in memory; no file involved
    kLoaded,     // read from the file and checked
    kWritten,    // no file was there: made and written to it
};

class Solver {
  public:
    // The default options: the table generated in memory, no file touched.
    Solver();
    // The tables `options` names (see SolverOptions).
    explicit Solver(const SolverOptions& options);
    // `base`'s phase-2 table (shared, not copied) with the lengths table `options` names, or
    // `base`'s when it names none; `options.table` is not used.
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

    // Asked between runs of scrambles whether a many-scramble call should stop.
    using StopRequested = std::function<bool()>;

    // Many scrambles at once on up to `threads` threads (0: all cores); lengths[i] belongs to
    // scrambles[i], whatever the thread count. The spans must have the same size. The threads
    // are at most kMostThreads, and one per kScramblesPerThread scrambles (rounded up): a larger
    // count gives the same lengths on those. std::system_error when a thread cannot be started.
    //
    // `stopRequested`, when given, is called on the calling thread only, between the runs of
    // scrambles that the thread solves itself, each a few milliseconds of work (at most 64
    // searches, or 2048 lengths read from a lengths table). Once it
    // returns true, no thread starts another run, and the call returns false when the runs in
    // progress have ended: the lengths are then only partly written. An exception from it stops
    // the call the same way and is passed on. Otherwise the call returns true.
    bool optimalLengths(std::span<const Scramble> scrambles, std::span<std::int8_t> lengths,
                        unsigned threads = 0, const StopRequested& stopRequested = {}) const;
    bool lengthsWithin(std::span<const Scramble> scrambles, int stop,
                       std::span<std::int8_t> lengths, unsigned threads = 0,
                       const StopRequested& stopRequested = {}) const;

    // The most threads a many-scramble call runs on, whatever count it is given.
    static constexpr unsigned kMostThreads = 1024;
    // A many-scramble call starts no thread for fewer scrambles than this.
    static constexpr std::size_t kScramblesPerThread = 16;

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
