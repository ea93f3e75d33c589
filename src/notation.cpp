/*
 * Turns moves into text and back. The public functions wrap the detail ones: formatting checks
 * slots and amounts before a name is looked up, and parsing turns a reported error into
 * std::invalid_argument.
 */
#include "src/notation.h"

#include <vintaro/notation.h>

#include <stdexcept>

#include "src/moves.h"

namespace vtr::detail {

// Amounts above 6 are written as 12 - amount with an apostrophe: 7 gives 5', 11 a bare apostrophe.
// Amount 1 is the name alone.
void appendMove(std::string& text, std::string_view name, int amount) {
    if (amount == 0) return;
    text += ' ';
    text += name;
    if (amount >= 2 && amount <= 6) {
        text += static_cast<char>('0' + amount);
    } else if (amount >= 7 && amount <= 10) {
        text += static_cast<char>('0' + 12 - amount);
        text += '\'';
    } else if (amount == 11) {
        text += '\'';
    }
}

// Slots index kMoveNames unchecked, so they must already be in range.
std::string moveText(std::span<const Move> moves) {
    std::string text;
    for (const Move& move : moves) appendMove(text, kMoveNames[move.slot], move.amount);
    if (!text.empty()) text.erase(0, 1);
    return text;
}

// `error` may be null and is set only on failure, with a position counted from 1. Blank text gives
// an empty list.
std::optional<std::vector<Move>> parseMoveText(std::string_view text, std::string* error) {
    std::vector<Move> moves;
    std::size_t at = 0;
    auto fail = [&](const std::string& what) -> std::optional<std::vector<Move>> {
        if (error) *error = what + " at character " + std::to_string(at + 1);
        return std::nullopt;
    };
    for (;;) {
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at == text.size()) return moves;
        // A name is four letters U or D, a space and u or d: six characters.
        int slot = -1;
        for (int s = 0; s < kSlotCount && text.size() - at >= 6; ++s) {
            if (text.compare(at, 6, kMoveNames[s]) == 0) slot = s;
        }
        if (slot < 0) return fail("not a move name");
        at += 6;
        int amount = 1;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            amount = 0;
            // Stopping at 100 keeps a long run of digits from overflowing int; the amount is out
            // of range by then anyway.
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && amount < 100) {
                amount = amount * 10 + (text[at++] - '0');
            }
            if (amount < 1 || amount > 11) return fail("amount out of 1..11");
        }
        if (at < text.size() && text[at] == '\'') {
            // Reverses the apostrophe form: 5' becomes 7, and a bare apostrophe, from the default
            // 1, becomes 11.
            amount = 12 - amount;
            ++at;
        }
        if (at < text.size() && !isBlank(text[at])) return fail("unexpected character");
        moves.push_back({slot, amount});
    }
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
    detail::requireMoves(moves);
    return detail::moveText(moves);
}

std::vector<Move> parseMoves(std::string_view text) {
    std::string error;
    auto moves = detail::parseMoveText(text, &error);
    if (!moves) throw std::invalid_argument(error);
    return std::move(*moves);
}

}  // namespace vtr
