/*
 * Carries a solution between three forms: an amount per slot, a list of nonzero moves, and text.
 * solutionAmounts computes the amounts, movesOf reduces them to the list, and applyMoves or
 * moveText consumes it, while parseMoveText rebuilds the list from text. No state is kept between
 * calls.
 */
#include "core/moves.h"

#include <sstream>

#include "core/printer.h"

namespace vintaro_core {

// The formulas that subtract add a multiple of 12 first, since % of a negative number is negative
// in C++. With dials and amounts in 0..11, slot 8's sum is at least -33 before the 36: d1=2, d4=9,
// a2=5, a3=4 gives -16 + 36 = 20, so amount 8.
std::array<int, kSlotCount> solutionAmounts(const int* d, const int* a, const std::uint8_t* table,
                                            const std::uint8_t* moves) {
    // Slots 4-7 carry the d-group amounts negated; slots 8-11 take dial minus reference d4,
    // slots 12-15 reference d11 minus dial.
    std::array<int, kSlotCount> slot = {a[0],
                                        a[1],
                                        a[2],
                                        a[3],
                                        (12 - a[4]) % 12,
                                        (12 - a[5]) % 12,
                                        (12 - a[6]) % 12,
                                        (12 - a[7]) % 12,
                                        (d[1] - d[4] - a[2] - a[3] + 36) % 12,
                                        (d[3] - d[4] - a[1] - a[3] + 36) % 12,
                                        (d[5] - d[4] - a[0] - a[2] + 36) % 12,
                                        (d[7] - d[4] - a[0] - a[1] + 36) % 12,
                                        (d[11] - d[9] + a[6] + a[7] + 12) % 12,
                                        (d[11] - d[10] + a[5] + a[7] + 12) % 12,
                                        (d[11] - d[12] + a[4] + a[6] + 12) % 12,
                                        (d[11] - d[13] + a[4] + a[5] + 12) % 12};

    Coords current = afterPhase1(scrambleCoords(d), a);
    int distance = table[phase2Index(current)];
    // Each step lowers the distance by one, so the descent ends even on a damaged table.
    while (distance > 0) {
        bool stepped = false;
        for (int m = 0; m < kPhase2MoveCount && !stepped; ++m) {
            const std::uint8_t* row = moves + m * kCoordCount;
            for (int k = 1; k < kModulus && !stepped; ++k) {
                Coords trial{};
                for (int j = 0; j < kCoordCount; ++j) trial[j] = (current[j] + k * row[j]) % 12;
                if (table[phase2Index(trial)] == distance - 1) {
                    // Two turns of one row merge into one, so on a true distance table no row
                    // recurs in the descent and nothing is overwritten here.
                    slot[16 + m] = k;
                    current = trial;
                    stepped = true;
                }
            }
        }
        if (!stepped) break;
        --distance;
    }
    return slot;
}

std::vector<SlotMove> movesOf(const std::array<int, kSlotCount>& amounts) {
    std::vector<SlotMove> moves;
    for (int s = 0; s < kSlotCount; ++s) {
        if (amounts[s] != 0) moves.push_back({s, amounts[s]});
    }
    return moves;
}

// Turns only add modulo 12, so the order of moves does not change the result. A dial at 5 with
// effect -1 and amount 3 becomes (5 + 11 * 3) % 12 = 2.
Scramble applyMoves(Scramble scramble, const std::vector<SlotMove>& moves) {
    for (const SlotMove& move : moves) {
        for (int i = 0; i < kDialCount; ++i) {
            // An effect of -1 turned by k is 12 - k; every sum stays non-negative.
            scramble[i] =
                (scramble[i] + (kModulus + kMoveEffects[move.slot][i]) * move.amount) % kModulus;
        }
    }
    return scramble;
}

std::string moveText(const std::vector<SlotMove>& moves) {
    std::ostringstream out;
    for (const SlotMove& move : moves) writeMove(out, kMoveNames[move.slot], move.amount);
    std::string text = out.str();
    if (!text.empty()) text.erase(0, 1);
    return text;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::vector<SlotMove>> parseMoveText(std::string_view text, std::string* error) {
    std::vector<SlotMove> moves;
    std::size_t at = 0;
    // Captures `at` by reference, so the 1-based position is where reading stopped: "UDDD u12"
    // fails at character 9, just past the number.
    auto fail = [&](const std::string& what) -> std::optional<std::vector<SlotMove>> {
        if (error) *error = what + " at character " + std::to_string(at + 1);
        return std::nullopt;
    };
    for (;;) {
        while (at < text.size() && isSpace(text[at])) ++at;
        if (at == text.size()) return moves;
        // A name is four letters U or D, a space and u or d: six characters.
        int slot = -1;
        // `at` never exceeds the size, so the subtraction cannot wrap; a shorter remainder leaves
        // slot at -1.
        for (int s = 0; s < kSlotCount && text.size() - at >= 6; ++s) {
            if (text.compare(at, 6, kMoveNames[s]) == 0) slot = s;
        }
        if (slot < 0) return fail("not a move name");
        at += 6;
        int amount = 1;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            amount = 0;
            // Stopping at 100 keeps a long digit run from overflowing int, and the range check
            // then rejects it.
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && amount < 100) {
                amount = amount * 10 + (text[at++] - '0');
            }
            // Checked before the apostrophe is applied, so that 12 - amount also stays in 1..11.
            if (amount < 1 || amount > 11) return fail("amount out of 1..11");
        }
        if (at < text.size() && text[at] == '\'') {
            amount = 12 - amount;
            ++at;
        }
        // Moves must be separated: "UDDD u2DUDD u" is refused at the second D of the text's next
        // name.
        if (at < text.size() && !isSpace(text[at])) return fail("unexpected character");
        moves.push_back({slot, amount});
    }
}

}  // namespace vintaro_core
