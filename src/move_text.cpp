/*
 * Writes moves as text and reads them back with a state machine that takes one character at a
 * time. feed passes each character to step, endMove turns the scramble by each finished move, and
 * fail stops the reading. The last move may have no blank after it, so finish must be called
 * before the result is used. parseMoves and scrambleFromMoves wrap this sequence and throw
 * std::invalid_argument on a fault.
 */
#include "src/move_text.h"

#include <vintaro/notation.h>

#include <stdexcept>

#include "src/moves.h"

namespace vtr::detail {

// An amount outside 0..11 would be written as a bare name, that is, as 1, so formatMoves checks
// its moves first.
void appendMove(std::string& text, std::string_view name, int amount) {
    if (amount == 0) return;
    text += ' ';
    text += name;
    if (amount >= 2 && amount <= 6) {
        text += static_cast<char>('0' + amount);
    } else if (amount >= 7 && amount <= 10) {
        // Amounts 7..10 give 5..2, always one digit: 9 is written as 3'.
        text += static_cast<char>('0' + 12 - amount);
        text += '\'';
    } else if (amount == 11) {
        text += '\'';
    }
}

void MoveTextReader::fail(message::MoveTextFault fault, std::size_t at) {
    error_ = message::moveText(fault, at);
    state_ = State::kFault;
}

void MoveTextReader::endMove() {
    const Move move{slot_, amount_};
    // The slot comes from slotOf and the amount is within 1..11 by now, so applyMoves does not
    // refuse the move.
    scramble_ = applyMoves(scramble_, {&move, 1});
    if (moves_ != nullptr) moves_->push_back(move);
    state_ = State::kBetween;
}

void MoveTextReader::step(char c) {
    switch (state_) {
        case State::kFault:
            return;
        case State::kBetween:
            if (isBlank(c)) return;
            nameAt_ = at_;
            nameLength_ = 0;
            state_ = State::kName;
            [[fallthrough]];
        case State::kName: {
            // The blank inside a name is stored like any other character; blanks separate moves
            // only in the other states.
            name_[nameLength_++] = c;
            if (nameLength_ < static_cast<int>(name_.size())) return;
            const auto slot = slotOf({name_.data(), name_.size()});
            if (!slot) return fail(message::MoveTextFault::kName, nameAt_);
            slot_ = *slot;
            amount_ = 1;
            digits_ = false;
            state_ = State::kAmount;
            return;
        }
        case State::kAmount:
            // Digits make a number of at most three; the amount is 1..11.
            if (c >= '0' && c <= '9' && (!digits_ || amount_ < 100)) {
                // The first digit replaces the default 1 and later ones append: "11" goes 1, then
                // 11. The bound of 100 keeps the amount below 1000 however many digits come.
                amount_ = (digits_ ? amount_ * 10 : 0) + (c - '0');
                digits_ = true;
                return;
            }
            if (digits_ && (amount_ < 1 || amount_ > 11))
                return fail(message::MoveTextFault::kAmount, at_);
            if (c == '\'') {
                // 3' gives 9, and an apostrophe alone turns the default 1 into 11.
                amount_ = 12 - amount_;
                state_ = State::kTurned;
                return;
            }
            [[fallthrough]];
        case State::kTurned:
            if (!isBlank(c)) return fail(message::MoveTextFault::kCharacter, at_);
            endMove();
            return;
    }
}

void MoveTextReader::feed(std::string_view bytes) {
    for (const char c : bytes) {
        step(c);
        // Counted after step, so that a fault names the character being read.
        ++at_;
    }
}

Status MoveTextReader::finish() {
    switch (state_) {
        case State::kName:
            fail(message::MoveTextFault::kName, nameAt_);
            break;
        case State::kAmount:
            // The end of the text takes the place of the blank, so the range check that step makes
            // after the digits is repeated here.
            if (digits_ && (amount_ < 1 || amount_ > 11)) {
                fail(message::MoveTextFault::kAmount, at_);
            } else {
                endMove();
            }
            break;
        case State::kTurned:
            endMove();
            break;
        // Between moves there is nothing to end, so empty text is valid and leaves all zeros; an
        // earlier fault is kept.
        default:
            break;
    }
    if (state_ == State::kFault) return {Errc::kBadMoveText, error_};
    return {};
}

}  // namespace vtr::detail

namespace vtr {

std::optional<int> slotOf(std::string_view name) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (detail::kMoveNames[i] == name) return i;
    }
    return std::nullopt;
}

std::string formatMoves(std::span<const Move> moves) {
    // Must come before the loop, which uses each slot as an index into the names.
    detail::requireMoves(moves);
    std::string text;
    for (const Move& move : moves)
        detail::appendMove(text, detail::kMoveNames[move.slot], move.amount);
    if (!text.empty()) text.erase(0, 1);
    return text;
}

std::vector<Move> parseMoves(std::string_view text) {
    std::vector<Move> moves;
    detail::MoveTextReader reader(&moves);
    reader.feed(text);
    if (const detail::Status status = reader.finish(); !status.ok()) {
        throw std::invalid_argument(status.detail());
    }
    return moves;
}

Scramble scrambleFromMoves(std::string_view text) {
    // Without a vector the reader keeps only the scramble, so memory does not grow with the number
    // of moves.
    detail::MoveTextReader reader;
    reader.feed(text);
    if (const detail::Status status = reader.finish(); !status.ok()) {
        throw std::invalid_argument(status.detail());
    }
    return reader.scramble();
}

}  // namespace vtr
