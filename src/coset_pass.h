// A coset at a time: the optimal lengths of all 12^6 members of a coset in one pass.
//
// A member's optimal length is the smallest, over the 12^8 candidate phase-1 amounts, of the
// candidate's phase-1 cost plus the phase-2 distance of the coordinates it leaves. Phase-1 costs
// depend on the coset alone, and a candidate leaves the zero tuple from exactly one member, so:
// write into each member the smallest cost of the candidates that finish it without phase-2
// moves (the scatter), then relax by the 14 phase-2 move rows (src/relaxation.h), and every
// member holds its optimal length. Single-threaded; no I/O.
#pragma once

#include <vintaro/coset.h>

#include <array>
#include <cstdint>
#include <memory>

#include "src/constants.h"
#include "src/relaxation.h"

namespace vtr::detail::coset {

// The phase-1 costs of one group for the differences x (reference dial minus each of the four
// other dials, in the order of the invariants): at (i, j, k, l) in base 12, the number of
// non-zero values among i, j, k, l, x0 + k + l, x1 + j + l, x2 + i + k, x3 + i + j (mod 12).
void fillGroupCosts(const std::array<int, 4>& x, std::uint8_t* costs);

// Candidates of phase-1 cost above this cap are left out of the scatter, since every member
// turns out to be within kLongestLength = cap + 1 moves without them; when one does not, the
// coset is done again with every candidate (cap kEveryCandidate), which gives exact lengths.
inline constexpr int kScatterCap = kLongestLength - 1;
inline constexpr int kEveryCandidate = 16;

// How many members have each value 0..15 (exact optimal lengths only lie in 0..14).
using ValueCounts = std::array<std::uint64_t, 16>;

// The working memory of coset passes, reused from coset to coset.
class Pass {
  public:
    Pass();
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // The three steps, for timing them apart. After relax(), a member's value is its optimal
    // length wherever it is at most cap + 1 (and never below it anywhere).
    void scatter(const Coset& coset, int cap);
    void relax();
    ValueCounts count() const;

    // The exact optimal lengths of `coset`, counted: scatter with kScatterCap, relax, count, and
    // when a member is beyond cap + 1, all again with every candidate.
    ValueCounts run(const Coset& coset);

    // The values after relax(), in phase-2 index order.
    void copyValues(std::uint8_t* out) const;

  private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace vtr::detail::coset
