#include <vintaro/solver.h>
#include <vintaro/vintaro.h>

#include <atomic>

#include "src/isa.h"
#include "src/lengths.h"
#include "src/messages.h"
#include "src/move_text.h"
#include "src/moves.h"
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
    std::string text = formatMoves(moves);
    return {length, phase1, std::move(moves), std::move(text)};
}

SearchReport reportOf(const Scramble& scramble, const search::FullSearch& search,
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

namespace {

// The error of a table file that could not be prepared, from what prepareTable said.
TableFileError errorOf(const std::filesystem::path& file, TableFileError::Step step,
                       const detail::Status& status) {
    using Cause = TableFileError::Cause;
    const std::error_code& cause = status.cause();
    if (cause == Errc::kShortFile) return {file, step, Cause::kShort};
    if (cause == Errc::kNotTable) return {file, step, Cause::kNotTable};
    return {file, step, Cause::kSystem, cause};
}

// A path is handed to the system as a C string: a NUL would cut it short, and the file touched
// would be another. `what` names the file ("the table file").
const std::filesystem::path& checkedPath(const std::filesystem::path& path, const char* what) {
    const auto& name = path.native();
    if (name.find(std::filesystem::path::value_type{}) != name.npos) {
        throw std::invalid_argument(detail::message::pathNul(what));
    }
    return path;
}

}  // namespace

struct Solver::Table {
    detail::Phase2Table bytes;
};

struct Solver::Lengths {
    detail::lengths::LengthsTable table;
    Lengths(const SolverOptions& options)
        : table(checkedPath(options.lengthsTable, "the lengths table"), options.buildThreads,
                {options.buildProgress, options.buildStage, options.buildStop}) {}
};

Solver::Solver() : Solver(SolverOptions()) {}

Solver::Solver(const SolverOptions& options) {
    auto table = std::make_shared<Table>();
    if (options.table.empty()) {
        detail::generatePhase2Table(table->bytes.data());
        source_ = TableSource::kGenerated;
    } else {
        const std::filesystem::path& file = checkedPath(options.table, "the table file");
        TableFileError::Step step{};
        const detail::Status status = detail::prepareTable(table->bytes.data(), file, step);
        if (!status.ok()) throw errorOf(file, step, status);
        source_ =
            step == TableFileError::Step::kRead ? TableSource::kLoaded : TableSource::kWritten;
    }
    table_ = std::move(table);
    if (!options.lengthsTable.empty()) lengths_ = std::make_shared<Lengths>(options);
}

Solver::Solver(const Solver& base, const SolverOptions& options)
    : table_(base.table_), lengths_(base.lengths_), source_(base.source_) {
    if (!options.lengthsTable.empty()) lengths_ = std::make_shared<Lengths>(options);
}

TableSource Solver::source() const {
    return source_;
}

LengthsSource Solver::lengthsSource() const {
    if (!lengths_) return LengthsSource::kNone;
    return lengths_->table.built() ? LengthsSource::kBuilt : LengthsSource::kLoaded;
}

std::span<const std::uint8_t> Solver::table() const {
    return {table_->bytes.data(), detail::kTableSize};
}

Solution Solver::solve(const Scramble& scramble) const {
    detail::requireDials(scramble);
    const std::uint8_t* table = table_->bytes.data();
    if (lengths_) {
        // Knowing the length, the first candidate within it is the search's solution.
        const int length = lengths_->table.optimalLength(scramble.data());
        const detail::search::Bounded first =
            detail::search::firstWithin(scramble.data(), table, length);
        // Only a lengths table at odds with the search could leave it without a candidate.
        if (first.found) return detail::solutionOf(scramble, first.total, first.amounts, table);
    }
    const detail::search::FullSearch search = detail::search::best(scramble.data(), table);
    return detail::solutionOf(scramble, search.bestLength, search.best, table);
}

SearchReport Solver::report(const Scramble& scramble) const {
    detail::requireDials(scramble);
    const std::uint8_t* table = table_->bytes.data();
    return detail::reportOf(scramble, detail::search::whole(scramble.data(), table), table);
}

int Solver::optimalLength(const Scramble& scramble) const {
    return lengthWithin(scramble, 0);
}

int Solver::lengthWithin(const Scramble& scramble, int stop) const {
    detail::requireDials(scramble);
    // A stop of 0 or less asks for the optimal length, which the lengths table holds.
    if (lengths_ && stop <= 0) {
        return lengths_->table.optimalLength(scramble.data());
    }
    return detail::search::withStop(scramble.data(), table_->bytes.data(), stop);
}

static_assert(Solver::kMostThreads == detail::kMostThreads);
static_assert(Solver::kScramblesPerThread == detail::kSolvesPerThread);

bool Solver::optimalLengths(std::span<const Scramble> scrambles, std::span<std::int8_t> lengths,
                            unsigned threads, const StopRequested& stopRequested) const {
    return lengthsWithin(scrambles, 0, lengths, threads, stopRequested);
}

bool Solver::lengthsWithin(std::span<const Scramble> scrambles, int stop,
                           std::span<std::int8_t> lengths, unsigned threads,
                           const StopRequested& stopRequested) const {
    if (scrambles.size() != lengths.size()) {
        throw std::invalid_argument(detail::message::spansDiffer());
    }
    for (const Scramble& s : scrambles) detail::requireDials(s);
    // The level is chosen here, where a bad VINTARO_ISA can throw, rather than on a helper thread.
    detail::chosenIsa();
    if (lengths_ && stop <= 0) {
        const detail::lengths::LengthsTable& t = lengths_->table;
        // A slice that fails its read or check ends the run: the other threads stop after their
        // current range, and the failure is thrown here.
        std::atomic<std::int64_t> failed{-1};
        const bool finished = detail::parallelFor(
            scrambles.size(), threads,
            [&](std::size_t begin, std::size_t end) {
                if (const auto slice = t.optimalLengths(scrambles.subspan(begin, end - begin),
                                                        lengths.subspan(begin, end - begin))) {
                    failed.store(*slice);
                }
            },
            // Lengths read from the table take about 2 us each: ranges of a few milliseconds
            // keep the reads of several lengths under way across most of each range.
            [&] { return failed.load() >= 0 || (stopRequested && stopRequested()); },
            {.mostRange = 2048, .perThread = detail::kSolvesPerThread});
        if (failed.load() >= 0) t.throwFailure(static_cast<std::uint32_t>(failed.load()));
        return finished;
    }
    const std::uint8_t* table = table_->bytes.data();
    return detail::parallelFor(scrambles.size(), threads,
                               [&](std::size_t begin, std::size_t end) {
                                   for (std::size_t i = begin; i < end; ++i) {
                                       lengths[i] =
                                           static_cast<std::int8_t>(detail::search::withStop(
                                               scrambles[i].data(), table, stop));
                                   }
                               },
                               stopRequested, {.perThread = detail::kSolvesPerThread});
}

std::string_view version() {
    return VINTARO_VERSION;
}

std::string_view isa() {
    return detail::isaName(detail::chosenIsa());
}

}  // namespace vtr
