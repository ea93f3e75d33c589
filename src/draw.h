// Uniform random scrambles from MT19937, drawn exactly as the statistics program draws them, so
// that a seed names the same scrambles in every program and interface. Header-only; an engine
// belongs to one thread.
#pragma once

#include <cstdint>
#include <random>

#include "src/constants.h"

namespace vtr::detail {

// The integer part of 2^32 / 12: the width of each dial value's share of the engine outputs.
inline constexpr std::uint32_t kDialShare = 357'913'941;

// Draws 14 uniform dials in order from a source of 32-bit outputs; an output among the top four
// values of 2^32 (whose quotient would be 12) is discarded and redrawn for the same dial.
template <typename Engine>
Scramble drawScramble(Engine& engine) {
    Scramble scramble{};
    for (int& dial : scramble) {
        std::uint32_t q = 0;
        do {
            q = static_cast<std::uint32_t>(engine()) / kDialShare;
        } while (q == 12);
        dial = static_cast<int>(q);
    }
    return scramble;
}

}  // namespace vtr::detail
