// Random cosets against the solver at every one of their 12^6 positions: some nine million
// optimal solves, minutes on all cores (the long label).
#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <random>
#include <vector>

#include "tests/support/support.h"

namespace {

using vtr::Coset;
using vtr::test::generatedSolver;

// Run time grows in step with this: 3 cosets of 2,985,984 positions make 8,957,952 solves.
constexpr int kCosets = 3;

// The remainder keeps the index below kCosetCount, which cosetAt requires; the fixed seed picks
// the same cosets in every run.
std::vector<Coset> randomCosets(int count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<Coset> cosets;
    for (int n = 0; n < count; ++n) cosets.push_back(vtr::cosetAt(engine() % vtr::kCosetCount));
    return cosets;
}

TEST(CosetExhaustive, EveryPositionOfRandomCosets) {
    vtr::CosetCounter counter;
    std::vector<std::uint8_t> distances(vtr::kCosetSize);
    // A twelfth of a coset is 248,832 positions and divides it exactly, so every chunk is full and
    // the two buffers can be reused without resizing.
    constexpr std::uint32_t kChunk = vtr::kCosetSize / 12;
    std::vector<vtr::Scramble> members(kChunk);
    std::vector<std::int8_t> lengths(kChunk);
    for (const Coset& coset : randomCosets(kCosets, 3)) {
        counter.distances(coset, distances);
        for (std::uint32_t first = 0; first < vtr::kCosetSize; first += kChunk) {
            for (std::uint32_t i = 0; i < kChunk; ++i) {
                members[i] = vtr::cosetMember(coset, first + i);
            }
            generatedSolver().optimalLengths(members, lengths);
            for (std::uint32_t i = 0; i < kChunk; ++i) {
                // Stops at the first mismatch, since a systematic error could otherwise print
                // millions of failures.
                ASSERT_EQ(lengths[i], distances[first + i])
                    << "coset " << vtr::cosetIndex(coset) << " position " << first + i;
            }
        }
    }
}

}  // namespace
