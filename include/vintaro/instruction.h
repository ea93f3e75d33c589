// A move as the hands make it on the puzzle itself: the four pins set up or down, one wheel
// turned some steps one way. Pure functions over the move names; safe from any thread.
//
// Everything is as seen from the front (the face of d0..d8). Each letter of a move's name is
// one pin, top-left, top-right, bottom-left, bottom-right, U up and D down; a `u` move turns a
// wheel at a corner whose pin is up, a `d` move one whose pin is down (every such wheel turns the
// same dials); the amount is how many positions the wheel turns clockwise, and the short form
// writes amounts 7..11 as 5..1 positions anticlockwise.
#pragma once

#include <vintaro/puzzle.h>

#include <array>
#include <string>
#include <string_view>

namespace vtr {

// A corner as seen from the front: the place of a pin (between the dials of that corner's 2x2
// block) and of a wheel.
enum class Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The way a wheel turns, as seen from the front.
enum class Direction { kClockwise, kAnticlockwise };

// One move for the hands.
struct Instruction {
    // Each pin up (true) or down, in the order of Corner.
    std::array<bool, 4> pinsUp{};
    // The wheel to turn: of the corners whose pin the move turns by (up for `u`, down for `d`),
    // the first in the order of Corner. The others would turn the same dials.
    Corner wheel = Corner::kTopLeft;
    int steps = 1;  // 1..6 positions
    Direction direction = Direction::kClockwise;
    friend bool operator==(const Instruction&, const Instruction&) = default;
};

// The instruction for `move`. std::invalid_argument for a slot outside 0..29 or an amount
// outside 1..11.
Instruction instruction(const Move& move);

// "top-left", "top-right", "bottom-left", "bottom-right".
std::string_view cornerName(Corner corner);

// "clockwise" or "anticlockwise".
std::string_view directionName(Direction direction);

// The instruction as one sentence, without a capital or a full stop: "with the front facing you,
// set the top-left pin up and the others down, then turn the top-left wheel 4 steps clockwise".
std::string instructionText(const Instruction& instruction);

}  // namespace vtr
