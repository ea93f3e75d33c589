#include "src/lengths.h"

#include <algorithm>
#include <array>

#include "src/lengths_rows.h"

// Solving reads a scramble's two slices: the block minima first, then only the block pairs whose
// bound can still beat the best sum found, several solves in flight at once.

namespace vtr::detail::lengths {

Halves halvesOf(const int* s) {
    Halves h;
    h.uSlice =
        static_cast<std::uint32_t>((((s[4] * 12 + s[1]) * 12 + s[3]) * 12 + s[5]) * 12 + s[7]);
    // d9 -> d1, d10 -> d5, d11 -> d4, d12 -> d3, d13 -> d7.
    h.dSlice =
        static_cast<std::uint32_t>((((s[11] * 12 + s[9]) * 12 + s[12]) * 12 + s[10]) * 12 + s[13]);
    h.corners = {s[0], s[2], s[6], s[8]};
    return h;
}

namespace {

// Asks for the cache line holding `at` ahead of its use; nothing where the compiler has no such
// hint.
inline void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

// The cache lines of a block (72 bytes span two) or of a slice's 144 block minima (three).
inline void prefetchBlock(const std::uint8_t* block) {
    prefetch(block);
    prefetch(block + kBlockBytes - 1);
}
inline void prefetchMinima(const std::uint8_t* minima) {
    prefetch(minima);
    prefetch(minima + 64);
    prefetch(minima + kBlocks - 1);
}

// The smallest sum over a block pair: entry (r, j) of the u half's block with entry
// (r - turnRow, j - turnEntry) of the d half's, mod 12.
inline int blockSum(const std::uint8_t* u, const std::uint8_t* d, int turnRow, int turnEntry) {
    std::uint64_t low = 0xFF * kOnes;
    for (int r = 0, from = (12 - turnRow) % 12; r < 12; ++r, from = from == 11 ? 0 : from + 1) {
        const std::uint64_t a = loadRow(u + 6 * r);
        const std::uint64_t b = rotateUp(loadRow(d + 6 * from), turnEntry);
        low = laneMin(low, (a & kLow) + (b & kLow));
        low = laneMin(low, (a >> 4 & kLow) + (b >> 4 & kLow));
    }
    return smallestLane(low);
}

// One solve between reading the block minima and reading the blocks: the lower bound of every
// block pair. Block (t0, t2) of the u half meets block (t0 - c0, t2 - c2) of the d half.
struct Plan {
    const std::uint8_t* u = nullptr;  // the two slices
    const std::uint8_t* d = nullptr;
    int turnRow = 0;    // c6
    int turnEntry = 0;  // c8
    int lowest = 0;
    std::array<std::uint8_t, kBlocks> bound;
    std::array<std::uint8_t, kBlocks> partner;
};

const std::uint8_t* minimaOf(const std::uint8_t* minima, std::uint32_t slice) {
    return minima + std::size_t{slice} * kBlocks;
}

void prefetchPlan(const std::uint8_t* minima, const int* scramble) {
    const Halves h = halvesOf(scramble);
    prefetchMinima(minimaOf(minima, h.uSlice));
    prefetchMinima(minimaOf(minima, h.dSlice));
}

// Fills `plan` and asks for the blocks of the lowest bound, which every solve reads.
void makePlan(const std::uint8_t* packed, const std::uint8_t* minima, const int* scramble,
              Plan& plan) {
    const Halves h = halvesOf(scramble);
    const std::uint8_t* uMin = minimaOf(minima, h.uSlice);
    const std::uint8_t* dMin = minimaOf(minima, h.dSlice);
    plan.u = packed + std::size_t{h.uSlice} * kSliceBytes;
    plan.d = packed + std::size_t{h.dSlice} * kSliceBytes;
    const auto& c = h.corners;
    plan.turnRow = c[2];
    plan.turnEntry = c[3];
    std::array<int, 12> column;
    for (int t2 = 0; t2 < 12; ++t2) column[t2] = (t2 + 12 - c[1]) % 12;
    int lowest = 255;
    for (int t0 = 0, p0 = (12 - c[0]) % 12; t0 < 12; ++t0, p0 = p0 == 11 ? 0 : p0 + 1) {
        for (int t2 = 0; t2 < 12; ++t2) {
            const int p = p0 * 12 + column[t2];
            const int b = uMin[t0 * 12 + t2] + dMin[p];
            plan.bound[t0 * 12 + t2] = static_cast<std::uint8_t>(b);
            plan.partner[t0 * 12 + t2] = static_cast<std::uint8_t>(p);
            lowest = std::min(lowest, b);
        }
    }
    plan.lowest = lowest;
    for (int block = 0; block < kBlocks; ++block) {
        if (plan.bound[block] == lowest) {
            prefetchBlock(plan.u + block * kBlockBytes);
            prefetchBlock(plan.d + plan.partner[block] * kBlockBytes);
        }
    }
}

// The smallest sum: block pairs in order of their bounds, until no bound is below the best sum.
// The blocks of each bound are all asked for before the first of them is read.
int finishPlan(const Plan& plan) {
    // The blocks grouped by bound, lowest first (a counting sort: bounds are at most 16).
    constexpr int kBounds = 2 * kMaxHalfMoves + 1;
    std::array<std::uint8_t, kBounds + 1> start{};
    for (const std::uint8_t b : plan.bound) ++start[b + 1];
    for (int b = 0; b < kBounds; ++b) start[b + 1] += start[b];
    std::array<std::uint8_t, kBlocks> order;
    std::array<std::uint8_t, kBounds + 1> next = start;
    for (int block = 0; block < kBlocks; ++block) {
        order[next[plan.bound[block]]++] = static_cast<std::uint8_t>(block);
    }
    int best = 255;
    for (int level = plan.lowest; level < best && level < kBounds; ++level) {
        const int first = start[level];
        const int last = start[level + 1];
        // The lowest level's blocks were asked for when the plan was made.
        if (level != plan.lowest) {
            for (int k = first; k < last; ++k) {
                prefetchBlock(plan.u + order[k] * kBlockBytes);
                prefetchBlock(plan.d + plan.partner[order[k]] * kBlockBytes);
            }
        }
        for (int k = first; k < last && level < best; ++k) {
            const int block = order[k];
            best = std::min(best, blockSum(plan.u + block * kBlockBytes,
                                           plan.d + plan.partner[block] * kBlockBytes, plan.turnRow,
                                           plan.turnEntry));
        }
    }
    return best;
}

}  // namespace

int optimalLength(const std::uint8_t* packed, const std::uint8_t* minima, const int* scramble) {
    Plan plan;
    makePlan(packed, minima, scramble, plan);
    return finishPlan(plan);
}

void optimalLengths(const std::uint8_t* packed, const std::uint8_t* minima,
                    std::span<const Scramble> scrambles, std::span<std::int8_t> lengths) {
    // Three stages, kAhead solves apart: ask for a solve's block minima, then plan it (and ask
    // for its first blocks), then finish it. The reads of several solves are under way at once.
    constexpr std::size_t kAhead = 8;
    std::array<Plan, kAhead> plans;
    const std::size_t n = scrambles.size();
    for (std::size_t i = 0; i < n + 2 * kAhead; ++i) {
        // Solve i - 2 kAhead finishes before solve i - kAhead takes its place in the ring.
        if (i >= 2 * kAhead) {
            const std::size_t k = i - 2 * kAhead;
            lengths[k] = static_cast<std::int8_t>(finishPlan(plans[k % kAhead]));
        }
        if (i >= kAhead && i - kAhead < n) {
            makePlan(packed, minima, scrambles[i - kAhead].data(), plans[(i - kAhead) % kAhead]);
        }
        if (i < n) prefetchPlan(minima, scrambles[i].data());
    }
}

}  // namespace vtr::detail::lengths
