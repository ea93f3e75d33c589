// The move notation: the 30 slot names, an amount's short form, move text written and read, and
// the white space that separates moves and the integers of a scramble line. Pure functions and
// constant data; no I/O. Everything here may be shared between threads.
#pragma once

#include <vintaro/puzzle.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/messages.h"
#include "src/status.h"

namespace vtr::detail {

// The 30 move slots of every solution: 0-15 phase 1, 16 + m phase-2 move row m.
inline constexpr std::array<std::string_view, kSlotCount> kMoveNames = {
    "UDDD u", "DUDD u", "DDUD u", "DDDU u", "UDUU d", "DUUU d", "UUUD d", "UUDU d",
    "DDUU u", "DUDU u", "UDUD u", "UUDD u", "UUDD d", "DUDU d", "UDUD d", "DDUU d",
    "UUUU u", "UUUD u", "UUDU u", "UDUU u", "UDDU u", "UDDU d", "UDDD d", "DUUU u",
    "DUUD u", "DUUD d", "DUDD d", "DDUD d", "DDDU d", "DDDD d"};

// The white space of move text and of scramble lines: what C's isspace takes in the "C" locale.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Appends one move: nothing for amount 0, else a space, the name and the amount's short form
// (1 bare, 2..6 as the digit, 7..10 as 12 - x with an apostrophe, 11 as the apostrophe alone).
void appendMove(std::string& text, std::string_view name, int amount);

// The one reader of move text, fed in pieces of any size, in constant memory: it turns all
// zeros by each move as the move ends, so that at the end it holds the scramble the moves make
// from all zeros; optionally it also keeps the moves. The first fault ends the reading, and
// the fault is named with the place of the character (counted from 1) where it was found.
class MoveTextReader {
  public:
    // `moves`, when given, receives each move as it is read.
    explicit MoveTextReader(std::vector<Move>* moves = nullptr) : moves_(moves) {}

    // The text read so far began `count` characters into its line: places count from there.
    void startAt(std::size_t count) { at_ = count; }
    void feed(std::string_view bytes);
    // Ends the text: ok when it was move text, else vtr::Errc::kBadMoveText with what is wrong
    // and where ("not a move name at character 3").
    Status finish();
    // The scramble the moves read make from all zeros.
    const Scramble& scramble() const { return scramble_; }

  private:
    enum class State { kBetween, kName, kAmount, kTurned, kFault };

    void step(char c);
    void fail(message::MoveTextFault fault, std::size_t at);
    void endMove();

    std::vector<Move>* moves_;
    State state_ = State::kBetween;
    std::size_t at_ = 0;          // place of the next character, from 0
    std::size_t nameAt_ = 0;      // where the current name began
    std::array<char, 6> name_{};  // a name is six characters, "UDDD u"
    int nameLength_ = 0;
    int slot_ = 0;
    int amount_ = 1;
    bool digits_ = false;
    std::string error_;
    Scramble scramble_{};
};

}  // namespace vtr::detail
