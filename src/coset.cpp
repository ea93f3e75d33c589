/*
 * Splits the scrambles into cosets by how far eight dials stand from their reference dials d4 and
 * d11, and converts both cosets and their members to and from base-12 numbers. The counter hands a
 * coset to a pass that works out a value for every member, then returns either the tally per value
 * or the values themselves. Both results stay tied to the numbering here: byte i of the distances
 * belongs to the member with index i.
 */
#include <vintaro/coset.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "src/coset_pass.h"
#include "src/messages.h"
#include "src/moves.h"

namespace vtr {

namespace {

void requireCoset(const Coset& coset) {
    for (int x : coset) {
        if (x < 0 || x >= kPositions) {
            throw std::invalid_argument(detail::message::invariantOutside(x));
        }
    }
}

}  // namespace

Coset cosetOf(const Scramble& d) {
    detail::requireDials(d);
    return {(d[1] - d[4] + 12) % 12,   (d[3] - d[4] + 12) % 12,  (d[5] - d[4] + 12) % 12,
            (d[7] - d[4] + 12) % 12,   (d[9] - d[11] + 12) % 12, (d[10] - d[11] + 12) % 12,
            (d[12] - d[11] + 12) % 12, (d[13] - d[11] + 12) % 12};
}

// Reads the differences as base-12 digits, the first most significant, so {0,0,0,0,0,0,1,2} gives
// 1 * 12 + 2 = 14. The range check keeps two different inputs from sharing a number.
std::uint32_t cosetIndex(const Coset& coset) {
    requireCoset(coset);
    std::uint32_t index = 0;
    for (int x : coset) index = index * kPositions + static_cast<std::uint32_t>(x);
    return index;
}

Coset cosetAt(std::uint32_t index) {
    if (index >= kCosetCount) {
        throw std::invalid_argument(detail::message::cosetPastLast(index, kCosetCount - 1));
    }
    Coset coset{};
    for (int i = kInvariantCount - 1; i >= 0; --i) {
        coset[i] = static_cast<int>(index % kPositions);
        index /= kPositions;
    }
    return coset;
}

Scramble cosetMember(const Coset& coset, std::uint32_t index) {
    requireCoset(coset);
    if (index >= kCosetSize) {
        throw std::invalid_argument(detail::message::indexPastLast(index, kCosetSize - 1));
    }
    const detail::Coords c = detail::decodePhase2Index(static_cast<int>(index));
    // c4 is the u group's differences plus d4, c5 the d group's plus d11; with d0, d2, d6 and d8
    // at 0 the other four coordinates come out short of c0..c3 by exactly those four dials.
    Scramble d{};
    // Each sum is at most 44, so adding 48 below keeps the remainder non-negative. For the
    // all-zero coset, index 1 gives c5 = 1, which sets d9 to d13 to 1 and leaves the other dials
    // at 0.
    const int uSum = coset[0] + coset[1] + coset[2] + coset[3];
    const int dSum = coset[4] + coset[5] + coset[6] + coset[7];
    d[4] = (c[4] + 48 - uSum) % 12;
    d[11] = (c[5] + 48 - dSum) % 12;
    d[1] = (d[4] + coset[0]) % 12;
    d[3] = (d[4] + coset[1]) % 12;
    d[5] = (d[4] + coset[2]) % 12;
    d[7] = (d[4] + coset[3]) % 12;
    d[9] = (d[11] + coset[4]) % 12;
    d[10] = (d[11] + coset[5]) % 12;
    d[12] = (d[11] + coset[6]) % 12;
    d[13] = (d[11] + coset[7]) % 12;
    const detail::Coords partial = detail::scrambleCoords(d.data());
    d[0] = (c[0] + 12 - partial[0]) % 12;
    d[2] = (c[1] + 12 - partial[1]) % 12;
    d[6] = (c[2] + 12 - partial[2]) % 12;
    d[8] = (c[3] + 12 - partial[3]) % 12;
    return d;
}

// Keeps the pass's large buffers between calls; each run overwrites them, so one counter must not
// serve two threads at once.
struct CosetCounter::Work {
    detail::coset::Pass pass;
};

CosetCounter::CosetCounter() : work_(std::make_unique<Work>()) {}
// The destructor and moves are defined here because unique_ptr needs the complete Work to delete
// it.
CosetCounter::~CosetCounter() = default;
CosetCounter::CosetCounter(CosetCounter&&) noexcept = default;
CosetCounter& CosetCounter::operator=(CosetCounter&&) noexcept = default;

LengthCounts CosetCounter::lengths(const Coset& coset) {
    requireCoset(coset);
    const detail::coset::ValueCounts values = work_->pass.run(coset);
    LengthCounts counts{};
    std::copy_n(values.begin(), counts.size(), counts.begin());
    // A member beyond the last length bin raises an error instead of silently dropping out of the
    // tally.
    for (std::size_t v = counts.size(); v < values.size(); ++v) {
        if (values[v] != 0) {
            throw std::domain_error(detail::message::memberTooLong(cosetIndex(coset), v));
        }
    }
    return counts;
}

void CosetCounter::distances(const Coset& coset, std::span<std::uint8_t> out) {
    requireCoset(coset);
    if (out.size() != kCosetSize) {
        throw std::invalid_argument(detail::message::distancesSize(kCosetSize, out.size()));
    }
    // The run must come first: copyValues only reads what it left in the buffers.
    work_->pass.run(coset);
    work_->pass.copyValues(out.data());
}

}  // namespace vtr
