#include "src/coset_pass.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "src/lanes/counters.h"
#include "src/lanes/lanes.h"
#include "src/moves.h"

// Where a candidate lands. Candidate (a0..a7) takes the member with coordinates y to the zero
// tuple exactly when y is
//   y0 = (t - a3) - (t' - a6)   y1 = (t - a2) - (t' - a7)   y2 = (t - a1) - (t' - a4)
//   y3 = (t - a0) - (t' - a5)   y4 = t = a0 + a1 + a2 + a3  y5 = t' = a4 + a5 + a6 + a7
// (the formulas of the coordinates after phase 1 set to zero). With z = (y0..y3) - (t - t'),
//   z0 = a6 - a3, z1 = a7 - a2, z2 = a4 - a1, z3 = a5 - a0, and z0 + z1 + z2 + z3 = t' - t,
// so the landing places are the 12^5 tuples named by (t, t', z0, z1, z2), each reached by 12^3
// candidates. The scatter keeps their smallest cost in a compact array of 12^4 vectors: vector
// (t, t', z0, z1), lane z2.
//
// For one u = (a0..a3) and one "d row" (a6, a7, S = a4 + a5), the twelve candidates with
// a4 = 0..11 land in one vector, (t, S + a6 + a7, a6 - a3, a7 - a2), at lanes z2 = a4 - a1: the
// d row's costs turned by a1. Each d row is kept twice over, so that one unaligned load at a1
// gives it turned. A pair of a u and a d row whose cheapest candidate is above the cap is passed
// over whole: u are taken by cost, and d rows in the order of their cheapest candidate.

namespace vtr::detail::coset {

void fillGroupCosts(const std::array<int, 4>& x, std::uint8_t* costs) {
    for (int i = 0, n = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            for (int k = 0; k < 12; ++k) {
                for (int l = 0; l < 12; ++l, ++n) {
                    costs[n] = static_cast<std::uint8_t>(
                        (i != 0) + (j != 0) + (k != 0) + (l != 0) + ((x[0] + k + l) % 12 != 0) +
                        ((x[1] + j + l) % 12 != 0) + ((x[2] + i + k) % 12 != 0) +
                        ((x[3] + i + j) % 12 != 0));
                }
            }
        }
    }
}

namespace {

constexpr int kGroupSize = kCostSize;  // the amounts of one group
constexpr int kRowCount = pow12(3);    // d rows (a6, a7, S)
constexpr int kRowStride = 32;         // a d row twice over, then padding
constexpr int kMaxGroupCost = 8;

// What the scatter reads of one d row, the rows in the order of their cheapest candidate.
struct RowRef {
    std::uint16_t offset;  // of the row's bytes
    std::uint16_t tPlace;  // t' = S + a6 + a7 (mod 12), times 12^2
    std::uint8_t a6;
    std::uint8_t a7;
};

}  // namespace

struct Pass::Buffers {
    std::array<std::uint8_t, kGroupSize> uCost;
    std::array<std::uint8_t, kGroupSize> dCost;
    // The u by ascending cost; uStart[c] is where cost c begins.
    std::array<std::uint16_t, kGroupSize> uByCost;
    std::array<int, kMaxGroupCost + 2> uStart;
    // The d rows twice over, and references to them by their cheapest candidate; rowsAtMost[c]
    // counts the rows whose cheapest candidate costs at most c.
    alignas(kBlockWidth) std::array<std::uint8_t, kRowCount * kRowStride> rows;
    std::array<RowRef, kRowCount> rowRefs;
    std::array<int, kMaxGroupCost + 1> rowsAtMost;
    // The compact landing array and the 12^6 members.
    Blocks landing = Blocks(kGroupSize);
    Blocks members = Blocks(kBlockCount);
};

Pass::Pass() : buffers_(std::make_unique<Buffers>()) {}
Pass::~Pass() = default;

void Pass::scatter(const Coset& coset, int cap) {
    Buffers& b = *buffers_;
    // The cost tables take reference minus dial.
    const auto negated = [&](int from) {
        return std::array<int, 4>{(12 - coset[from]) % 12, (12 - coset[from + 1]) % 12,
                                  (12 - coset[from + 2]) % 12, (12 - coset[from + 3]) % 12};
    };
    fillGroupCosts(negated(0), b.uCost.data());
    fillGroupCosts(negated(4), b.dCost.data());

    std::array<int, kMaxGroupCost + 2> next{};
    for (int u = 0; u < kGroupSize; ++u) ++next[b.uCost[u] + 1];
    for (int c = 1; c < kMaxGroupCost + 2; ++c) next[c] += next[c - 1];
    b.uStart = next;
    for (int u = 0; u < kGroupSize; ++u) {
        b.uByCost[next[b.uCost[u]]++] = static_cast<std::uint16_t>(u);
    }

    // The d rows: row (a6, a7, S) lane a4 holds the cost of (a4, S - a4, a6, a7).
    std::array<std::uint8_t, kRowCount> rowMin{};
    for (int a6 = 0, r = 0; a6 < 12; ++a6) {
        for (int a7 = 0; a7 < 12; ++a7) {
            for (int s = 0; s < 12; ++s, ++r) {
                std::uint8_t* row = &b.rows[r * kRowStride];
                std::uint8_t low = 0xFF;
                for (int a4 = 0; a4 < 12; ++a4) {
                    const int a5 = (s + 12 - a4) % 12;
                    const std::uint8_t cost = b.dCost[((a4 * 12 + a5) * 12 + a6) * 12 + a7];
                    row[a4] = row[a4 + 12] = cost;
                    low = std::min(low, cost);
                }
                std::fill(row + 24, row + kRowStride, kUnreachedByte);
                rowMin[r] = low;
            }
        }
    }
    std::array<int, kMaxGroupCost + 2> rowNext{};
    for (int r = 0; r < kRowCount; ++r) ++rowNext[rowMin[r] + 1];
    for (int c = 1; c < kMaxGroupCost + 2; ++c) rowNext[c] += rowNext[c - 1];
    for (int c = 0; c <= kMaxGroupCost; ++c) b.rowsAtMost[c] = rowNext[c + 1];
    for (int r = 0; r < kRowCount; ++r) {
        const int a6 = r / 144, a7 = r / 12 % 12, s = r % 12;
        b.rowRefs[rowNext[rowMin[r]]++] = {static_cast<std::uint16_t>(r * kRowStride),
                                           static_cast<std::uint16_t>((s + a6 + a7) % 12 * 144),
                                           static_cast<std::uint8_t>(a6),
                                           static_cast<std::uint8_t>(a7)};
    }

    Block unreached;
    unreached.lane.fill(kUnreachedByte);
    std::fill(b.landing.begin(), b.landing.end(), unreached);
    const int lowestRow = *std::min_element(rowMin.begin(), rowMin.end());
    for (int cu = 0; cu <= kMaxGroupCost && cu + lowestRow <= cap; ++cu) {
        const int rowCount = b.rowsAtMost[std::min(cap - cu, kMaxGroupCost)];
        const lanes::Bytes16 add = lanes::splat(static_cast<std::uint8_t>(cu));
        for (int n = b.uStart[cu]; n < b.uStart[cu + 1]; ++n) {
            const int u = b.uByCost[n];
            const auto [a0, a1, a2, a3] = groupAmounts(u);
            const int tPlace = (a0 + a1 + a2 + a3) % 12 * kRowCount;
            // z0 = a6 - a3 and z1 = a7 - a2, at their places.
            std::array<int, 12> z0Place, z1Place;
            for (int x = 0; x < 12; ++x) {
                z0Place[x] = (x + 12 - a3) % 12 * 12;
                z1Place[x] = (x + 12 - a2) % 12;
            }
            const std::uint8_t* turned = b.rows.data() + a1;
            for (int k = 0; k < rowCount; ++k) {
                const RowRef& ref = b.rowRefs[k];
                std::uint8_t* to =
                    b.landing[tPlace + ref.tPlace + z0Place[ref.a6] + z1Place[ref.a7]].lane.data();
                const lanes::Bytes16 costs = lanes::add(lanes::load(turned + ref.offset), add);
                lanes::storeAligned(to, lanes::min(lanes::loadAligned(to), costs));
            }
        }
    }

    // Into the members, with c4 inner: vector (t, t', z0, z1) lane z2 is the member
    // (z0 + e, z1 + e, z2 + e, z3 + e, t, t') with e = t - t', z3 = t' - t - z0 - z1 - z2.
    std::fill(b.members.begin(), b.members.end(), unreached);
    for (int t = 0, n = 0; t < 12; ++t) {
        for (int tp = 0; tp < 12; ++tp) {
            const int e = (t + 12 - tp) % 12;
            for (int z0 = 0; z0 < 12; ++z0) {
                for (int z1 = 0; z1 < 12; ++z1, ++n) {
                    const std::uint8_t* lane = b.landing[n].lane.data();
                    const int y0 = (z0 + e) % 12, y1 = (z1 + e) % 12;
                    const int z3first = (tp + 36 - t - z0 - z1) % 12;  // z3 at z2 = 0
                    for (int z2 = 0; z2 < 12; ++z2) {
                        const int y2 = (z2 + e) % 12;
                        const int y3 = (z3first + 12 - z2 + e) % 12;
                        b.members[blockIndex(y0, y1, y2, y3, tp)].lane[t] = lane[z2];
                    }
                }
            }
        }
    }
}

void Pass::relax() {
    relaxAllRows(buffers_->members, kPhase2Moves.data());
}

ValueCounts Pass::count() const {
    // After the relaxation the layout is that of the phase-2 index, and the 4 padding lanes of
    // every block are 0 (see swapInner): they are taken off the count of 0.
    LaneCounters<16> counters;
    lanes::Bytes16 values[16];
    for (int v = 0; v < 16; ++v) values[v] = lanes::splat(static_cast<std::uint8_t>(v));
    for (const Block& block : buffers_->members) {
        const lanes::Bytes16 x = lanes::loadAligned(block.lane.data());
        for (int v = 0; v < 16; ++v) counters.add(v, lanes::equal(x, values[v]));
        counters.step();
    }
    ValueCounts counts{};
    for (int v = 0; v < 16; ++v) counts[v] = counters.total(v);
    counts[0] -= std::uint64_t{kBlockWidth - kPositions} * kBlockCount;
    return counts;
}

ValueCounts Pass::run(const Coset& coset) {
    scatter(coset, kScatterCap);
    relax();
    ValueCounts counts = count();
    std::uint64_t within = 0;
    for (int v = 0; v <= kScatterCap + 1; ++v) within += counts[v];
    if (within != kCosetSize) {
        scatter(coset, kEveryCandidate);
        relax();
        counts = count();
    }
    return counts;
}

void Pass::copyValues(std::uint8_t* out) const {
    for (const Block& block : buffers_->members) {
        out = std::copy_n(block.lane.begin(), kPositions, out);
    }
}

}  // namespace vtr::detail::coset
