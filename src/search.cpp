#include "src/search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "src/kernels.h"
#include "src/near_zero.h"

// How the search avoids visiting 12^8 candidates while returning exactly what the candidate-
// by-candidate walk returns.
//
// A candidate is a pair (u, d) of group indices, u = a0..a3 and d = a4..a7 in base 12, and the
// walk's order is u-major. Its phase-2 coordinates split into a u share and a d share:
//   q_j = c_j - uSum_j(u) + dSum_j(d) for j = 0..3,  q4 = c4 - uTotal(u),  q5 = c5 - dTotal(d),
// and (dSum_0..3, dTotal) determines d, as (uSum_0..3, uTotal) determines u, so a wanted tuple
// q names at most one d for a given u, and at most one u for a given d.
//
// The walk's events are the candidates it examines (phase-1 cost below the best length) whose
// total is within a limit: they stop it or improve it. For each u in order the search finds the
// smallest d of an event directly:
//   - a d whose cost uses up the whole budget needs a phase-2 entry of 0, so the tuple must be
//     all zeros, which names one d (and only when u's q4 is 0);
//   - a d that leaves room for exactly one phase-2 move needs one of the 7 (or, when q4 is 0,
//     77) tuples one move from zero that share u's q4; each names one d, and where they are
//     fewer than the d of that cost they are looked up instead;
//   - the few d that leave more room come from a list grouped by cost; each is first held
//     against a lower bound of the entry, the smallest entry over q5, known for the tuples
//     within two moves of zero, and only the rare survivor reads the table.
// Most u cannot have an event at all, and a vector scan passes over them without a look at
// their d: each u carries a lower bound of its best total, its cost plus the fewest d cost and
// phase-2 moves that any d can add to it. That bound is the smallest d cost plus 2, except for
// the u that some d of the smallest cost reaches with a tuple within one move of zero, or some
// d of the next cost with the all-zero tuple; those few are found from the d side (each pair
// of a d and a tuple names at most one u), and for them the bound is exact. Only the u whose
// bound is within the limit are visited.
// The number of examined candidates is a count, not a walk: per u it is how many d costs lie
// below the best length of that moment, which counts of the costs answer.
//
// The tuples within two moves of zero are derived from the moves; a loaded or generated table
// holds exactly these at distances 0 to 2 (loading checks it), so the results are the table's.
//
// The loops over whole cost tables are the vector kernels of the process's level
// (src/kernels.h); everything else here is plain code, the same at every level.

namespace vtr::detail::search {
namespace {

// One more than the largest phase-1 cost of a group (eight amounts, each 0 or a move).
constexpr int kCostLimit = 9;

// Index of (x0..x3, x4) in base 12.
constexpr int pack5(int x0, int x1, int x2, int x3, int x4) {
    return (((x0 * 12 + x1) * 12 + x2) * 12 + x3) * 12 + x4;
}

inline int mod12(int x) {
    return x >= 12 ? x - 12 : x;
}

// The group index with the given shares, or -1 where no group has them. The u shares are
// (uTotal; a0+a1+a2, a0+a1+a3, a0+a2+a3, a1+a2+a3) = (T; T-a3, T-a2, T-a1, T-a0), the d shares
// (dTotal; a4+a5+a7, a4+a5+a6, a5+a6+a7, a4+a6+a7) = (T; T-a6, T-a7, T-a4, T-a5); in both the
// four sums add up to 3T, and any four that do name one group. All arguments are 0..11.
inline int uOfShares(int total, int s0, int s1, int s2, int s3) {
    if ((s0 + s1 + s2 + s3 + 36 - 3 * total) % 12 != 0) return -1;
    return ((mod12(total + 12 - s3) * 12 + mod12(total + 12 - s2)) * 12 + mod12(total + 12 - s1)) *
               12 +
           mod12(total + 12 - s0);
}
inline int dOfShares(int total, int s0, int s1, int s2, int s3) {
    if ((s0 + s1 + s2 + s3 + 36 - 3 * total) % 12 != 0) return -1;
    return ((mod12(total + 12 - s2) * 12 + mod12(total + 12 - s3)) * 12 + mod12(total + 12 - s0)) *
               12 +
           mod12(total + 12 - s1);
}

// What depends only on the amounts, never on a scramble: built once per process.
struct AmountTables {
    // Per u: (a0+a1+a2, a0+a1+a3, a0+a2+a3, a1+a2+a3) and a0+a1+a2+a3, mod 12.
    std::array<std::array<std::uint8_t, 4>, kCostSize> uSum{};
    std::array<std::uint8_t, kCostSize> uTotal{};
    // Per d: (a4+a5+a7, a4+a5+a6, a5+a6+a7, a4+a6+a7) and a4+a5+a6+a7, mod 12.
    std::array<std::array<std::uint8_t, 4>, kCostSize> dSum{};
    std::array<std::uint8_t, kCostSize> dTotal{};
};

AmountTables buildAmountTables() {
    AmountTables t;
    for (int index = 0; index < kCostSize; ++index) {
        const auto [i, j, k, l] = groupAmounts(index);
        t.uSum[index] = {static_cast<std::uint8_t>((i + j + k) % 12),
                         static_cast<std::uint8_t>((i + j + l) % 12),
                         static_cast<std::uint8_t>((i + k + l) % 12),
                         static_cast<std::uint8_t>((j + k + l) % 12)};
        t.uTotal[index] = static_cast<std::uint8_t>((i + j + k + l) % 12);
        t.dSum[index] = {static_cast<std::uint8_t>((i + j + l) % 12),
                         static_cast<std::uint8_t>((i + j + k) % 12),
                         static_cast<std::uint8_t>((j + k + l) % 12),
                         static_cast<std::uint8_t>((i + k + l) % 12)};
        t.dTotal[index] = t.uTotal[index];
    }
    return t;
}

const AmountTables& amountTables() {
    static const AmountTables tables = buildAmountTables();
    return tables;
}

// The most d the list grouped by cost holds (8 bytes each: 4 KB on the stack). A u with more d
// to check is served by walking the cost table in d order instead, which stops at the first
// event and with that many costs less than listing them. Only the speed depends on this
// value; every value gives the same results.
constexpr int kListedAtMost = 512;

// The largest cap the byte kernels compare with (src/kernels.h: caps below 255, since a cap
// is a byte splat across the lanes and compared unsigned).
constexpr int kLargestByteCap = 254;

// A listed d with what the inner loop reads of it, side by side.
struct ListedD {
    std::uint16_t d;
    std::uint8_t cost;
    std::uint8_t q5;                  // c5 - dTotal(d), mod 12
    std::array<std::uint8_t, 4> sum;  // dSum(d)
};

// Everything one search needs about its scramble, built once per call, on the stack.
struct Context {
    explicit Context(const Kernels& k) : kernels(k) {}

    const Kernels& kernels;
    const AmountTables& at = amountTables();
    const NearZero& near = nearZero();
    Coords c{};
    int basePhase1 = 0;
    int baseLength = 0;
    int dMin = 0;  // the smallest d cost
    ByteTable uCost;
    ByteTable dCost;
    // Per u: its cost plus a lower bound of the fewest d cost and phase-2 moves of any d with
    // it, exact where that is at most dMin + 1 (see the top of this file). Built when first
    // needed.
    bool bounded = false;
    ByteTable bound;
    // How many d cost at most x, for x = 0..7, counted when first asked; -1 until then.
    std::array<int, kCostLimit - 1> atMost;
    // The d of cost at most listedCap, grouped by ascending cost, each group ascending: the
    // first dAtMost(x) of them are those costing at most x. Grown when asked for more.
    int listedCap = -1;
    std::array<ListedD, kListedAtMost> listed;

    int dAtMost(int x) {
        if (x < 0) return 0;
        if (x >= kCostLimit - 1) return kCostSize;
        if (atMost[x] < 0) atMost[x] = kernels.countAtMost(dCost, 0, kCostSize, x);
        return atMost[x];
    }

    // The list of the d costing at most x (with dAtMost(x) <= kListedAtMost).
    const ListedD* listUpTo(int x) {
        if (x <= listedCap) return listed.data();
        // The new d in index order, then placed by cost behind those listed.
        std::array<std::uint16_t, kListedAtMost> found;
        const int n = kernels.collectBetween(dCost, listedCap + 1, x, found.data());
        std::array<int, kCostLimit> next{};
        for (int cost = listedCap + 1; cost <= x; ++cost) next[cost] = dAtMost(cost - 1);
        for (int i = 0; i < n; ++i) {
            const int d = found[i];
            const int cost = dCost[d];
            listed[next[cost]++] = {static_cast<std::uint16_t>(d), static_cast<std::uint8_t>(cost),
                                    static_cast<std::uint8_t>(mod12(c[5] + 12 - at.dTotal[d])),
                                    at.dSum[d]};
        }
        listedCap = x;
        return listed.data();
    }
};

// Lowers bound[u] to uCost[u] + `value` for the u that d turns into the tuple (t, t4) with q5
// = c5 - dTotal(d).
void lowerBound(Context& ctx, int d, const std::array<std::uint8_t, 4>& t, int t4, int value) {
    const auto& s = ctx.at.dSum[d];
    const Coords& c = ctx.c;
    const int u = uOfShares(mod12(c[4] + 12 - t4), (c[0] + s[0] + 12 - t[0]) % 12,
                            (c[1] + s[1] + 12 - t[1]) % 12, (c[2] + s[2] + 12 - t[2]) % 12,
                            (c[3] + s[3] + 12 - t[3]) % 12);
    if (u < 0) return;
    const int bound = ctx.uCost[u] + value;
    if (bound < ctx.bound[u]) ctx.bound[u] = static_cast<std::uint8_t>(bound);
}

// Lowers the bounds of the u that d reaches near zero: a d of cost dMin with each tuple within
// one move of zero of its q5, a d of cost dMin + 1 with the all-zero tuple. Over every d these
// are all the pairs whose d cost and entry add up to at most dMin + 1.
void lowerBoundsNearZero(Context& ctx, int d) {
    const int cost = ctx.dCost[d];
    const int q5 = mod12(ctx.c[5] + 12 - ctx.at.dTotal[d]);
    if (cost == ctx.dMin) {
        for (const NearTuple& t : ctx.near.withinOneByQ5[q5]) {
            lowerBound(ctx, d, t.q, t.last, cost + t.distance);
        }
    } else if (q5 == 0) {
        lowerBound(ctx, d, {0, 0, 0, 0}, 0, cost);
    }
}

void buildContext(const int* s, const std::uint8_t* table, Context& ctx) {
    const Kernels& k = ctx.kernels;
    ctx.c = scrambleCoords(s);
    ctx.basePhase1 = basePhase1Count(s);
    ctx.baseLength = ctx.basePhase1 + table[phase2Index(ctx.c)];
    k.fillCosts({(s[4] - s[1] + 12) % 12, (s[4] - s[3] + 12) % 12, (s[4] - s[5] + 12) % 12,
                 (s[4] - s[7] + 12) % 12},
                ctx.uCost);
    k.fillCosts({(s[11] - s[9] + 12) % 12, (s[11] - s[10] + 12) % 12, (s[11] - s[12] + 12) % 12,
                 (s[11] - s[13] + 12) % 12},
                ctx.dCost);
    ctx.dMin = k.smallest(ctx.dCost);
    ctx.atMost.fill(-1);
}

// Builds the bounds: dMin + 2 for every u, lowered where a pair of a cheapest d and a tuple near
// zero says less.
void buildBounds(Context& ctx) {
    const Kernels& k = ctx.kernels;
    ctx.bounded = true;
    k.addToAll(ctx.uCost, ctx.dMin + 2, ctx.bound);
    const int top = ctx.dMin + 1;
    if (ctx.dAtMost(top) <= kListedAtMost) {
        const ListedD* listed = ctx.listUpTo(top);
        for (int n = 0; n < ctx.dAtMost(top); ++n) lowerBoundsNearZero(ctx, listed[n].d);
    } else {
        for (int d = k.firstAtMost(ctx.dCost, 0, top); d < kCostSize;
             d = k.firstAtMost(ctx.dCost, d + 1, top)) {
            lowerBoundsNearZero(ctx, d);
        }
    }
}

Amounts amountsOf(int u, int d) {
    const auto [a0, a1, a2, a3] = groupAmounts(u);
    const auto [a4, a5, a6, a7] = groupAmounts(d);
    return {a0, a1, a2, a3, a4, a5, a6, a7};
}

struct Event {
    bool found = false;
    int u = 0;
    int d = 0;
    int phase1 = 0;
    int total = 0;
};

// What the u of one cost share within one findEvent call.
struct Plan {
    int zeroCap = 0;  // a d with no room for phase-2 moves costs at most this
    int listCap = 0;  // the d with room for one or more cost at most this
    // Whether the d with room for exactly one are better found through the tuples one move from
    // zero, for u whose q4 is 0 ([1], 77 such tuples) or not ([0], 7 tuples); then the list
    // stops one cost lower.
    std::array<bool, 2> byOneMove{};
};

// Finds the first candidate at or after (u0, d0) in candidate order whose phase-1 cost is below
// `best` and whose total is at most `limit` (limit >= best - 1).
Event findEvent(Context& ctx, const std::uint8_t* table, int u0, int d0, int best, int limit) {
    const Kernels& k = ctx.kernels;
    const AmountTables& at = ctx.at;
    const NearZero& near = ctx.near;
    const Coords& c = ctx.c;
    // A u needs some d with cost below best - uCost; no d costs less than dMin.
    const int uCostCap = best - 1 - ctx.dMin;
    if (uCostCap < 0) return {};
    // The plans of the u costs met so far.
    std::array<Plan, kCostLimit> plans;
    std::array<bool, kCostLimit> planned{};
    const auto planFor = [&](int uCost) -> const Plan& {
        Plan& plan = plans[uCost];
        if (planned[uCost]) return plan;
        planned[uCost] = true;
        // An event of such a u has a d cost of at most dCap and a total of at most limit.
        const int dCap = best - 1 - uCost;
        const int budget = limit - uCost;
        plan.zeroCap = std::min(dCap, budget);
        plan.listCap = std::min(dCap, budget - 1);
        if (plan.listCap == budget - 1) {
            const int roomForOne = ctx.dAtMost(plan.listCap) - ctx.dAtMost(plan.listCap - 1);
            for (int q4IsZero = 0; q4IsZero < 2; ++q4IsZero) {
                plan.byOneMove[q4IsZero] =
                    roomForOne > static_cast<int>(near.oneMove[q4IsZero ? 0 : 1].size());
            }
        }
        return plan;
    };
    // Where the limit reaches the base length, the first candidates already end the search
    // (the base candidate itself, unless its phase-2 part is 0): the bounds would cost more than
    // they save, and the costs alone pick the u.
    const bool bounded = limit < ctx.baseLength;
    if (bounded && !ctx.bounded) buildBounds(ctx);
    const int boundCap = std::min(limit, kLargestByteCap);
    const int costCap = std::min(uCostCap, kCostLimit - 1);
    const auto nextU = [&](int from) {
        return bounded ? k.firstAtMostBoth(ctx.bound, boundCap, ctx.uCost, costCap, from)
                       : k.firstAtMost(ctx.uCost, from, costCap);
    };
    for (int u = nextU(u0); u < kCostSize; u = nextU(u + 1)) {
        const int uCost = ctx.uCost[u];
        const Plan& plan = planFor(uCost);
        const int budget = limit - uCost;
        const int from = u == u0 ? d0 : 0;
        // u's share of the coordinates: q_j = cu_j + dSum_j(d) mod 12, q4 fixed.
        const auto& us = at.uSum[u];
        const int cu0 = mod12(c[0] + 12 - us[0]);
        const int cu1 = mod12(c[1] + 12 - us[1]);
        const int cu2 = mod12(c[2] + 12 - us[2]);
        const int cu3 = mod12(c[3] + 12 - us[3]);
        const int q4 = mod12(c[4] + 12 - at.uTotal[u]);
        int hit = kCostSize;
        // The d turning u into the tuple (t0..t3, q4, t5): dSum_j = t_j - cu_j, dTotal = c5 - t5.
        const auto reaching = [&](const std::array<std::uint8_t, 4>& t, int t5) {
            return dOfShares(mod12(c[5] + 12 - t5), mod12(t[0] + 12 - cu0), mod12(t[1] + 12 - cu1),
                             mod12(t[2] + 12 - cu2), mod12(t[3] + 12 - cu3));
        };
        const auto consider = [&](int d, int cap) {
            if (d >= from && d < hit && ctx.dCost[d] <= cap) hit = d;
        };
        // Entry 0: only the all-zero tuple.
        if (q4 == 0) consider(reaching({0, 0, 0, 0}, 0), plan.zeroCap);
        // Entry 1 or more: the d costing at most listCap leave room for it; those with room
        // for exactly 1 need one of the tuples one move from zero with u's q4.
        int listCap = plan.listCap;
        if (plan.byOneMove[q4 == 0]) {
            for (const NearTuple& t : near.oneMove[q4]) consider(reaching(t.q, t.last), listCap);
            --listCap;
        }
        const int floorBase = pack5(q4, 0, 0, 0, 0);
        const int qFixed = q4 * kPlace[4];
        // Whether d, with these d shares, is an event; the floor settles most without a read
        // of the large table.
        const auto isEvent = [&](int cost, const std::array<std::uint8_t, 4>& sum, int q5) {
            const int room = budget - cost;
            const int q0 = mod12(cu0 + sum[0]);
            const int q1 = mod12(cu1 + sum[1]);
            const int q2 = mod12(cu2 + sum[2]);
            const int q3 = mod12(cu3 + sum[3]);
            if (near.floorAt(floorBase + ((q0 * 12 + q1) * 12 + q2) * 12 + q3) > room) {
                return false;
            }
            return table[q0 * kPlace[0] + q1 * kPlace[1] + q2 * kPlace[2] + q3 * kPlace[3] +
                         qFixed + q5] <= room;
        };
        const int count = ctx.dAtMost(listCap);
        if (count > kListedAtMost) {
            for (int d = k.firstAtMost(ctx.dCost, from, listCap); d < hit;
                 d = k.firstAtMost(ctx.dCost, d + 1, listCap)) {
                if (isEvent(ctx.dCost[d], at.dSum[d], mod12(c[5] + 12 - at.dTotal[d]))) hit = d;
            }
        } else if (count > 0) {
            const ListedD* listed = ctx.listUpTo(listCap);
            for (int n = 0; n < count; ++n) {
                const ListedD& e = listed[n];
                if (e.d >= from && e.d < hit && isEvent(e.cost, e.sum, e.q5)) hit = e.d;
            }
        }
        if (hit < kCostSize) {
            const int phase1 = uCost + ctx.dCost[hit];
            const Amounts a = amountsOf(u, hit);
            return {true, u, hit, phase1, phase1 + table[phase2Index(afterPhase1(c, a.data()))]};
        }
    }
    return {};
}

// Examined candidates among the whole groups u in [from, to) under one best length: for each u
// cost x, the groups costing x times the d costing less than best - x.
std::uint32_t examinedInGroups(Context& ctx, int from, int to, int best) {
    if (from >= to) return 0;
    std::array<std::uint32_t, 9> counts;
    ctx.kernels.countCosts(ctx.uCost, from, to, counts);
    std::uint32_t examined = 0;
    for (int x = 0; x < kCostLimit; ++x) {
        examined += counts[x] * static_cast<std::uint32_t>(ctx.dAtMost(best - x - 1));
    }
    return examined;
}

// Examined candidates of group u with d in [from, to): d costing less than best - uCost.
std::uint32_t examinedWithin(const Context& ctx, int u, int from, int to, int best) {
    const int cap = best - 1 - ctx.uCost[u];
    if (cap < 0) return 0;
    if (cap >= kCostLimit - 1) return static_cast<std::uint32_t>(std::max(to - from, 0));
    return static_cast<std::uint32_t>(ctx.kernels.countAtMost(ctx.dCost, from, to, cap));
}

}  // namespace

namespace {

// The improvements in the order found; the examined count too where `count` says so.
FullSearch run(const int* scramble, const std::uint8_t* table, Isa level, bool count) {
    Context ctx(kernelsFor(level));
    buildContext(scramble, table, ctx);
    FullSearch result;
    result.basePhase1 = ctx.basePhase1;
    result.baseLength = ctx.baseLength;
    int best = ctx.baseLength;
    // Each improvement position (u, d); the count below splits the walk at them.
    std::array<std::pair<int, int>, kMostImprovements> at{};
    int u = 0;
    int d = 0;
    for (;;) {
        const Event e = findEvent(ctx, table, u, d, best, best - 1);
        if (!e.found) break;
        best = e.total;
        result.best = amountsOf(e.u, e.d);
        at[result.improvementCount] = {e.u, e.d};
        result.improvements[result.improvementCount++] = {e.total, e.phase1, result.best};
        u = e.u;
        d = e.d + 1;
    }
    result.bestLength = best;
    if (!count) return result;

    // The examined count: each stretch between improvements is walked with the best length of
    // its start; the improving candidate itself is examined under the old length.
    best = ctx.baseLength;
    u = 0;
    for (int next = 0; next < result.improvementCount;) {
        const int group = at[next].first;
        result.examined += examinedInGroups(ctx, u, group, best);
        int from = 0;
        for (; next < result.improvementCount && at[next].first == group; ++next) {
            result.examined += examinedWithin(ctx, group, from, at[next].second + 1, best);
            from = at[next].second + 1;
            best = result.improvements[next].total;
        }
        result.examined += examinedWithin(ctx, group, from, kCostSize, best);
        u = group + 1;
    }
    result.examined += examinedInGroups(ctx, u, kCostSize, best);
    return result;
}

}  // namespace

FullSearch whole(const int* scramble, const std::uint8_t* table, Isa level) {
    return run(scramble, table, level, true);
}

FullSearch best(const int* scramble, const std::uint8_t* table, Isa level) {
    return run(scramble, table, level, false);
}

Bounded firstWithin(const int* scramble, const std::uint8_t* table, int length, Isa level) {
    Context ctx(kernelsFor(level));
    buildContext(scramble, table, ctx);
    // Every candidate's phase-1 cost is at most its total, so a best length one above `length`
    // lets through every candidate that can be within it.
    const Event e = findEvent(ctx, table, 0, 0, length + 1, length);
    if (!e.found) return {};
    return {true, e.total, amountsOf(e.u, e.d)};
}

int withStop(const int* scramble, const std::uint8_t* table, int stopAt, Isa level) {
    Context ctx(kernelsFor(level));
    buildContext(scramble, table, ctx);
    int best = ctx.baseLength;
    int u = 0;
    int d = 0;
    for (;;) {
        // Past this limit a candidate neither stops the search nor improves it.
        const Event e = findEvent(ctx, table, u, d, best, std::max(best - 1, stopAt));
        if (!e.found) return best;
        if (e.total <= stopAt) return e.total;
        best = e.total;
        u = e.u;
        d = e.d + 1;
    }
}

FullSearch whole(const int* scramble, const std::uint8_t* table) {
    return whole(scramble, table, chosenIsa());
}

int withStop(const int* scramble, const std::uint8_t* table, int stopAt) {
    return withStop(scramble, table, stopAt, chosenIsa());
}

FullSearch best(const int* scramble, const std::uint8_t* table) {
    return best(scramble, table, chosenIsa());
}

Bounded firstWithin(const int* scramble, const std::uint8_t* table, int length) {
    return firstWithin(scramble, table, length, chosenIsa());
}

}  // namespace vtr::detail::search
