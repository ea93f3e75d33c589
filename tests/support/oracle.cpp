/*
 * Computes slow reference answers for the distance table and for the search that uses it. One part
 * fills the table level by level. The other prices the moves of one scramble, then walks the
 * candidates of eight amounts in a fixed order and shows each examined one to a callback that may
 * end the walk. The two public searches share that walk and differ only in the callback. Both need
 * a finished table, because its entries are added to lengths unchecked.
 */
#include "tests/support/oracle.h"

#include <algorithm>
#include <optional>

// The oracle spells out its sizes and place values (12^6 tuples, 12^4 amounts of a group) rather
// than taking them from the library's constants: it shares no arithmetic with the code it checks.
namespace vtr::oracle {

void generateByScanning(const std::uint8_t* moves, std::uint8_t* table) {
    constexpr int kSize = 2'985'984;
    std::fill(table, table + kSize, 0xFF);
    table[0] = 0;
    // counters[d] is the number of tuples at depth d, starting with the zero tuple at depth 0. The
    // array bounds the depth: d + 1 may not pass 9.
    int counters[10] = {1};
    for (int d = 0;; ++d) {
        for (int i = 0; i < kSize; ++i) {
            // Entries found during this pass hold d + 1, so they wait for the next pass even when
            // their index lies ahead of i.
            if (table[i] != d) continue;
            int c[6];
            // Splits the index into base-12 digits, the most significant first: 20737 = 20736 + 1
            // gives {0, 1, 0, 0, 0, 1}.
            for (int j = 5, r = i; j >= 0; --j, r /= 12) c[j] = r % 12;
            for (int m = 0; m < 14; ++m) {
                // Any repetition count of one move is a single step; a twelfth repetition would
                // give back the same tuple modulo 12.
                for (int k = 1; k <= 11; ++k) {
                    int index = 0;
                    for (int j = 0; j < 6; ++j)
                        index = index * 12 + (c[j] + k * moves[6 * m + j]) % 12;
                    if (table[index] == 0xFF) {
                        table[index] = static_cast<std::uint8_t>(d + 1);
                        ++counters[d + 1];
                    }
                }
            }
        }
        // An empty level means that nothing further can be reached; tuples never reached keep
        // 0xFF.
        if (counters[d + 1] == 0) return;
    }
}

namespace {

// Phase-1 costs indexed by four amounts read as base-12 digits: u for a0 to a3, d for a4 to a7. An
// entry is at most 8, four for the amounts and four for the differences.
struct Costs {
    std::array<std::uint8_t, 20736> u{};
    std::array<std::uint8_t, 20736> d{};
};

Costs buildCosts(const int* s) {
    Costs costs;
    int n = 0;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int k = 0; k < 12; ++k)
                for (int l = 0; l < 12; ++l, ++n) {
                    const int own = (i != 0) + (j != 0) + (k != 0) + (l != 0);
                    // A difference costs nothing once the amounts cancel it: s[4] = 3, s[1] = 5, k
                    // = l = 1 gives (3 - 5 + 1 + 1 + 12) % 12 = 0. The + 12 keeps the dividend
                    // non-negative for values of s from 0 to 11.
                    costs.u[n] =
                        static_cast<std::uint8_t>(own + ((s[4] - s[1] + k + l + 12) % 12 != 0) +
                                                  ((s[4] - s[3] + j + l + 12) % 12 != 0) +
                                                  ((s[4] - s[5] + i + k + 12) % 12 != 0) +
                                                  ((s[4] - s[7] + i + j + 12) % 12 != 0));
                    costs.d[n] =
                        static_cast<std::uint8_t>(own + ((s[11] - s[9] + k + l + 12) % 12 != 0) +
                                                  ((s[11] - s[10] + j + l + 12) % 12 != 0) +
                                                  ((s[11] - s[12] + i + k + 12) % 12 != 0) +
                                                  ((s[11] - s[13] + i + j + 12) % 12 != 0));
                }
    return costs;
}

// The literal walk. `onExamined(p, total, a)` sees every examined candidate before the
// improvement test and returns true to stop the walk there.
template <typename OnExamined>
vtr::detail::search::FullSearch walk(const int* s, const std::uint8_t* table,
                                     OnExamined onExamined) {
    const Costs costs = buildCosts(s);
    const int e = 2 * (s[11] - s[4]);
    // With s in 0..11 the sum can fall to -22 - 22 = -44, so adding 48 keeps % from giving a
    // negative index.
    const int c0 = (s[0] + s[5] + s[7] - s[10] - s[13] + e + 48) % 12;
    const int c1 = (s[2] + s[3] + s[7] - s[12] - s[13] + e + 48) % 12;
    const int c2 = (s[1] + s[5] + s[6] - s[9] - s[10] + e + 48) % 12;
    const int c3 = (s[1] + s[3] + s[8] - s[9] - s[12] + e + 48) % 12;
    const int c4 = (s[1] + s[3] + s[5] + s[7] - 3 * s[4] + 36) % 12;
    const int c5 = (s[9] + s[10] + s[12] + s[13] - 3 * s[11] + 36) % 12;
    vtr::detail::search::FullSearch r;
    r.basePhase1 = (s[1] != s[4]) + (s[3] != s[4]) + (s[5] != s[4]) + (s[7] != s[4]) +
                   (s[9] != s[11]) + (s[10] != s[11]) + (s[12] != s[11]) + (s[13] != s[11]);
    r.baseLength =
        r.basePhase1 + table[c0 * 248832 + c1 * 20736 + c2 * 1728 + c3 * 144 + c4 * 12 + c5];
    // The search starts from the length with all eight amounts zero, so r.best is assigned only
    // when something strictly shorter turns up.
    int best = r.baseLength;
    for (int a0 = 0; a0 < 12; ++a0)
        for (int a1 = 0; a1 < 12; ++a1)
            for (int a2 = 0; a2 < 12; ++a2)
                for (int a3 = 0; a3 < 12; ++a3) {
                    const int pu = costs.u[a0 * 1728 + a1 * 144 + a2 * 12 + a3];
                    if (pu >= best) continue;  // no d-group cost is negative
                    for (int a4 = 0; a4 < 12; ++a4)
                        for (int a5 = 0; a5 < 12; ++a5)
                            for (int a6 = 0; a6 < 12; ++a6) {
                                const std::uint8_t* row = &costs.d[a4 * 1728 + a5 * 144 + a6 * 12];
                                for (int a7 = 0; a7 < 12; ++a7) {
                                    const int p = pu + row[a7];
                                    // Table entries are never negative, so such a candidate cannot
                                    // improve. It is not counted in `examined` either, which makes
                                    // that count depend on the order of the loops.
                                    if (p >= best) continue;
                                    ++r.examined;
                                    const int q0 = (c0 - a0 - a1 - a2 + a4 + a5 + a7 + 36) % 12;
                                    const int q1 = (c1 - a0 - a1 - a3 + a4 + a5 + a6 + 36) % 12;
                                    const int q2 = (c2 - a0 - a2 - a3 + a5 + a6 + a7 + 36) % 12;
                                    const int q3 = (c3 - a1 - a2 - a3 + a4 + a6 + a7 + 36) % 12;
                                    const int q4 = (c4 - a0 - a1 - a2 - a3 + 48) % 12;
                                    const int q5 = (c5 - a4 - a5 - a6 - a7 + 48) % 12;
                                    const int total =
                                        p + table[q0 * 248832 + q1 * 20736 + q2 * 1728 + q3 * 144 +
                                                  q4 * 12 + q5];
                                    const vtr::detail::Amounts a = {a0, a1, a2, a3, a4, a5, a6, a7};
                                    if (onExamined(p, total, a)) {
                                        // On a stop the length is that of the stopping candidate,
                                        // which need not be below `best`; r.best and the
                                        // improvements do not include it.
                                        r.bestLength = total;
                                        return r;
                                    }
                                    if (total < best) {
                                        best = total;
                                        r.best = a;
                                        r.improvements[r.improvementCount++] = {total, p, a};
                                    }
                                }
                            }
                }
    r.bestLength = best;
    return r;
}

}  // namespace

Walk exhaustiveWalk(const int* scramble, const std::uint8_t* table) {
    std::array<std::optional<int>, 16> firstWithin;
    Walk w;
    w.full = walk(scramble, table, [&](int, int total, const vtr::detail::Amounts&) {
        // A total settles every stop length from itself up that is still open. Totals of 13 and
        // then 11 fill slots 13 to 15 with 13 and slots 11 and 12 with 11.
        for (int s = std::max(total, 0); s < 16; ++s) {
            if (!firstWithin[s]) firstWithin[s] = total;
        }
        return false;
    });
    // An empty slot means that no examined candidate was that short, so a search with this stop
    // length would run to its end and return the full result.
    for (int s = 0; s < 16; ++s) w.stopResult[s] = firstWithin[s].value_or(w.full.bestLength);
    return w;
}

int exhaustiveWithStop(const int* scramble, const std::uint8_t* table, int stopAt) {
    return walk(scramble, table,
                [&](int, int total, const vtr::detail::Amounts&) { return total <= stopAt; })
        .bestLength;
}

}  // namespace vtr::oracle
