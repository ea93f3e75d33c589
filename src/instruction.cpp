#include <vintaro/instruction.h>

#include <stdexcept>

#include "src/move_text.h"

namespace vtr {
namespace {

constexpr std::array<std::string_view, 4> kCornerNames = {"top-left", "top-right", "bottom-left",
                                                          "bottom-right"};

// "the top-left pin up and the others down", or "all pins up" / "all pins down": the pins in the
// minority are named, so that a line says as little as it can.
std::string pinsText(const std::array<bool, 4>& up) {
    int upCount = 0;
    for (const bool pin : up) upCount += pin ? 1 : 0;
    if (upCount == 0) return "all pins down";
    if (upCount == 4) return "all pins up";
    // Named: the pins up, unless three are up (then the one down).
    const bool named = upCount <= 2;
    std::string names = "the ";
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (up[i] != named) continue;
        if (count++ > 0) names += " and ";
        names += kCornerNames[i];
    }
    return names + (count == 1 ? " pin " : " pins ") + (named ? "up" : "down") +
           " and the others " + (named ? "down" : "up");
}

}  // namespace

Instruction instruction(const Move& move) {
    if (move.slot < 0 || move.slot >= kSlotCount) {
        throw std::invalid_argument("move slot " + std::to_string(move.slot) + " is outside 0..29");
    }
    if (move.amount < 1 || move.amount >= kPositions) {
        throw std::invalid_argument("move amount " + std::to_string(move.amount) +
                                    " is outside 1..11");
    }
    // The name says it all: "UDDU u" is the pins in corner order, then the kind of wheel.
    const std::string_view name = detail::kMoveNames[move.slot];
    Instruction result;
    for (int i = 0; i < 4; ++i) result.pinsUp[i] = name[i] == 'U';
    const bool wheelUp = name[5] == 'u';
    for (int i = 3; i >= 0; --i) {
        if (result.pinsUp[i] == wheelUp) result.wheel = static_cast<Corner>(i);
    }
    // Up to half a turn clockwise, else the rest anticlockwise, as the short form writes it.
    if (move.amount <= kPositions / 2) {
        result.steps = move.amount;
        result.direction = Direction::kClockwise;
    } else {
        result.steps = kPositions - move.amount;
        result.direction = Direction::kAnticlockwise;
    }
    return result;
}

std::string_view cornerName(Corner corner) {
    return kCornerNames[static_cast<int>(corner)];
}

std::string_view directionName(Direction direction) {
    return direction == Direction::kClockwise ? "clockwise" : "anticlockwise";
}

std::string instructionText(const Instruction& instruction) {
    return "with the front facing you, set " + pinsText(instruction.pinsUp) + ", then turn the " +
           std::string(cornerName(instruction.wheel)) + " wheel " +
           std::to_string(instruction.steps) + (instruction.steps == 1 ? " step " : " steps ") +
           std::string(directionName(instruction.direction));
}

}  // namespace vtr
