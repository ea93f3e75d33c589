/*
 * Turns the bytes of one line into residues mod 12, or into a status that says why it could not.
 * feed passes bytes one at a time to step, a state machine whose state outlives the call, so a
 * number may be split between two pieces. endToken stores each finished integer and fault marks
 * the line as bad. finish closes a token still open, picks the outcome and resets the reader.
 */
#include "src/scramble_line.h"

#include <cstdio>

#include "src/messages.h"
#include "src/move_text.h"

namespace vtr::detail {
namespace {

// A faulty token is named by at most this many of its first bytes.
constexpr std::size_t kNamedBytes = 24;

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above every base, so the test against base_ also ends a number at any other character.
    return 99;
}

// The token's bytes as printable ASCII in quotes, others escaped, so that every output format
// can carry it.
std::string quoted(const std::string& bytes, bool cut) {
    std::string text = "\"";
    for (const char c : bytes) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c >= 0x20 && c < 0x7f) {
            text += c;
        } else {
            char hex[5];
            // Without the cast, a byte such as 0xe9 in a signed char would print as ffffffe9, cut
            // short by the buffer.
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            text += hex;
        }
    }
    return text + (cut ? "...\"" : "\"");
}

}  // namespace

void ScrambleLineReader::keep(char c) {
    if (mode_ != LineMode::kStrict) return;
    // The length counts on past the limit, and finish compares the two to see whether the name was
    // cut.
    if (token_.size() < kNamedBytes) token_ += c;
    ++tokenLength_;
}

void ScrambleLineReader::fault(char c) {
    faulty_ = true;
    // Strict mode names the faulty token up to the next white space.
    if (isBlank(c)) {
        state_ = State::kDone;
    } else {
        keep(c);
        state_ = State::kFault;
    }
}

void ScrambleLineReader::startToken(char c) {
    // Digits accumulate as a residue mod 12, so a value of any length reads exactly.
    if (c == '0') {
        // The next character decides between octal, hex and a plain 0; residue_ is already right
        // if none comes.
        residue_ = 0;
        state_ = State::kZero;
    } else {
        base_ = 10;
        residue_ = c - '0';
        state_ = State::kDigits;
    }
}

void ScrambleLineReader::endToken() {
    // The outer % 12 is for multiples of 12: -5 gives 7, but -24 gives 12 - 0 = 12, which must
    // become 0.
    const int value = negative_ ? (12 - residue_) % 12 : residue_;
    // Strict mode counts surplus integers for the error message; the guard keeps them out of the
    // array.
    if (count_ < scramble_.size()) scramble_[count_] = value;
    ++count_;
    negative_ = false;
    state_ =
        mode_ == LineMode::kPrompt && count_ == scramble_.size() ? State::kDone : State::kBetween;
}

void ScrambleLineReader::step(char c) {
    const bool strict = mode_ == LineMode::kStrict;
    switch (state_) {
        case State::kDone:
            return;
        case State::kFault:
            if (isBlank(c)) {
                state_ = State::kDone;
            } else {
                keep(c);
            }
            return;
        case State::kBetween:
            if (isBlank(c)) return;
            if (strict && blank_ && c == '#') {
                comment_ = true;
                state_ = State::kDone;
            }
            if (strict && blank_ && (c == 'U' || c == 'D')) {
                // Move text: the reader of moves takes this byte and the rest of the line.
                moveText_ = true;
                moves_.startAt(column_);
                state_ = State::kDone;
            }
            blank_ = false;
            if (state_ == State::kDone) return;
            token_.clear();
            tokenLength_ = 0;
            if (c == '+' || c == '-') {
                keep(c);
                negative_ = c == '-';
                state_ = State::kSign;
            } else if (digitValue(c) <= 9) {
                keep(c);
                startToken(c);
            } else {
                fault(c);
            }
            return;
        case State::kSign:
            if (digitValue(c) <= 9) {
                keep(c);
                startToken(c);
            } else {
                fault(c);
            }
            return;
        case State::kZero:
            if (c == 'x' || c == 'X') {
                keep(c);
                state_ = State::kHexStart;
                return;
            }
            // The character after the 0 goes on to the digit code below: in "017" the 1 and 7 give
            // 1 * 8 + 7 = 15, so 3.
            base_ = 8;
            state_ = State::kDigits;
            break;
        case State::kHexStart:
            // At the prompt "0x" with no hex digit after it is a 0, as scanf reads it.
            base_ = 16;
            state_ = State::kDigits;
            if (strict && digitValue(c) >= 16) {
                fault(c);
                return;
            }
            break;
        case State::kDigits:
            break;
    }
    // In the digits of base_.
    const int digit = digitValue(c);
    if (digit < base_) {
        keep(c);
        // Reducing at each digit loses nothing, and the sum stays at most 11 * 16 + 15 = 191. For
        // 0x1F the residue is 1, then 31 % 12 = 7.
        residue_ = (residue_ * base_ + digit) % 12;
        return;
    }
    if (strict && !isBlank(c)) {
        // A token the prompt would split, such as "08", "1,2" or "3x".
        fault(c);
        return;
    }
    // c is not part of this integer. The call below nests only once, since kBetween never reaches
    // the digit code.
    endToken();
    // At the prompt the next integer may begin right here.
    if (state_ == State::kBetween) step(c);
}

void ScrambleLineReader::feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // step sets moveText_ on the first letter without using it up, so moves_ gets that byte
        // and the rest; later pieces go to moves_ whole.
        if (!moveText_) {
            step(bytes[i]);
            if (!moveText_) {
                ++column_;
                continue;
            }
        }
        moves_.feed(bytes.substr(i));
        return;
    }
}

LineReading ScrambleLineReader::finish() {
    const bool strict = mode_ == LineMode::kStrict;
    switch (state_) {
        case State::kSign:
            // The blank stands for the end of the line: a sign without digits is a fault, and the
            // blank is not kept in its name.
            fault(' ');
            break;
        case State::kHexStart:
            if (strict) {
                fault(' ');
            } else {
                endToken();
            }
            break;
        case State::kZero:
        case State::kDigits:
            endToken();
            break;
        default:
            break;
    }
    LineReading reading;
    if (moveText_) {
        reading.status = moves_.finish();
        if (reading.status.ok()) reading.scramble = moves_.scramble();
    } else if (strict && (blank_ || comment_)) {
        reading.skipped = true;
    } else if (faulty_) {
        // Tested before the count, so the message names the bad token and not a count that stopped
        // short at it.
        reading.status = {Errc::kBadLine, strict ? message::notAnInteger(
                                                       quoted(token_, tokenLength_ > token_.size()))
                                                 : std::string()};
    } else if (strict ? count_ == scramble_.size() : count_ >= scramble_.size()) {
        reading.scramble = scramble_;
    } else {
        reading.status = {Errc::kBadLine, strict ? message::integerCount(count_) : std::string()};
    }
    *this = ScrambleLineReader(mode_);
    return reading;
}

std::optional<Scramble> parseScrambleLine(std::string_view line) {
    ScrambleLineReader reader(LineMode::kPrompt);
    reader.feed(line);
    LineReading reading = reader.finish();
    // An empty line ends here too: at the prompt it is zero integers, not a skipped line.
    if (!reading.status.ok()) return std::nullopt;
    return reading.scramble;
}

LineReading readStrictLine(std::string_view line) {
    ScrambleLineReader reader(LineMode::kStrict);
    reader.feed(line);
    return reader.finish();
}

}  // namespace vtr::detail
