// Moves as the hands make them, against a model of the mechanism that shares nothing with the
// move table: 18 dials (nine on each face, each counted clockwise as its own face sees it), four
// pins and four wheels. A pin up couples the four dials of its 2x2 block on the front and nothing
// on the back; a pin down couples its block on the back. A wheel turns its corner's axle, which
// carries the corner dial of both faces (seen from the back it turns the other way), and with it
// every dial coupled to a turning dial. The move table's 14 dials are the front's nine and the
// back's edges and centre.
#include <gtest/gtest.h>
#include <vintaro/instruction.h>
#include <vintaro/notation.h>
#include <vintaro/puzzle.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vtr::Corner;
using vtr::Direction;

// A place on a face as that face is seen: row and column 0..2.
struct Cell {
    int row;
    int col;
};

// The puzzle itself. Dials 0..8 are the front's row by row as seen from the front, 9..17 the
// back's row by row as seen from the back. Pins and wheels are numbered by the corner they sit
// at as seen from the front: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
class Mechanism {
  public:
    static int front(Cell c) { return c.row * 3 + c.col; }
    // Seen from the back, left and right swap.
    static int back(Cell frontCell) { return 9 + frontCell.row * 3 + (2 - frontCell.col); }

    void setPins(const std::array<bool, 4>& up) { up_ = up; }

    // Turns wheel `corner` by `clockwise` positions, clockwise as seen from the front.
    void turn(int corner, int clockwise) {
        std::set<int> moving = {front(cornerCell(corner)), back(cornerCell(corner))};
        // Couplings until nothing more moves: an engaged pin moves its whole block once one of
        // its dials moves, and each axle moves its two corner dials together.
        for (bool grew = true; grew;) {
            grew = false;
            for (int pin = 0; pin < 4; ++pin) {
                const std::vector<int> block = blockDials(pin, up_[pin]);
                bool touched = false;
                for (const int d : block) touched = touched || moving.count(d) > 0;
                if (!touched) continue;
                for (const int d : block) grew = moving.insert(d).second || grew;
            }
            for (int c = 0; c < 4; ++c) {
                const int f = front(cornerCell(c));
                const int b = back(cornerCell(c));
                if (moving.count(f) + moving.count(b) == 1) {
                    moving.insert(f);
                    moving.insert(b);
                    grew = true;
                }
            }
        }
        // One rotation of the whole coupled train: clockwise from the front is anticlockwise
        // from the back.
        for (const int d : moving) {
            const int delta = d < 9 ? clockwise : -clockwise;
            dials_[d] = ((dials_[d] + delta) % 12 + 12) % 12;
        }
    }

    // The 14 dials of the notation: d0..d8 the front, d9..d13 the back's top, left, centre,
    // right and bottom dials as seen from the back.
    vtr::Scramble dials() const {
        vtr::Scramble s{};
        for (int i = 0; i < 9; ++i) s[i] = dials_[i];
        const std::array<int, 5> backEdges = {9 + 1, 9 + 3, 9 + 4, 9 + 5, 9 + 7};
        for (int i = 0; i < 5; ++i) s[9 + i] = dials_[backEdges[i]];
        return s;
    }

    // The back's corners are the front's, turned the other way.
    bool axlesAgree() const {
        for (int c = 0; c < 4; ++c) {
            if ((dials_[front(cornerCell(c))] + dials_[back(cornerCell(c))]) % 12 != 0)
                return false;
        }
        return true;
    }

  private:
    static Cell cornerCell(int corner) { return {corner / 2 * 2, corner % 2 * 2}; }

    // The dials pin `pin` couples when it is `up` (the front block) or down (the back block).
    static std::vector<int> blockDials(int pin, bool up) {
        std::vector<int> dials;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                const Cell c{pin / 2 + i, pin % 2 + j};
                dials.push_back(up ? front(c) : back(c));
            }
        }
        return dials;
    }

    std::array<int, 18> dials_{};
    std::array<bool, 4> up_{};
};

// A move's name read for the hands, without the library: the pins, and the corners whose wheel
// the move may turn.
struct Reading {
    std::array<bool, 4> up;
    std::vector<int> wheels;
};

Reading read(std::string_view name) {
    Reading r{};
    for (int i = 0; i < 4; ++i) r.up[i] = name[i] == 'U';
    for (int i = 0; i < 4; ++i) {
        if (r.up[i] == (name[5] == 'u')) r.wheels.push_back(i);
    }
    return r;
}

vtr::Scramble times(const std::array<int, vtr::kDialCount>& effect, int amount) {
    vtr::Scramble s{};
    for (int i = 0; i < vtr::kDialCount; ++i) s[i] = ((effect[i] * amount) % 12 + 12) % 12;
    return s;
}

TEST(Instruction, EveryNameReadOnThePuzzleTurnsWhatTheMoveTableSays) {
    for (int slot = 0; slot < vtr::kSlotCount; ++slot) {
        const vtr::MoveSlot& row = vtr::moveSlots()[slot];
        const Reading reading = read(row.name);
        ASSERT_FALSE(reading.wheels.empty()) << row.name;
        // Any wheel the name allows, turned any amount clockwise, moves the dials as the table
        // says that amount of the move does.
        for (const int wheel : reading.wheels) {
            for (int amount = 1; amount < 12; ++amount) {
                Mechanism puzzle;
                puzzle.setPins(reading.up);
                puzzle.turn(wheel, amount);
                EXPECT_TRUE(puzzle.axlesAgree()) << row.name;
                EXPECT_EQ(puzzle.dials(), times(row.effect, amount))
                    << row.name << " wheel " << wheel << " amount " << amount;
            }
        }
    }
}

TEST(Instruction, WhatTheHandsDoMakesTheMove) {
    for (int slot = 0; slot < vtr::kSlotCount; ++slot) {
        for (int amount = 1; amount < 12; ++amount) {
            const vtr::Move move{slot, amount};
            const vtr::Instruction step = vtr::instruction(move);
            ASSERT_GE(step.steps, 1);
            ASSERT_LE(step.steps, 6);
            Mechanism puzzle;
            puzzle.setPins(step.pinsUp);
            const int clockwise =
                step.direction == Direction::kClockwise ? step.steps : -step.steps;
            puzzle.turn(static_cast<int>(step.wheel), clockwise);
            EXPECT_EQ(puzzle.dials(), vtr::applyMoves({}, {&move, 1}))
                << move.name() << " amount " << amount;
            // The steps and the way are the short form's: "u4" 4 clockwise, "u4'" 4 the other.
            const std::string text = vtr::formatMoves({&move, 1});
            const bool prime = text.back() == '\'';
            EXPECT_EQ(step.direction == Direction::kAnticlockwise, prime) << text;
            const char digit = text[text.size() - (prime ? 2 : 1)];
            EXPECT_EQ(step.steps, digit >= '2' && digit <= '6' ? digit - '0' : 1) << text;
        }
    }
}

struct TextCase {
    const char* move;
    const char* text;
};

// Each text without its opening "with the front facing you, ".
const TextCase kTexts[] = {
    {"UDDD u",
     "set the top-left pin up and the others down, then turn the top-left wheel 1 step clockwise"},
    {"DUDD u4",
     "set the top-right pin up and the others down, then turn the top-right wheel 4 steps "
     "clockwise"},
    {"UUDU d3'",
     "set the bottom-left pin down and the others up, then turn the bottom-left wheel 3 steps "
     "anticlockwise"},
    {"UDDU u'",
     "set the top-left and bottom-right pins up and the others down, then turn the top-left wheel "
     "1 step anticlockwise"},
    {"DUDU d6",
     "set the top-right and bottom-right pins up and the others down, then turn the top-left wheel "
     "6 steps clockwise"},
    {"UUUU u5'", "set all pins up, then turn the top-left wheel 5 steps anticlockwise"},
    {"DDDD d2", "set all pins down, then turn the top-left wheel 2 steps clockwise"},
    {"DDDU d",
     "set the bottom-right pin up and the others down, then turn the top-left wheel 1 step "
     "clockwise"},
    {"UUUD d2'",
     "set the bottom-right pin down and the others up, then turn the bottom-right wheel 2 steps "
     "anticlockwise"},
};

TEST(Instruction, Text) {
    for (const TextCase& row : kTexts) {
        const std::vector<vtr::Move> moves = vtr::parseMoves(row.move);
        ASSERT_EQ(moves.size(), 1U) << row.move;
        EXPECT_EQ(vtr::instructionText(vtr::instruction(moves[0])),
                  std::string("with the front facing you, ") + row.text)
            << row.move;
    }
    EXPECT_EQ(vtr::cornerName(Corner::kBottomRight), "bottom-right");
    EXPECT_EQ(vtr::directionName(Direction::kAnticlockwise), "anticlockwise");
}

TEST(Instruction, RefusesWhatIsNoMove) {
    for (const vtr::Move move : {vtr::Move{-1, 1}, vtr::Move{30, 1}, vtr::Move{0, 0},
                                 vtr::Move{0, 12}, vtr::Move{0, -1}}) {
        EXPECT_THROW(vtr::instruction(move), std::invalid_argument)
            << move.slot << " " << move.amount;
    }
}

}  // namespace
