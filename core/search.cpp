#include "core/search.h"

#include <algorithm>

namespace vintaro_core {
namespace {

// A group index packs four amounts of one group: a0..a3 for u, a4..a7 for d, base 12.
constexpr std::array<int, 4> unpackGroup(int index) {
    return {index / 1728, index / 144 % 12, index / 12 % 12, index % 12};
}

// One more than the largest phase-1 cost of a group (eight amounts, each 0 or a move).
constexpr int kCostLimit = 9;

// Everything one search needs about its scramble, built once per call, on the stack.
struct Context {
    int basePhase1 = 0;
    std::array<std::uint8_t, kCostSize> uCost{};
    std::array<std::uint8_t, kCostSize> dCost{};
    // The d indices grouped by ascending cost, each group ascending; the first
    // dBelow[t] of them are exactly those whose cost is below t.
    std::array<std::uint16_t, kCostSize> dByCost{};
    std::array<int, kCostLimit + 1> dBelow{};
    // Per-group shares of q0..q5, each already reduced: q_j = (uPart_j + dPart_j) mod 12 for
    // j < 4, q4 = uPart_4, q5 = dPart_4. The scramble's coordinates sit in the d share.
    std::array<std::array<std::uint8_t, 5>, kCostSize> uPart{};
    std::array<std::array<std::uint8_t, 5>, kCostSize> dPart{};
};

void buildContext(const int* s, Context& ctx) {
    const Coords c = scrambleCoords(s);
    ctx.basePhase1 = basePhase1Count(s);
    int index = 0;
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            for (int k = 0; k < 12; ++k) {
                for (int l = 0; l < 12; ++l, ++index) {
                    const int own = (i != 0) + (j != 0) + (k != 0) + (l != 0);
                    ctx.uCost[index] = static_cast<std::uint8_t>(
                        own + ((s[4] - s[1] + k + l + 12) % 12 != 0) +
                        ((s[4] - s[3] + j + l + 12) % 12 != 0) +
                        ((s[4] - s[5] + i + k + 12) % 12 != 0) +
                        ((s[4] - s[7] + i + j + 12) % 12 != 0));
                    ctx.dCost[index] = static_cast<std::uint8_t>(
                        own + ((s[11] - s[9] + k + l + 12) % 12 != 0) +
                        ((s[11] - s[10] + j + l + 12) % 12 != 0) +
                        ((s[11] - s[12] + i + k + 12) % 12 != 0) +
                        ((s[11] - s[13] + i + j + 12) % 12 != 0));
                    ctx.uPart[index] = {
                        static_cast<std::uint8_t>((36 - i - j - k) % 12),
                        static_cast<std::uint8_t>((36 - i - j - l) % 12),
                        static_cast<std::uint8_t>((36 - i - k - l) % 12),
                        static_cast<std::uint8_t>((36 - j - k - l) % 12),
                        static_cast<std::uint8_t>((c[4] + 48 - i - j - k - l) % 12)};
                    ctx.dPart[index] = {static_cast<std::uint8_t>((c[0] + i + j + l) % 12),
                                        static_cast<std::uint8_t>((c[1] + i + j + k) % 12),
                                        static_cast<std::uint8_t>((c[2] + j + k + l) % 12),
                                        static_cast<std::uint8_t>((c[3] + i + k + l) % 12),
                                        static_cast<std::uint8_t>((c[5] + 48 - i - j - k - l) % 12)};
                }
            }
        }
    }
    std::array<int, kCostLimit + 1> start{};
    for (int d = 0; d < kCostSize; ++d) ++start[ctx.dCost[d] + 1];
    for (int t = 1; t <= kCostLimit; ++t) start[t] += start[t - 1];
    ctx.dBelow = start;
    for (int d = 0; d < kCostSize; ++d) {
        ctx.dByCost[start[ctx.dCost[d]]++] = static_cast<std::uint16_t>(d);
    }
}

int phase2Entry(const Context& ctx, const std::uint8_t* table, int u, int d) {
    const auto& up = ctx.uPart[u];
    const auto& dp = ctx.dPart[d];
    const int index = (up[0] + dp[0]) % 12 * kPlace[0] + (up[1] + dp[1]) % 12 * kPlace[1] +
                      (up[2] + dp[2]) % 12 * kPlace[2] + (up[3] + dp[3]) % 12 * kPlace[3] +
                      up[4] * kPlace[4] + dp[4];
    return table[index];
}

// Candidates with d index at least `from` in group u whose phase-1 cost is below `best`.
std::uint32_t countExamined(const Context& ctx, int u, int from, int to, int best) {
    const int below = best - ctx.uCost[u];
    std::uint32_t count = 0;
    for (int d = from; d < to; ++d) count += ctx.dCost[d] < below;
    return count;
}

struct Event {
    bool found = false;
    int u = 0;
    int d = 0;
    int phase1 = 0;
    int total = 0;
};

// Finds the first candidate at or after (u0, d0) in candidate order whose phase-1 cost is below
// `best` and whose total is at most `limit`, and adds to `examined` the candidates from (u0, d0)
// up to and including it (or to the end) whose phase-1 cost is below `best`.
Event findEvent(const Context& ctx, const std::uint8_t* table, int u0, int d0, int best,
                int limit, std::uint32_t& examined) {
    for (int u = u0; u < kCostSize; ++u) {
        const int below = std::min(best - ctx.uCost[u], kCostLimit);
        if (below <= 0) continue;
        const int from = u == u0 ? d0 : 0;
        const int budget = limit - ctx.uCost[u];
        int hit = kCostSize;
        for (int n = 0; n < ctx.dBelow[below]; ++n) {
            const int d = ctx.dByCost[n];
            if (d < from || d >= hit) continue;
            if (ctx.dCost[d] + phase2Entry(ctx, table, u, d) <= budget) hit = d;
        }
        if (hit < kCostSize) {
            examined += countExamined(ctx, u, from, hit + 1, best);
            const int phase1 = ctx.uCost[u] + ctx.dCost[hit];
            return {true, u, hit, phase1, phase1 + phase2Entry(ctx, table, u, hit)};
        }
        examined += from == 0 ? static_cast<std::uint32_t>(ctx.dBelow[below])
                              : countExamined(ctx, u, from, kCostSize, best);
    }
    return {};
}

Amounts amountsOf(int u, int d) {
    const auto a = unpackGroup(u);
    const auto b = unpackGroup(d);
    return {a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]};
}

int baseLength(const Context& ctx, const int* scramble, const std::uint8_t* table) {
    return ctx.basePhase1 + table[phase2Index(scrambleCoords(scramble))];
}

}  // namespace

FullSearch searchAll(const int* scramble, const std::uint8_t* table) {
    Context ctx;
    buildContext(scramble, ctx);
    FullSearch result;
    result.basePhase1 = ctx.basePhase1;
    result.baseLength = baseLength(ctx, scramble, table);
    int best = result.baseLength;
    int u = 0;
    int d = 0;
    for (;;) {
        const Event e = findEvent(ctx, table, u, d, best, best - 1, result.examined);
        if (!e.found) break;
        best = e.total;
        result.best = amountsOf(e.u, e.d);
        result.improvements[result.improvementCount++] = {e.total, e.phase1, result.best};
        u = e.u;
        d = e.d + 1;
    }
    result.bestLength = best;
    return result;
}

int searchWithStop(const int* scramble, const std::uint8_t* table, int stopAt) {
    Context ctx;
    buildContext(scramble, ctx);
    int best = baseLength(ctx, scramble, table);
    std::uint32_t examined = 0;
    int u = 0;
    int d = 0;
    for (;;) {
        // Past this limit a candidate neither stops the search nor improves it.
        const Event e = findEvent(ctx, table, u, d, best, std::max(best - 1, stopAt), examined);
        if (!e.found) return best;
        if (e.total <= stopAt) return e.total;
        best = e.total;
        u = e.u;
        d = e.d + 1;
    }
}

}  // namespace vintaro_core
