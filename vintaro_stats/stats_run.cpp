/*
 * Solves a series of random scrambles and reports how their solution lengths are distributed. The
 * table is prepared before the questions are asked, and both answers are read before the clock
 * starts, so the reported time covers only the solving loop. That loop gathers the counts and the
 * two extreme scrambles that the report then prints.
 */
#include "vintaro_stats/stats_run.h"

#include <array>
#include <istream>
#include <ostream>

#include "core/phase2_table.h"
#include "core/vintaro.h"

namespace vintaro_stats {

using vintaro_core::Scramble;

int readAnswer(std::istream& in) {
    int value = 0;
    // On overflow the stream stores the nearest limit and fails; such an answer counts as 0.
    if (!(in >> value)) value = 0;
    return value;
}

namespace {

void writeScramble(std::ostream& out, const Scramble& scramble) {
    for (int dial : scramble) out << ' ' << dial;
}

}  // namespace

int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const vintaro_core::MillisClock& clock, const std::filesystem::path& tableFile) {
    using namespace vintaro_core;
    // One engine serves the whole run, so each scramble depends on the seed and on the draws
    // before it; an extra draw would change all later ones.
    std::mt19937 engine(seed);
    out << "Vintaro (Statistics Version)\n";
    const auto moves = kPhase2Moves;
    TableBuffer table;
    if (preparePhase2Table(moves.data(), table.data(), out, tableFile) ==
        TableOutcome::kFileError) {
        return reportTableFileError(out, err);
    }
    out << "How many random solves?\n";
    const int solveCount = readAnswer(in);
    out << "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";
    // A failed first answer leaves the stream failed, so this read gives 0 too: "abc" means no
    // solves.
    const int stopAt = readAnswer(in);

    // Indexed directly by solution length, so the 15 entries hold lengths 0 to 14; a longer one
    // would write past the end.
    std::array<int, 15> lengthCounts{};
    Scramble easiest{};
    Scramble hardest{};
    // The two start at opposite ends of the range so that solves can move them inwards. With no
    // solves the report shows 14 and 0, each with an all-zero scramble.
    int easiestLength = 14;
    int hardestLength = 0;
    const std::int64_t t0 = clock();
    for (int i = 0; i < solveCount; ++i) {
        const Scramble scramble = drawScramble(engine);
        const int length = vintaro::solveScramble(scramble.data(), table.data(), stopAt);
        ++lengthCounts[length];
        // Progress shows the index of every hundredth solve, starting at 0. The line ends after
        // 900, 1900 and so on, which puts ten figures on a line.
        if (i % 100 == 0) {
            out << ' ' << i;
            if (i % 1000 == 900) out << '\n';
        }
        // Strict comparisons, here and for the hardest, keep the first scramble among those of
        // equal length.
        if (length < easiestLength) {
            easiest = scramble;
            easiestLength = length;
        }
        if (length > hardestLength) {
            hardest = scramble;
            hardestLength = length;
        }
    }
    const std::int64_t t1 = clock();

    out << "\nTook " << static_cast<double>(t1 - t0) / 1000 << " seconds.\n";
    double lengthSum = 0.0;
    for (int k = 0; k < 15; ++k) {
        out << k << '\t' << lengthCounts[k] << '\n';
        // Two solves of 12 moves and one of 13 add up to 24 + 13 = 37, and the average prints as
        // 12.3333.
        lengthSum += k * lengthCounts[k];
    }
    // With no solves the average is 0/0, which glibc on x86-64 prints as "-nan"; written out,
    // so that every platform prints the same (the sign and spelling of a NaN vary).
    out << "Average: ";
    if (solveCount == 0) {
        out << "-nan";
    } else {
        out << lengthSum / static_cast<double>(solveCount);
    }
    out << '\n';
    out << "Easiest scramble (" << easiestLength << " moves):\n";
    writeScramble(out, easiest);
    out << "\nHardest scramble (" << hardestLength << " moves):\n";
    writeScramble(out, hardest);
    out << '\n';
    return 0;
}

}  // namespace vintaro_stats
