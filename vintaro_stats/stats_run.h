// One run of the statistics program: banner, table preparation, the two questions, the
// solving loop over random scrambles and the report. Everything it touches comes in as a
// parameter. Single-threaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <random>

#include "core/clock.h"
#include "core/puzzle.h"

namespace vintaro_stats {

// The integer part of 2^32 / 12: the width of each dial value's share of the engine outputs.
inline constexpr std::uint32_t kDialShare = 357'913'941;

// Draws 14 uniform dials in order from a source of 32-bit outputs; an output among the top four
// values of 2^32 (whose quotient would be 12) is discarded and redrawn for the same dial.
template <typename Engine>
vintaro_core::Scramble drawScramble(Engine& engine) {
    vintaro_core::Scramble scramble{};
    for (int& dial : scramble) {
        std::uint32_t q = 0;
        do {
            q = static_cast<std::uint32_t>(engine()) / kDialShare;
        } while (q == 12);
        dial = static_cast<int>(q);
    }
    return scramble;
}

// One answer: a decimal integer by formatted extraction; 0 when none can be read or it lies
// outside the 32-bit range, in which case `in` is left failed.
int readAnswer(std::istream& in);

// Returns the exit status: 0 after the report, 1 after the table file error.
int runStatistics(std::istream& in, std::ostream& out, std::ostream& err, std::uint32_t seed,
                  const vintaro_core::MillisClock& clock, const std::filesystem::path& tableFile);

}  // namespace vintaro_stats
