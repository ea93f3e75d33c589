#include "src/search.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "src/lanes/counters.h"
#include "src/lanes/lanes.h"

// How the search avoids visiting 12^8 candidates while returning exactly what the candidate-
// by-candidate walk returns.
//
// A candidate is a pair (u, d) of group indices, u = a0..a3 and d = a4..a7 in base 12, and the
// walk's order is u-major. Its phase-2 coordinates split into a u share and a d share:
//   q_j = c_j - uSum_j(u) + dSum_j(d) for j = 0..3,  q4 = c4 - uTotal(u),  q5 = c5 - dTotal(d),
// and (dSum_0..3, dTotal) determines d, so a wanted tuple q names at most one d for a given u.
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
// Most u have a phase-1 cost too high for any d and are passed over 16 at a time by a vector
// compare of their costs.
// The number of examined candidates is a count, not a walk: per u it is how many d costs lie
// below the best length of that moment, which a prefix count of the costs answers.
//
// The tuples within two moves of zero are derived from the moves; a loaded or generated table
// holds exactly these at distances 0 to 2 (loading checks it), so the results are the table's.

namespace vtr::detail {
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

// What depends only on the amounts and the moves, never on a scramble: built once per process.
struct AmountTables {
    // Per u: (a0+a1+a2, a0+a1+a3, a0+a2+a3, a1+a2+a3) and a0+a1+a2+a3, mod 12.
    std::array<std::array<std::uint8_t, 4>, kCostSize> uSum{};
    std::array<std::uint8_t, kCostSize> uTotal{};
    // Per d: (a4+a5+a7, a4+a5+a6, a5+a6+a7, a4+a6+a7) and a4+a5+a6+a7, mod 12.
    std::array<std::array<std::uint8_t, 4>, kCostSize> dSum{};
    std::array<std::uint8_t, kCostSize> dTotal{};
    // The d with the given pack5(dTotal, dSum), or -1 where there is none. dTotal leads, so
    // that the lookups of one search, which mostly share dTotal = c5, stay within 41 KB.
    std::vector<std::int16_t> dOfShares = std::vector<std::int16_t>(248'832, -1);
    // Two bits at pack5(q4, q0, q1, q2, q3): the smallest phase-2 entry over the twelve q5,
    // where it is at most 2; otherwise 3. Packed so that the whole table stays in cache.
    std::vector<std::uint8_t> nearFloor = std::vector<std::uint8_t>(248'832 / 4, 0xFF);
    // The tuples one move away from zero, by their q4, as (q0, q1, q2, q3, q5).
    std::array<std::vector<std::array<std::uint8_t, 5>>, kPositions> oneMove;

    int floorAt(int index) const { return nearFloor[index >> 2] >> (2 * (index & 3)) & 3; }
};

AmountTables buildAmountTables() {
    AmountTables t;
    for (int index = 0; index < kCostSize; ++index) {
        const int i = index / 1728, j = index / 144 % 12, k = index / 12 % 12, l = index % 12;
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
        const auto& s = t.dSum[index];
        t.dOfShares[pack5(t.dTotal[index], s[0], s[1], s[2], s[3])] =
            static_cast<std::int16_t>(index);
    }
    forEachTupleWithinTwoMoves([&t](const Coords& q, int moves) {
        const int index = pack5(q[4], q[0], q[1], q[2], q[3]);
        if (moves < t.floorAt(index)) {
            std::uint8_t& bits = t.nearFloor[index >> 2];
            bits = static_cast<std::uint8_t>((bits & ~(3 << 2 * (index & 3))) |
                                             moves << 2 * (index & 3));
        }
        if (moves == 1) {
            t.oneMove[q[4]].push_back(
                {static_cast<std::uint8_t>(q[0]), static_cast<std::uint8_t>(q[1]),
                 static_cast<std::uint8_t>(q[2]), static_cast<std::uint8_t>(q[3]),
                 static_cast<std::uint8_t>(q[5])});
        }
    });
    return t;
}

const AmountTables& amountTables() {
    static const AmountTables tables = buildAmountTables();
    return tables;
}

// Byte scans over a cost table, 16 costs per step on the lane seam.
// Cost tables carry 16 bytes of slack, all 0xFF, so that a step may read past the last cost.
constexpr int kCostSlack = 16;
using CostTable = std::array<std::uint8_t, kCostSize + kCostSlack>;

// Bit i set where costs[i] <= cap (0 <= cap < 255), for the 16 costs from `costs`.
inline unsigned atMostMask(const std::uint8_t* costs, int cap) {
    const lanes::Bytes16 v = lanes::load(costs);
    const lanes::Bytes16 capped = lanes::min(v, lanes::splat(static_cast<std::uint8_t>(cap)));
    return lanes::topBits(lanes::equal(v, capped));
}

// The first index at or after `from` whose cost is at most `cap`, or kCostSize.
int nextAtMost(const CostTable& costs, int from, int cap) {
    while (from < kCostSize) {
        const unsigned mask = atMostMask(&costs[from], cap);
        if (mask != 0) return std::min(from + std::countr_zero(mask), kCostSize);
        from += 16;
    }
    return kCostSize;
}

// How many indices in [from, to) have a cost of at most `cap`.
int countAtMost(const CostTable& costs, int from, int to, int cap) {
    if (cap < 0 || from >= to) return 0;
    if (cap >= kCostLimit) return to - from;
    const lanes::Bytes16 capped = lanes::splat(static_cast<std::uint8_t>(cap));
    LaneCounters<1> counter;
    for (; from + 16 <= to; from += 16) {
        const lanes::Bytes16 v = lanes::load(&costs[from]);
        counter.add(0, lanes::equal(v, lanes::min(v, capped)));
        counter.step();
    }
    int count = static_cast<int>(counter.total(0));
    for (unsigned mask = atMostMask(&costs[from], cap) & ((1u << (to - from)) - 1); mask != 0;
         mask &= mask - 1) {
        ++count;
    }
    return count;
}

// Above this many d to check for one u, walking the cost table in d order (and stopping at the
// first event) beats building and walking the list grouped by cost.
constexpr int kListedAtMost = 512;

// A listed d with what the inner loop reads of it, side by side.
struct ListedD {
    std::uint16_t d;
    std::uint8_t cost;
    std::uint8_t q5;                  // c5 - dTotal(d), mod 12
    std::array<std::uint8_t, 4> sum;  // dSum(d)
};

// Everything one search needs about its scramble, built once per call, on the stack.
struct Context {
    Coords c{};
    int basePhase1 = 0;
    int baseLength = 0;
    int dMin = 0;  // the smallest d cost
    CostTable uCost;
    CostTable dCost;
    // How many d cost at most x, counted when first asked; -1 until then.
    std::array<int, kCostLimit> atMost{};
    // The d of cost at most listedCap, grouped by ascending cost, each group ascending: the
    // first dAtMost(x) of them are those costing at most x. Filled on first use, in one pass,
    // with every cost whose list stays short enough to be worth walking.
    int listedCap = -1;
    std::array<ListedD, kListedAtMost> listed;

    int dAtMost(int x) {
        if (x < 0) return 0;
        if (x >= kCostLimit - 1) return kCostSize;
        if (atMost[x] < 0) atMost[x] = countAtMost(dCost, 0, kCostSize, x);
        return atMost[x];
    }

    // The list of the d costing at most x (with dAtMost(x) <= kListedAtMost).
    const ListedD* listUpTo(int x) {
        if (x > listedCap) {
            int cap = x;
            while (cap + 1 < kCostLimit - 1 && dAtMost(cap + 1) <= kListedAtMost) ++cap;
            fillList(cap);
        }
        return listed.data();
    }

    void fillList(int cap) {
        const AmountTables& at = amountTables();
        std::array<int, kCostLimit> next{};
        for (int cost = 0; cost <= cap; ++cost) next[cost] = dAtMost(cost - 1);
        for (int base = 0; base < kCostSize; base += 16) {
            for (unsigned mask = atMostMask(&dCost[base], cap); mask != 0; mask &= mask - 1) {
                const int d = base + std::countr_zero(mask);
                if (d >= kCostSize) break;
                const int cost = dCost[d];
                listed[next[cost]++] = {
                    static_cast<std::uint16_t>(d), static_cast<std::uint8_t>(cost),
                    static_cast<std::uint8_t>(mod12(c[5] + 12 - at.dTotal[d])), at.dSum[d]};
            }
        }
        listedCap = cap;
    }
};

// Fills one group's cost table: for amounts (i, j, k, l), the number of non-zero values among
// i, j, k, l and the four derived slot amounts (x[0] + k + l, x[1] + j + l, x[2] + i + k,
// x[3] + i + j) mod 12. Built a row of twelve l values at a time with 16-byte vectors; each
// row's 4 extra bytes are overwritten by the next row, or land in the slack.
void fillCosts(const std::array<int, 4>& x, CostTable& cost) {
    // nonZero[y] lane l = (y + l) mod 12 != 0, for y up to 22; lanes 12..15 unused.
    lanes::Bytes16 nonZero[23];
    for (int y = 0; y < 23; ++y) {
        std::array<std::uint8_t, 16> bytes{};
        for (int l = 0; l < 12; ++l) bytes[l] = (y + l) % 12 != 0;
        nonZero[y] = lanes::load(bytes.data());
    }
    std::uint8_t* row = cost.data();
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const int ij = (i != 0) + (j != 0) + ((x[3] + i + j) % 12 != 0);
            const lanes::Bytes16 jl = lanes::add(nonZero[0], nonZero[x[1] + j]);
            for (int k = 0; k < 12; ++k, row += 12) {
                const int fixed = ij + (k != 0) + ((x[2] + i + k) % 12 != 0);
                const lanes::Bytes16 sum =
                    lanes::add(lanes::add(jl, nonZero[x[0] + k]),
                               lanes::splat(static_cast<std::uint8_t>(fixed)));
                lanes::store(row, sum);
            }
        }
    }
    // Slack above any cap, so that scans reading past the end never match there.
    std::fill(cost.begin() + kCostSize, cost.end(), 0xFF);
}

void buildContext(const int* s, const std::uint8_t* table, Context& ctx) {
    ctx.c = scrambleCoords(s);
    ctx.basePhase1 = basePhase1Count(s);
    ctx.baseLength = ctx.basePhase1 + table[phase2Index(ctx.c)];
    fillCosts({(s[4] - s[1] + 12) % 12, (s[4] - s[3] + 12) % 12, (s[4] - s[5] + 12) % 12,
               (s[4] - s[7] + 12) % 12},
              ctx.uCost);
    fillCosts({(s[11] - s[9] + 12) % 12, (s[11] - s[10] + 12) % 12, (s[11] - s[12] + 12) % 12,
               (s[11] - s[13] + 12) % 12},
              ctx.dCost);
    // The smallest d cost, by a vector minimum (20,736 is a whole number of vectors).
    lanes::Bytes16 low = lanes::splat(0xFF);
    for (int base = 0; base < kCostSize; base += 16) {
        low = lanes::min(low, lanes::load(&ctx.dCost[base]));
    }
    std::array<std::uint8_t, 16> bytes;
    lanes::store(bytes.data(), low);
    ctx.dMin = *std::min_element(bytes.begin(), bytes.end());
    ctx.atMost.fill(-1);
    ctx.listedCap = -1;
}

Amounts amountsOf(int u, int d) {
    return {u / 1728, u / 144 % 12, u / 12 % 12, u % 12,
            d / 1728, d / 144 % 12, d / 12 % 12, d % 12};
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
    const AmountTables& at = amountTables();
    const Coords& c = ctx.c;
    // A u needs some d with cost below best - uCost; no d costs less than dMin.
    const int uCostCap = best - 1 - ctx.dMin;
    if (uCostCap < 0) return {};
    std::array<Plan, kCostLimit> plans;
    for (int uCost = 0; uCost <= uCostCap && uCost < kCostLimit; ++uCost) {
        // An event of such a u has a d cost of at most dCap and a total of at most limit.
        const int dCap = best - 1 - uCost;
        const int budget = limit - uCost;
        Plan& plan = plans[uCost];
        plan.zeroCap = std::min(dCap, budget);
        plan.listCap = std::min(dCap, budget - 1);
        if (plan.listCap == budget - 1) {
            const int roomForOne = ctx.dAtMost(plan.listCap) - ctx.dAtMost(plan.listCap - 1);
            for (int q4IsZero = 0; q4IsZero < 2; ++q4IsZero) {
                plan.byOneMove[q4IsZero] =
                    roomForOne > static_cast<int>(at.oneMove[q4IsZero ? 0 : 1].size());
            }
        }
    }
    for (int chunk = u0 & ~15; chunk < kCostSize; chunk += 16) {
        unsigned mask = atMostMask(&ctx.uCost[chunk], uCostCap);
        if (chunk < u0) mask &= ~0u << (u0 - chunk);
        for (; mask != 0; mask &= mask - 1) {
            const int u = chunk + std::countr_zero(mask);
            if (u >= kCostSize) break;
            const int uCost = ctx.uCost[u];
            const Plan& plan = plans[uCost];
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
            // The d turning u into the tuple (t0..t3, q4, t5): dSum_j = t_j - cu_j, dTotal = c5 -
            // t5.
            const auto reaching = [&](int t0, int t1, int t2, int t3, int t5) {
                return at.dOfShares[pack5(mod12(c[5] + 12 - t5), mod12(t0 + 12 - cu0),
                                          mod12(t1 + 12 - cu1), mod12(t2 + 12 - cu2),
                                          mod12(t3 + 12 - cu3))];
            };
            const auto consider = [&](int d, int costCap) {
                if (d >= from && d < hit && ctx.dCost[d] <= costCap) hit = d;
            };
            // Entry 0: only the all-zero tuple.
            if (q4 == 0) consider(reaching(0, 0, 0, 0, 0), plan.zeroCap);
            // Entry 1 or more: the d costing at most listCap leave room for it; those with room
            // for exactly 1 need one of the tuples one move from zero with u's q4.
            int listCap = plan.listCap;
            if (plan.byOneMove[q4 == 0]) {
                for (const auto& t : at.oneMove[q4]) {
                    consider(reaching(t[0], t[1], t[2], t[3], t[4]), listCap);
                }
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
                if (at.floorAt(floorBase + ((q0 * 12 + q1) * 12 + q2) * 12 + q3) > room) {
                    return false;
                }
                return table[q0 * kPlace[0] + q1 * kPlace[1] + q2 * kPlace[2] + q3 * kPlace[3] +
                             qFixed + q5] <= room;
            };
            const int count = ctx.dAtMost(listCap);
            if (count > kListedAtMost) {
                for (int d = nextAtMost(ctx.dCost, from, listCap); d < hit;
                     d = nextAtMost(ctx.dCost, d + 1, listCap)) {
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
                return {true, u, hit, phase1,
                        phase1 + table[phase2Index(afterPhase1(c, a.data()))]};
            }
        }
    }
    return {};
}

// Examined candidates among the whole groups u in [from, to) under one best length: for each u
// cost x, the groups costing x times the d costing less than best - x.
std::uint32_t examinedInGroups(Context& ctx, int from, int to, int best) {
    std::uint32_t count = 0;
    int atMostBefore = 0;
    for (int x = 0; x < kCostLimit; ++x) {
        const int atMost = countAtMost(ctx.uCost, from, to, x);
        count += static_cast<std::uint32_t>((atMost - atMostBefore) * ctx.dAtMost(best - x - 1));
        atMostBefore = atMost;
    }
    return count;
}

// Examined candidates of group u with d in [from, to): d costing less than best - uCost.
std::uint32_t examinedWithin(const Context& ctx, int u, int from, int to, int best) {
    return static_cast<std::uint32_t>(countAtMost(ctx.dCost, from, to, best - 1 - ctx.uCost[u]));
}

}  // namespace

FullSearch searchAll(const int* scramble, const std::uint8_t* table) {
    Context ctx;
    buildContext(scramble, table, ctx);
    FullSearch result;
    result.basePhase1 = ctx.basePhase1;
    result.baseLength = ctx.baseLength;
    int best = ctx.baseLength;
    // Each improvement position (u, d); the count below splits the walk at them.
    std::array<std::pair<int, int>, 15> at{};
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

Bounded firstWithin(const int* scramble, const std::uint8_t* table, int length) {
    Context ctx;
    buildContext(scramble, table, ctx);
    // Every candidate's phase-1 cost is at most its total, so a best length one above `length`
    // lets through every candidate that can be within it.
    const Event e = findEvent(ctx, table, 0, 0, length + 1, length);
    if (!e.found) return {};
    return {true, e.total, amountsOf(e.u, e.d)};
}

int searchWithStop(const int* scramble, const std::uint8_t* table, int stopAt) {
    Context ctx;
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

}  // namespace vtr::detail
