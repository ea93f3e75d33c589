// Vintaro as a library: optimal solutions of the 14-dial puzzle (each dial 0..11) for programs
// that embed the solver. A Solver owns its phase-2 table; it is read-only after construction, so
// one Solver may be used from many threads at once. Errors are exceptions; nothing here prints
// or ends the process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vtr {

// A scramble: dials d0..d13, each 0..11.
inline constexpr int kDialCount = 14;
using Scramble = std::array<int, kDialCount>;

// The 30 move slots every solution is laid out in, phase-1 slots 0-15, phase-2 slots 16-29.
inline constexpr int kSlotCount = 30;

// One move: slot 0..29 turned by amount 1..11.
struct Move {
    int slot = 0;
    int amount = 0;
    // The slot's name, such as "UDDD u".
    std::string_view name() const;
    friend bool operator==(const Move&, const Move&) = default;
};

// A slot's name and what one unit of its move does to d0..d13: +1, -1 or 0 per dial.
struct MoveSlot {
    std::string_view name;
    std::array<int, kDialCount> effect;
};

// The 30 slots in slot order.
const std::array<MoveSlot, kSlotCount>& moveSlots();

// The slot named `name` ("UDDD u"), or nothing when no slot has that name.
std::optional<int> slotOf(std::string_view name);

// The scramble with each value reduced into 0..11 (-1 becomes 11, 14 becomes 2).
// std::invalid_argument unless there are exactly 14 values.
Scramble reduce(std::span<const long long> values);

// `scramble` after `moves`, dials reduced into 0..11. Applying a solution to its scramble
// gives all zeros. std::invalid_argument for a dial outside 0..11 or a move outside its ranges.
Scramble applyMoves(const Scramble& scramble, std::span<const Move> moves);

// Move text as the programs print it ("DUDD u UUDU d3 DUDU u4'"), and back. parseMoves takes
// moves separated by white space and throws std::invalid_argument naming the first fault.
std::string formatMoves(std::span<const Move> moves);
std::vector<Move> parseMoves(std::string_view text);

// An optimal solution: its length, how many of its moves are phase-1 moves, the moves in slot
// order, and their text exactly as the interactive program prints it (without a leading space).
struct Solution {
    int length = 0;
    int phase1 = 0;
    std::vector<Move> moves;
    std::string text;
};

// The table file could not be used: damaged, unreadable, or could not be written.
class TableFileError : public std::runtime_error {
  public:
    explicit TableFileError(const std::filesystem::path& path);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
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

    TableSource source() const;

    // The scramble's optimal solution. std::invalid_argument for a dial outside 0..11.
    Solution solve(const Scramble& scramble) const;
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

  private:
    struct Table;
    std::shared_ptr<const Table> table_;
    TableSource source_;
};

// Draws scrambles exactly as vintaro_stats does for the same seed (MT19937, uniform dials).
// One object belongs to one thread.
class ScrambleDraws {
  public:
    explicit ScrambleDraws(std::uint32_t seed);
    ~ScrambleDraws();
    ScrambleDraws(ScrambleDraws&&) noexcept;
    ScrambleDraws& operator=(ScrambleDraws&&) noexcept;
    Scramble next();

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

// The library's version, "X.Y.Z".
std::string_view version();

}  // namespace vtr
