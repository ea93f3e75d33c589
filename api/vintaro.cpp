/*
 * Implements the public solver interface over the core namespace: dials and moves are
 * range-checked here, converted to the core's types, and the core's answers converted back. A
 * Solver fills its phase-2 table while it is constructed, by generating it or by way of a table
 * file, and its const methods only read that table afterwards. The batch methods check their whole
 * input first and then split it over threads that share the one table. Dials or moves out of range
 * raise std::invalid_argument before the core sees them.
 */
#include "vintaro/vintaro.h"

#include <ostream>
#include <random>
#include <streambuf>

#include "core/draw.h"
#include "core/moves.h"
#include "core/parallel.h"
#include "core/phase2_table.h"
#include "core/printer.h"
#include "core/search.h"

namespace vtr {

namespace core = vintaro_core;

namespace {

// Amounts are refused rather than reduced: slot 29 with amount 11 passes, while amount 12 throws
// although it equals 0 modulo 12. One bad move throws for the whole list.
std::vector<core::SlotMove> toCore(std::span<const Move> moves) {
    std::vector<core::SlotMove> out;
    out.reserve(moves.size());
    for (const Move& m : moves) {
        if (m.slot < 0 || m.slot >= kSlotCount || m.amount < 0 || m.amount >= core::kModulus) {
            throw std::invalid_argument("move (" + std::to_string(m.slot) + ", " +
                                        std::to_string(m.amount) +
                                        ") outside slots 0..29 and amounts 0..11");
        }
        out.push_back({m.slot, m.amount});
    }
    return out;
}

std::vector<Move> fromCore(const std::vector<core::SlotMove>& moves) {
    std::vector<Move> out;
    out.reserve(moves.size());
    for (const core::SlotMove& m : moves) out.push_back({m.slot, m.amount});
    return out;
}

// Checks without correcting: a dial of 12 throws here, while reduce turns it into 0.
void requireDials(const Scramble& scramble) {
    for (int dial : scramble) {
        if (dial < 0 || dial >= core::kModulus) {
            throw std::invalid_argument("dial " + std::to_string(dial) + " outside 0..11");
        }
    }
}

// Swallows the table messages the programs print; the library reports through its result.
class Discard : public std::streambuf {
  protected:
    // A result other than eof counts as success, so the stream on top stays good while the
    // character is dropped.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

}  // namespace

std::string_view Move::name() const {
    // A Move can hold any number as its slot, so one outside the table gives an empty name instead
    // of an out-of-bounds read.
    return slot >= 0 && slot < kSlotCount ? core::kMoveNames[slot] : std::string_view{};
}

const std::array<MoveSlot, kSlotCount>& moveSlots() {
    // Built on the first call; the language makes this initialisation thread-safe, and the
    // returned reference stays valid for the rest of the run.
    static const std::array<MoveSlot, kSlotCount> slots = [] {
        std::array<MoveSlot, kSlotCount> s{};
        for (int i = 0; i < kSlotCount; ++i) {
            s[i].name = core::kMoveNames[i];
            for (int j = 0; j < kDialCount; ++j) s[i].effect[j] = core::kMoveEffects[i][j];
        }
        return s;
    }();
    return slots;
}

std::optional<int> slotOf(std::string_view name) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (core::kMoveNames[i] == name) return i;
    }
    return std::nullopt;
}

Scramble reduce(std::span<const long long> values) {
    if (values.size() != kDialCount) {
        throw std::invalid_argument("a scramble has 14 dials, not " +
                                    std::to_string(values.size()));
    }
    Scramble s{};
    for (int i = 0; i < kDialCount; ++i) {
        // The remainder takes the sign of the dividend, so a negative one needs another modulus:
        // -13 leaves -1, which becomes 11, while 25 leaves 1 and stays.
        const long long r = values[i] % core::kModulus;
        s[i] = static_cast<int>(r < 0 ? r + core::kModulus : r);
    }
    return s;
}

Scramble applyMoves(const Scramble& scramble, std::span<const Move> moves) {
    requireDials(scramble);
    return core::applyMoves(scramble, toCore(moves));
}

std::string formatMoves(std::span<const Move> moves) {
    return core::moveText(toCore(moves));
}

std::vector<Move> parseMoves(std::string_view text) {
    std::string error;
    const auto moves = core::parseMoveText(text, &error);
    // The parser's own message becomes the text of the exception.
    if (!moves) throw std::invalid_argument(error);
    return fromCore(*moves);
}

TableFileError::TableFileError(const std::filesystem::path& path)
    : std::runtime_error("table file " + path.string() +
                         " is damaged or unreadable, or could not be written"),
      path_(path) {}

struct Solver::Table {
    core::TableBuffer bytes;
};

Solver::Solver() : source_(TableSource::kGenerated) {
    auto table = std::make_shared<Table>();
    core::generatePhase2Table(core::kPhase2Moves.data(), table->bytes.data());
    table_ = std::move(table);
}

Solver::Solver(const std::filesystem::path& tableFile) {
    // Stored in table_ only once it is filled; if the file step throws, this local owner frees the
    // buffer.
    auto table = std::make_shared<Table>();
    Discard discard;
    std::ostream messages(&discard);
    switch (core::preparePhase2Table(core::kPhase2Moves.data(), table->bytes.data(), messages,
                                     tableFile)) {
        case core::TableOutcome::kLoaded:
            source_ = TableSource::kLoaded;
            break;
        case core::TableOutcome::kGenerated:
            // Generating on this path includes writing the file, hence kWritten; kGenerated is
            // what the default constructor reports, which touches no file.
            source_ = TableSource::kWritten;
            break;
        case core::TableOutcome::kFileError:
            throw TableFileError(tableFile);
    }
    table_ = std::move(table);
}

TableSource Solver::source() const {
    return source_;
}

Solution Solver::solve(const Scramble& scramble) const {
    requireDials(scramble);
    const core::FullSearch search = core::searchAll(scramble.data(), table_->bytes.data());
    // searchAll gives the best length and the choice that reached it; solutionAmounts expands that
    // choice through the table, and movesOf turns the amounts into moves.
    const std::vector<core::SlotMove> moves = core::movesOf(core::solutionAmounts(
        scramble.data(), search.best.data(), table_->bytes.data(), core::kPhase2Moves.data()));
    int phase1 = 0;
    // Slots below 16 belong to phase 1: moves in slots 3, 15 and 16 give a count of 2.
    for (const core::SlotMove& m : moves) phase1 += m.slot < 16;
    return {search.bestLength, phase1, fromCore(moves), core::moveText(moves)};
}

int Solver::optimalLength(const Scramble& scramble) const {
    // With a stop of 0 only a solution of no moves could end the search early, and none is
    // shorter, so the result is optimal.
    return lengthWithin(scramble, 0);
}

int Solver::lengthWithin(const Scramble& scramble, int stop) const {
    requireDials(scramble);
    return core::searchWithStop(scramble.data(), table_->bytes.data(), stop);
}

void Solver::optimalLengths(std::span<const Scramble> scrambles, std::span<std::int8_t> lengths,
                            unsigned threads) const {
    lengthsWithin(scrambles, 0, lengths, threads);
}

void Solver::lengthsWithin(std::span<const Scramble> scrambles, int stop,
                           std::span<std::int8_t> lengths, unsigned threads) const {
    if (scrambles.size() != lengths.size()) {
        throw std::invalid_argument("scrambles and lengths differ in size");
    }
    // Checked in full before the threads start, so a bad scramble throws on the caller's thread
    // with lengths still untouched.
    for (const Scramble& s : scrambles) requireDials(s);
    const std::uint8_t* table = table_->bytes.data();
    core::parallelFor(scrambles.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Each result goes to the element of its own index and the table is only read, so the
            // workers need no lock.
            lengths[i] =
                static_cast<std::int8_t>(core::searchWithStop(scrambles[i].data(), table, stop));
        }
    });
}

struct ScrambleDraws::Engine {
    std::mt19937 mt;
};

ScrambleDraws::ScrambleDraws(std::uint32_t seed) : engine_(new Engine{std::mt19937(seed)}) {}
// Defaulted here, where Engine is a complete type, because destroying or moving the owner may have
// to delete one.
ScrambleDraws::~ScrambleDraws() = default;
ScrambleDraws::ScrambleDraws(ScrambleDraws&&) noexcept = default;
ScrambleDraws& ScrambleDraws::operator=(ScrambleDraws&&) noexcept = default;

Scramble ScrambleDraws::next() {
    // Drawing advances the engine, so a scramble depends on the seed and on the draws before it.
    return core::drawScramble(engine_->mt);
}

std::string_view version() {
    return VINTARO_VERSION;
}

}  // namespace vtr
