// The library's view for JavaScript (embind), under the npm package and the page: the move table,
// reading a scramble typed as 14 integers or as moves, reading move text alone, moves applied,
// each move as the hands make it, the solver and the statistics program's draws. Plain values
// cross as JavaScript arrays and objects; nothing here throws into JavaScript: every input is
// checked first and faults come back as text.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <vintaro/vintaro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/move_text.h"
#include "src/scramble_line.h"
#include "src/table.h"

namespace {

using emscripten::val;

template <typename Range>
val arrayOf(const Range& values) {
    val array = val::array();
    for (const auto& v : values) array.call<void>("push", v);
    return array;
}

// 14 integers 0..11 from JavaScript, or nothing.
bool scrambleOf(const val& value, vtr::Scramble& scramble) {
    if (!value.isArray() || value["length"].as<int>() != vtr::kDialCount) return false;
    for (int i = 0; i < vtr::kDialCount; ++i) {
        const val dial = value[i];
        if (!dial.isNumber()) return false;
        const double x = dial.as<double>();
        if (!(x >= 0 && x < vtr::kPositions) || x != static_cast<int>(x)) return false;
        scramble[i] = static_cast<int>(x);
    }
    return true;
}

// [{name, effect: [14 of -1, 0, +1]}] in slot order.
val moveSlots() {
    val slots = val::array();
    for (const vtr::MoveSlot& slot : vtr::moveSlots()) {
        val entry = val::object();
        entry.set("name", std::string(slot.name));
        entry.set("effect", arrayOf(slot.effect));
        slots.call<void>("push", entry);
    }
    return slots;
}

// A line as batch input reads it: 14 integers (each reduced into 0..11) or move text (the
// scramble those moves make from all zeros). {scramble} or {error}.
val readScramble(const std::string& text) {
    val result = val::object();
    const vtr::detail::LineReading reading = vtr::detail::readStrictLine(text);
    if (!reading.status.ok()) {
        result.set("error", reading.status.detail());
    } else if (reading.skipped) {
        result.set("error", std::string("type 14 integers or a move sequence"));
    } else {
        result.set("scramble", arrayOf(reading.scramble));
    }
    return result;
}

// The scramble that move text makes from all zeros, read as vtr::scrambleFromMoves reads it:
// {scramble} or {error}.
val movesScramble(const std::string& text) {
    vtr::detail::MoveTextReader reader;
    reader.feed(text);
    const auto status = reader.finish();
    val result = val::object();
    if (status.ok()) {
        result.set("scramble", arrayOf(reader.scramble()));
    } else {
        result.set("error", status.detail());
    }
    return result;
}

// The moves of move text, read as vtr::parseMoves reads them: {moves: [{slot, amount}...]} or
// {error}.
val readMoves(const std::string& text) {
    std::vector<vtr::Move> moves;
    vtr::detail::MoveTextReader reader(&moves);
    reader.feed(text);
    const auto status = reader.finish();
    val result = val::object();
    if (!status.ok()) {
        result.set("error", status.detail());
        return result;
    }
    val list = val::array();
    for (const vtr::Move& m : moves) {
        val move = val::object();
        move.set("slot", m.slot);
        move.set("amount", m.amount);
        list.call<void>("push", move);
    }
    result.set("moves", list);
    return result;
}

// The scramble after one move of `slot` by `amount`; null for anything out of range.
val applyMove(const val& scramble, int slot, int amount) {
    vtr::Scramble s;
    if (!scrambleOf(scramble, s) || slot < 0 || slot >= vtr::kSlotCount || amount < 0 ||
        amount >= vtr::kPositions) {
        return val::null();
    }
    const vtr::Move move{slot, amount};
    return arrayOf(vtr::applyMoves(s, {&move, 1}));
}

// {move, pins: ["up"|"down" x4], wheel, steps, direction, text}: the move of `slot` by `amount`
// as the hands make it (vtr::instruction); null for anything out of range or an amount of 0.
val instructionOf(int slot, int amount) {
    if (slot < 0 || slot >= vtr::kSlotCount || amount < 1 || amount >= vtr::kPositions) {
        return val::null();
    }
    const vtr::Move move{slot, amount};
    const vtr::Instruction step = vtr::instruction(move);
    val pins = val::array();
    for (const bool up : step.pinsUp) pins.call<void>("push", std::string(up ? "up" : "down"));
    val result = val::object();
    result.set("move", vtr::formatMoves({&move, 1}));
    result.set("pins", pins);
    result.set("wheel", std::string(vtr::cornerName(step.wheel)));
    result.set("steps", step.steps);
    result.set("direction", std::string(vtr::directionName(step.direction)));
    result.set("text", vtr::instructionText(step));
    return result;
}

// The solver with its table generated here; `valid` says whether the table is exactly the
// phase-2 table (its hash is the one the programs check files against).
class PageSolver {
  public:
    PageSolver() : valid_(vtr::detail::isValidPhase2Table(solver_.table().data())) {}

    bool valid() const { return valid_; }

    // {length, phase1, text, moves: [{slot, amount, text, instruction}...]} (instruction as
    // instructionOf gives it), or null for a bad scramble or table.
    val solve(const val& scramble) const {
        vtr::Scramble s;
        if (!valid_ || !scrambleOf(scramble, s)) return val::null();
        const vtr::Solution solution = solver_.solve(s);
        val result = val::object();
        result.set("length", solution.length);
        result.set("phase1", solution.phase1);
        result.set("text", solution.text);
        val moves = val::array();
        for (const vtr::Move& m : solution.moves) {
            val move = val::object();
            move.set("slot", m.slot);
            move.set("amount", m.amount);
            move.set("text", vtr::formatMoves({&m, 1}));
            move.set("instruction", instructionOf(m.slot, m.amount));
            moves.call<void>("push", move);
        }
        result.set("moves", moves);
        return result;
    }

    // The optimal length, or -1 for a bad scramble or table.
    int optimalLength(const val& scramble) const {
        vtr::Scramble s;
        if (!valid_ || !scrambleOf(scramble, s)) return -1;
        return solver_.optimalLength(s);
    }

    // The optimal lengths of the next `count` draws of `draws`, counted into `counts` (15
    // entries, one per length): the statistics program's loop, a piece at a time.
    void countOptimalLengths(vtr::ScrambleDraws& draws, int count, val counts) const {
        if (!valid_) return;
        for (int i = 0; i < count; ++i) {
            const int length = solver_.optimalLength(draws.next());
            counts.set(length, counts[length].as<int>() + 1);
        }
    }

  private:
    vtr::Solver solver_;
    bool valid_;
};

val nextDraw(vtr::ScrambleDraws& draws) {
    return arrayOf(draws.next());
}

// The vector level by the name VINTARO_ISA, vtr::isa() and Python's isa() give it ("simd128").
std::string isa() {
    return std::string(vtr::isa());
}

std::string version() {
    return std::string(vtr::version());
}

}  // namespace

EMSCRIPTEN_BINDINGS(vintaro) {
    emscripten::function("moveSlots", &moveSlots);
    emscripten::function("readScramble", &readScramble);
    emscripten::function("movesScramble", &movesScramble);
    emscripten::function("readMoves", &readMoves);
    emscripten::function("applyMove", &applyMove);
    emscripten::function("instruction", &instructionOf);
    emscripten::function("isa", &isa);
    emscripten::function("version", &version);
    emscripten::class_<PageSolver>("Solver")
        .constructor<>()
        .function("valid", &PageSolver::valid)
        .function("solve", &PageSolver::solve)
        .function("optimalLength", &PageSolver::optimalLength)
        .function("countOptimalLengths", &PageSolver::countOptimalLengths);
    emscripten::class_<vtr::ScrambleDraws>("ScrambleDraws")
        .constructor<std::uint32_t>()
        .function("next", &nextDraw);
}
