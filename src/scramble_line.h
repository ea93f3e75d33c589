// Reading a scramble line: 14 integers in the syntax of scanf's %i, each reduced into 0..11. One
// reader, fed the line's bytes in pieces of any size, in one of two modes: the prompt's, which
// reads as scanf does, and the scripts', which takes whole tokens only, or move text. It keeps a
// few bytes of state whatever the line's length and does no I/O. One object belongs to one
// thread.
#pragma once

#include <vintaro/puzzle.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/move_text.h"
#include "src/status.h"

namespace vtr::detail {

enum class LineMode {
    // At the prompt: each integer may follow white space, carry a sign, and be hex (0x), octal
    // (leading 0) or decimal; it ends at the first character that cannot continue it, where the
    // next one may start at once ("08" is 0 then 8, "0x" alone is 0). Text after the fourteenth
    // is ignored; fewer than fourteen reject the line.
    kPrompt,
    // In batch input: the same integers, but each must be a whole token between white space
    // ("08", "1,2", "3x" and "0x" are faults), and a line holds exactly 14 of them. A line that
    // is blank or whose first character past white space is '#' is skipped. A line whose first
    // character past white space is 'U' or 'D' is move text instead, and holds the scramble
    // those moves make from all zeros.
    kStrict,
};

// What one line holds: a scramble, nothing to solve (skipped), or no scramble, which its status
// says (vtr::Errc::kBadLine, or kBadMoveText for move text; in strict mode with what is wrong).
struct LineReading {
    Status status;
    bool skipped = false;  // a blank line or a comment, in strict mode
    Scramble scramble{};   // when the status is ok and the line not skipped
};

class ScrambleLineReader {
  public:
    explicit ScrambleLineReader(LineMode mode) : mode_(mode) {}

    // Reads the next bytes of the line (without its line end).
    void feed(std::string_view bytes);
    // Ends the line: what it held. The reader is then ready for the next line.
    LineReading finish();

  private:
    enum class State { kBetween, kSign, kZero, kHexStart, kDigits, kDone, kFault };

    void step(char c);
    void startToken(char c);
    void endToken();
    void fault(char c);
    void keep(char c);

    LineMode mode_;
    // Strict mode: the line is move text, read by moves_ from its first letter on.
    bool moveText_ = false;
    std::size_t column_ = 0;  // bytes read before the move text
    MoveTextReader moves_;
    State state_ = State::kBetween;
    int base_ = 10;
    int residue_ = 0;
    bool negative_ = false;
    bool faulty_ = false;    // a token that is not an integer
    bool blank_ = true;      // nothing but white space so far
    bool comment_ = false;   // the first character past white space was '#'
    std::size_t count_ = 0;  // integers read (strict mode counts past 14)
    Scramble scramble_{};
    // Strict mode: the first bytes of the current token, to name it in an error.
    std::string token_;
    std::size_t tokenLength_ = 0;
};

// The scramble on a line typed at the prompt, or nothing when it holds fewer than 14 integers.
// A value of any size reduces to its exact residue mod 12.
std::optional<Scramble> parseScrambleLine(std::string_view line);

// A whole batch input line, read strictly.
LineReading readStrictLine(std::string_view line);

}  // namespace vtr::detail
