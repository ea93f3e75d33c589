// The move notation: a slot's name ("UDDD u") followed by its amount in short form (nothing for
// 1, the digit for 2..6, 12 minus the amount and an apostrophe for 7..10, an apostrophe alone for
// 11), moves separated by single spaces. Pure functions; safe from any thread.
#pragma once

#include <vintaro/puzzle.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vtr {

// The slot named `name` ("UDDD u"), or nothing when no slot has that name.
std::optional<int> slotOf(std::string_view name);

// Move text as the programs print it ("DUDD u UUDU d3 DUDU u4'"), without a leading space.
// std::invalid_argument for a move outside slots 0..29 and amounts 0..11 (amount 0 writes
// nothing).
std::string formatMoves(std::span<const Move> moves);

// Moves separated by white space, each a slot name followed at once by its amount's short form
// (or a number 1..11). std::invalid_argument naming the first fault and where it is.
std::vector<Move> parseMoves(std::string_view text);

// The scramble that the moves of `text` make from all zeros: a scramble written as the moves
// that make it, read into its 14 dials (applyMoves of all zeros and parseMoves(text)).
// std::invalid_argument as parseMoves.
Scramble scrambleFromMoves(std::string_view text);

}  // namespace vtr
