// Whole cosets against the solver, position by position, and against the phase-2 table; the
// pruned scatter against the scatter of every candidate. (coset_exhaustive_test holds whole
// cosets against the solver at every position.)
#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "src/coset_pass.h"
#include "tests/support/support.h"

namespace {

using vtr::Coset;
using vtr::test::generatedSolver;

std::vector<Coset> randomCosets(int count, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<Coset> cosets;
    for (int n = 0; n < count; ++n) cosets.push_back(vtr::cosetAt(engine() % vtr::kCosetCount));
    return cosets;
}

// Counts of the values 0..12 of a distance array, by a plain loop.
vtr::LengthCounts countsOf(const std::vector<std::uint8_t>& distances) {
    vtr::LengthCounts counts{};
    for (std::uint8_t d : distances) {
        if (d > vtr::kLongestLength) ADD_FAILURE() << "distance " << int{d};
        ++counts[std::min<int>(d, vtr::kLongestLength)];
    }
    return counts;
}

// The coset of all-equal groups holds the positions phase 2 alone can solve, the solved one
// among them: its distances are the phase-2 table, made by another route.
TEST(Coset, OfEqualGroupsIsThePhase2Table) {
    vtr::CosetCounter counter;
    std::vector<std::uint8_t> distances(vtr::kCosetSize);
    counter.distances({}, distances);
    EXPECT_EQ(0, std::memcmp(distances.data(), vtr::test::generatedTable(), vtr::kCosetSize));
    const vtr::LengthCounts counts = counter.lengths({});
    for (int length = 0; length <= vtr::kLongestLength; ++length) {
        const std::uint64_t expected =
            length <= vtr::detail::kMaxDepth ? vtr::detail::kDepthCounts[length] : 0;
        EXPECT_EQ(expected, counts[length]) << "length " << length;
    }
}

// Dozens of random cosets, thousands of their positions: each distance is the solver's optimal
// length of that position, and the counts are those of the distances.
TEST(Coset, DistancesAreTheSolversOptimalLengths) {
    vtr::CosetCounter counter;
    std::vector<std::uint8_t> distances(vtr::kCosetSize);
    std::mt19937 engine(20);
    int checked = 0;
    for (const Coset& coset : randomCosets(32, 1)) {
        counter.distances(coset, distances);
        EXPECT_EQ(countsOf(distances), counter.lengths(coset));
        std::vector<vtr::Scramble> members;
        std::vector<std::uint32_t> at;
        for (int n = 0; n < 100; ++n) {
            at.push_back(engine() % vtr::kCosetSize);
            members.push_back(vtr::cosetMember(coset, at.back()));
            ASSERT_EQ(coset, vtr::cosetOf(members.back()));
        }
        std::vector<std::int8_t> lengths(members.size());
        generatedSolver().optimalLengths(members, lengths, 1);
        for (std::size_t n = 0; n < members.size(); ++n, ++checked) {
            EXPECT_EQ(lengths[n], distances[at[n]])
                << "coset " << vtr::cosetIndex(coset) << " position " << at[n];
        }
    }
    EXPECT_EQ(3200, checked);
}

// Leaving out the candidates above the cap changes no distance: the same as scattering every
// candidate, position by position, for random cosets and for cosets of many cheap candidates.
TEST(Coset, PrunedScatterEqualsTheWholeScatter) {
    vtr::detail::coset::Pass pass;
    std::vector<std::uint8_t> pruned(vtr::kCosetSize), whole(vtr::kCosetSize);
    std::vector<Coset> cosets = randomCosets(4, 2);
    cosets.push_back({});
    cosets.push_back({0, 0, 0, 0, 0, 0, 0, 1});
    cosets.push_back({6, 6, 6, 6, 6, 6, 6, 6});
    cosets.push_back({1, 11, 1, 11, 5, 7, 5, 7});
    for (const Coset& coset : cosets) {
        pass.run(coset);
        pass.copyValues(pruned.data());
        pass.scatter(coset, vtr::detail::coset::kEveryCandidate);
        pass.relax();
        pass.copyValues(whole.data());
        EXPECT_EQ(0, std::memcmp(pruned.data(), whole.data(), vtr::kCosetSize))
            << "coset " << vtr::cosetIndex(coset);
    }
}

TEST(Coset, NumbersAndMembers) {
    EXPECT_EQ(0u, vtr::cosetIndex({}));
    EXPECT_EQ(vtr::kCosetCount - 1, vtr::cosetIndex({11, 11, 11, 11, 11, 11, 11, 11}));
    EXPECT_EQ(12u * 12 * 12 * 12 * 12 * 12 * 12 + 2, vtr::cosetIndex({1, 0, 0, 0, 0, 0, 0, 2}));
    for (const Coset& coset : randomCosets(50, 4)) {
        EXPECT_EQ(coset, vtr::cosetAt(vtr::cosetIndex(coset)));
    }
    // d1, d3, d5, d7 against d4; d9, d10, d12, d13 against d11.
    EXPECT_EQ((Coset{1, 3, 5, 7, 10, 11, 1, 2}),
              vtr::cosetOf({0, 5, 0, 7, 4, 9, 0, 11, 0, 3, 4, 5, 6, 7}));
    // A member's phase-2 coordinates are the index it was asked for.
    std::mt19937 engine(5);
    for (const Coset& coset : randomCosets(20, 6)) {
        const std::uint32_t index = engine() % vtr::kCosetSize;
        const vtr::Scramble member = vtr::cosetMember(coset, index);
        EXPECT_EQ(coset, vtr::cosetOf(member));
        EXPECT_EQ(static_cast<int>(index),
                  vtr::detail::phase2Index(vtr::detail::scrambleCoords(member.data())));
    }
}

TEST(Coset, RejectsWhatIsNoCoset) {
    vtr::CosetCounter counter;
    std::vector<std::uint8_t> small(vtr::kCosetSize - 1);
    const Coset wrong{0, 0, 12, 0, 0, 0, 0, 0};
    EXPECT_THROW(vtr::cosetIndex(wrong), std::invalid_argument);
    EXPECT_THROW(vtr::cosetIndex({0, 0, 0, 0, 0, 0, 0, -1}), std::invalid_argument);
    EXPECT_THROW(vtr::cosetAt(vtr::kCosetCount), std::invalid_argument);
    EXPECT_THROW(vtr::cosetMember({}, vtr::kCosetSize), std::invalid_argument);
    EXPECT_THROW(vtr::cosetMember(wrong, 0), std::invalid_argument);
    EXPECT_THROW(counter.lengths(wrong), std::invalid_argument);
    EXPECT_THROW(counter.distances({}, small), std::invalid_argument);
    EXPECT_THROW(vtr::cosetOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12}), std::invalid_argument);
}

}  // namespace
