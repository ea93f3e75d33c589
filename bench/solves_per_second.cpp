// Optimal solves per second on one thread: the table made as a program that starts without a file
// makes it, then the first N scrambles that `vintaro_stats --seed S` draws, solved one after
// another. Prints one JSON line: the lanes, the count, the seconds, solves per second, the sum of
// the lengths (the same in every build) and the milliseconds the table took.
//
//     solves_per_second [N [S]]      (N = 300, S = 1 by default)
//
// Built natively and, by the WebAssembly build, for Node; bench/web_bench.mjs runs them side by
// side.
#include <vintaro/vintaro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "src/lanes/lanes.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const vtr::Solver solver;
    const auto tableReady = Clock::now();
    vtr::ScrambleDraws draws(seed);
    long lengthSum = 0;
    for (int i = 0; i < count; ++i) lengthSum += solver.optimalLength(draws.next());
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - tableReady).count();
    const double tableMs = std::chrono::duration<double, std::milli>(tableReady - start).count();
    std::printf(
        "{\"lanes\": \"%s\", \"solves\": %d, \"seconds\": %.4f, \"solvesPerSecond\": %.1f, "
        "\"lengthSum\": %ld, \"tableMs\": %.1f}\n",
        vtr::detail::lanes::kName, count, seconds, count / seconds, lengthSum, tableMs);
    return 0;
}
