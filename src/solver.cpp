#include <vintaro/solver.h>
#include <vintaro/vintaro.h>

#include "src/isa.h"
#include "src/moves.h"
#include "src/notation.h"
#include "src/parallel.h"
#include "src/report.h"
#include "src/search.h"
#include "src/table.h"

namespace vtr {

namespace detail {

Solution solutionOf(const Scramble& scramble, int length, const Amounts& amounts,
                    const std::uint8_t* table) {
    std::vector<Move> moves =
        movesOf(phase2TableSolutionAmounts(scramble.data(), amounts.data(), table, length));
    int phase1 = 0;
    for (const Move& m : moves) phase1 += m.slot < kPhase1SlotCount;
    std::string text = moveText(moves);
    return {length, phase1, std::move(moves), std::move(text)};
}

SearchReport reportOf(const Scramble& scramble, const FullSearch& search,
                      const std::uint8_t* table) {
    SearchReport report;
    report.baseLength = search.baseLength;
    report.basePhase1 = search.basePhase1;
    for (int i = 0; i < search.improvementCount; ++i) {
        report.improvements.push_back(
            {search.improvements[i].total, search.improvements[i].phase1});
    }
    report.examined = search.examined;
    report.solution = solutionOf(scramble, search.bestLength, search.best, table);
    return report;
}

}  // namespace detail

TableFileError::TableFileError(const std::filesystem::path& path, Step step)
    : std::runtime_error("table file " + path.string() +
                         " is damaged or unreadable, or could not be written"),
      path_(path),
      step_(step) {}

struct Solver::Table {
    detail::Phase2Table bytes;
};

Solver::Solver() : source_(TableSource::kGenerated) {
    auto table = std::make_shared<Table>();
    detail::generatePhase2Table(table->bytes.data());
    table_ = std::move(table);
}

Solver::Solver(const std::filesystem::path& tableFile) {
    auto table = std::make_shared<Table>();
    const detail::TableFileOutcome outcome = detail::prepareTable(table->bytes.data(), tableFile);
    if (outcome.failed) {
        throw TableFileError(
            tableFile, outcome.found ? TableFileError::Step::kRead : TableFileError::Step::kWrite);
    }
    source_ = outcome.found ? TableSource::kLoaded : TableSource::kWritten;
    table_ = std::move(table);
}

TableSource Solver::source() const {
    return source_;
}

std::span<const std::uint8_t> Solver::table() const {
    return {table_->bytes.data(), detail::kTableSize};
}

Solution Solver::solve(const Scramble& scramble) const {
    detail::requireDials(scramble);
    const std::uint8_t* table = table_->bytes.data();
    const detail::FullSearch search = detail::searchBest(scramble.data(), table);
    return detail::solutionOf(scramble, search.bestLength, search.best, table);
}

SearchReport Solver::report(const Scramble& scramble) const {
    detail::requireDials(scramble);
    const std::uint8_t* table = table_->bytes.data();
    return detail::reportOf(scramble, detail::searchAll(scramble.data(), table), table);
}

int Solver::optimalLength(const Scramble& scramble) const {
    return lengthWithin(scramble, 0);
}

int Solver::lengthWithin(const Scramble& scramble, int stop) const {
    detail::requireDials(scramble);
    return detail::searchWithStop(scramble.data(), table_->bytes.data(), stop);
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
    for (const Scramble& s : scrambles) detail::requireDials(s);
    // The level is chosen here, where a bad VINTARO_ISA can throw, rather than on a helper thread.
    detail::chosenLevel();
    const std::uint8_t* table = table_->bytes.data();
    detail::parallelFor(scrambles.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            lengths[i] =
                static_cast<std::int8_t>(detail::searchWithStop(scrambles[i].data(), table, stop));
        }
    });
}

std::string_view version() {
    return VINTARO_VERSION;
}

std::string_view vectorLevel() {
    return detail::levelName(detail::chosenLevel());
}

}  // namespace vtr
