// Batch input for the benchmarks: the first `count` scrambles that the statistics program draws
// with `seed`, one per line, as vintaro --batch reads them.
#pragma once

#include <vintaro/draws.h>

#include <cstdint>
#include <string>

namespace vtr::bench {

inline std::string drawnLines(std::uint32_t seed, int count) {
    vtr::ScrambleDraws draws(seed);
    std::string lines;
    for (int n = 0; n < count; ++n) {
        for (const int dial : draws.next()) lines += std::to_string(dial) + ' ';
        lines.back() = '\n';
    }
    return lines;
}

}  // namespace vtr::bench
