// Whole sets of positions at once.
//
// A coset is the set of the 12^6 positions that agree on eight invariants: the differences
// d1 - d4, d3 - d4, d5 - d4, d7 - d4 within the u group and d9 - d11, d10 - d11, d12 - d11,
// d13 - d11 within the d group (mod 12). Its members differ only in their six phase-2
// coordinates, and there are 12^8 cosets. A CosetCounter gives the optimal length of every
// member of a coset in one pass, and counts them.
//
// The symmetries, which map cosets onto cosets, are in vintaro/symmetry.h.
//
// Nothing here prints or ends the process. The free functions may be shared between threads; a
// CosetCounter belongs to one thread at a time.
#pragma once

#include <vintaro/puzzle.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace vtr {

// A coset's invariants: d1, d3, d5, d7 minus d4, then d9, d10, d12, d13 minus d11, each 0..11.
inline constexpr int kInvariantCount = 8;
using Coset = std::array<int, kInvariantCount>;

// 12^8 cosets of 12^6 positions each.
inline constexpr std::uint32_t kCosetCount = pow12(8);
inline constexpr std::uint32_t kCosetSize = pow12(6);

// The longest optimal length a coset count holds; every position of every coset counted so far
// is within it (a counter that meets a longer one says so).
inline constexpr int kLongestLength = 12;

// How many positions have each optimal length 0..12.
using LengthCounts = std::array<std::uint64_t, kLongestLength + 1>;

// The coset of a scramble. std::invalid_argument for a dial outside 0..11.
Coset cosetOf(const Scramble& scramble);

// A coset's number, 0..12^8-1: its invariants read as a base-12 number, the first the most
// significant; and back. std::invalid_argument for an invariant outside 0..11 or a number past
// the last coset.
std::uint32_t cosetIndex(const Coset& coset);
Coset cosetAt(std::uint32_t index);

// The member of `coset` whose phase-2 coordinates c0..c5 have phase-2 index `index` (0..12^6-1,
// c0 the most significant base-12 digit). std::invalid_argument as for cosetIndex, or for an
// index past the last.
Scramble cosetMember(const Coset& coset, std::uint32_t index);

// The optimal lengths of whole cosets. Owns about 4.5 MB of working memory, allocated once.
class CosetCounter {
  public:
    CosetCounter();
    ~CosetCounter();
    CosetCounter(CosetCounter&&) noexcept;
    CosetCounter& operator=(CosetCounter&&) noexcept;

    // How many members of `coset` have each optimal length (the counts add up to 12^6).
    // std::invalid_argument for an invariant outside 0..11; std::domain_error for a coset with a
    // member longer than kLongestLength.
    LengthCounts lengths(const Coset& coset);

    // The optimal length of every member of `coset`, at its phase-2 index (see cosetMember).
    // `out` holds 12^6 bytes; std::invalid_argument otherwise.
    void distances(const Coset& coset, std::span<std::uint8_t> out);

  private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace vtr
