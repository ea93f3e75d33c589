// The puzzle as a program sees it: 14 dials of 12 positions, the 30 move slots every solution is
// laid out in, and moves. Plain values and pure functions; all of it may be shared between
// threads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vtr {

// Every dial shows one of 12 positions, 0..11; amounts of moves live in the same ring.
inline constexpr int kPositions = 12;

// 12^n: how many settings n dials have. Every size of the puzzle's sets comes from it (12^6
// phase-2 tuples, 12^8 cosets).
constexpr std::uint64_t pow12(int n) {
    return n == 0 ? 1 : kPositions * pow12(n - 1);
}

// A scramble: dials d0..d13, each 0..11.
inline constexpr int kDialCount = 14;
using Scramble = std::array<int, kDialCount>;

// The 30 move slots every solution is laid out in, phase-1 slots 0-15, phase-2 slots 16-29.
inline constexpr int kSlotCount = 30;
inline constexpr int kPhase1SlotCount = 16;

// One move: slot 0..29 turned by amount 1..11.
struct Move {
    int slot = 0;
    int amount = 0;
    // The slot's name, such as "UDDD u"; empty for a slot outside 0..29.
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

// The scramble with each value reduced into 0..11 (-1 becomes 11, 14 becomes 2).
// std::invalid_argument unless there are exactly 14 values.
Scramble reduce(std::span<const long long> values);

// `scramble` after `moves`, dials reduced into 0..11. Applying a solution to its scramble
// gives all zeros. std::invalid_argument for a dial outside 0..11 or a move outside its ranges
// (slot 0..29, amount 0..11).
Scramble applyMoves(const Scramble& scramble, std::span<const Move> moves);

}  // namespace vtr
