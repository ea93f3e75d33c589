// The symmetries found from the move slots, and the classes of cosets they make: against the
// move slots themselves, the solver, Burnside's count and the cosets' own length counts.
#include "src/symmetry.h"

#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

#include "src/moves.h"
#include "tests/support/support.h"

namespace {

using vtr::Coset;
using vtr::Scramble;
using vtr::Symmetry;

// A slot's effect as a position: one unit of its move applied to the solved puzzle.
Scramble effectOf(int slot) {
    return vtr::applyMoves({}, std::vector<vtr::Move>{{slot, 1}});
}

Scramble negated(Scramble s) {
    for (int& d : s) d = (12 - d) % 12;
    return s;
}

TEST(Symmetries, EachMapsTheMovesOfTheSlotsOntoThemselves) {
    const std::vector<Symmetry>& all = vtr::symmetries();
    // Four turns and two reflections of a face, the exchange of the faces, negation.
    ASSERT_EQ(32u, all.size());
    Symmetry identity;
    for (int i = 0; i < vtr::kDialCount; ++i) identity.source[i] = i, identity.sign[i] = 1;
    EXPECT_EQ(identity, all.front());
    for (const Symmetry& s : all) {
        std::set<int> images;
        for (int slot = 0; slot < vtr::kSlotCount; ++slot) {
            const Scramble image = s(effectOf(slot));
            int found = -1;
            for (int other = 0; other < vtr::kSlotCount; ++other) {
                if (image == effectOf(other) || image == negated(effectOf(other))) found = other;
            }
            EXPECT_NE(-1, found) << "slot " << slot;
            images.insert(found);
        }
        EXPECT_EQ(static_cast<std::size_t>(vtr::kSlotCount), images.size());
    }
}

// The symmetries form a group: composing two gives a third, on random positions.
TEST(Symmetries, FormAGroup) {
    const std::vector<Symmetry>& all = vtr::symmetries();
    vtr::ScrambleDraws draws(1);
    const Scramble probe = draws.next();
    std::set<Scramble> images;
    for (const Symmetry& s : all) images.insert(s(probe));
    EXPECT_EQ(all.size(), images.size());
    for (const Symmetry& a : all) {
        for (const Symmetry& b : all) EXPECT_TRUE(images.count(a(b(probe)))) << "not closed";
    }
    Symmetry negation;
    for (int i = 0; i < vtr::kDialCount; ++i) negation.source[i] = i, negation.sign[i] = -1;
    EXPECT_TRUE(std::find(all.begin(), all.end(), negation) != all.end());
}

TEST(Symmetries, KeepOptimalLengthsAndMapCosetsOntoCosets) {
    const vtr::Solver& solver = vtr::test::generatedSolver();
    vtr::ScrambleDraws draws(2);
    for (int n = 0; n < 40; ++n) {
        const Scramble s = draws.next();
        const int length = solver.optimalLength(s);
        for (const Symmetry& symmetry : vtr::symmetries()) {
            const Scramble image = symmetry(s);
            EXPECT_EQ(length, solver.optimalLength(image));
            EXPECT_EQ(vtr::cosetOf(image), symmetry(vtr::cosetOf(s)));
            const vtr::detail::symmetry::CosetAction action =
                vtr::detail::symmetry::cosetAction(symmetry);
            EXPECT_EQ(vtr::cosetIndex(vtr::cosetOf(image)),
                      action(vtr::cosetIndex(vtr::cosetOf(s))));
        }
    }
}

const vtr::CosetClasses& classes() {
    static const vtr::CosetClasses all;
    return all;
}

// Burnside's lemma: the number of classes is the average number of cosets a symmetry fixes.
// A symmetry permutes the eight invariants with signs; a cycle of them is fixed by 12 values
// when its signs multiply to +1, else by the 2 values x with 2x = 0.
TEST(CosetClasses, AsManyAsBurnsideCounts) {
    std::uint64_t fixedSum = 0;
    for (const Symmetry& s : vtr::symmetries()) {
        std::array<int, 8> to{}, sign{};
        for (int k = 0; k < 8; ++k) {
            Coset unit{};
            unit[k] = 1;
            const Coset image = s(unit);
            for (int j = 0; j < 8; ++j) {
                if (image[j] != 0) to[k] = j, sign[k] = image[j] == 1 ? 1 : -1;
            }
        }
        std::uint64_t fixed = 1;
        std::array<bool, 8> seen{};
        for (int k = 0; k < 8; ++k) {
            if (seen[k]) continue;
            int product = 1;
            for (int j = k; !seen[j]; j = to[j]) seen[j] = true, product *= sign[j];
            fixed *= product == 1 ? 12 : 2;
        }
        fixedSum += fixed;
    }
    EXPECT_EQ(0u, fixedSum % vtr::symmetries().size());
    EXPECT_EQ(fixedSum / vtr::symmetries().size(), classes().count());
    EXPECT_EQ(13'635'404u, classes().count());
}

TEST(CosetClasses, SizesAddUpToEveryCosetRepresentativesAscending) {
    std::uint64_t cosets = 0;
    std::optional<std::uint32_t> previous;
    constexpr std::uint64_t kChunk = 1 << 20;
    for (std::uint64_t first = 0; first < classes().count(); first += kChunk) {
        const auto chunk = classes().range(first, std::min(first + kChunk, classes().count()));
        for (const auto& c : chunk) {
            const std::uint32_t number = vtr::cosetIndex(c.representative);
            if (previous) {
                ASSERT_LT(*previous, number);
            }
            previous = number;
            ASSERT_TRUE(c.size >= 1 && 32 % c.size == 0) << c.size;
            cosets += static_cast<std::uint64_t>(c.size);
        }
    }
    EXPECT_EQ(std::uint64_t{vtr::kCosetCount}, cosets);
    EXPECT_EQ(std::uint64_t{vtr::kCosetCount}, classes().cosets(0, classes().count()));
}

// For sampled classes: the class is the representative's images, the representative the
// smallest of them, and every member counts the same lengths as the representative.
TEST(CosetClasses, MembersCountTheRepresentativesLengths) {
    std::mt19937_64 engine(9);
    std::vector<std::uint64_t> numbers = {0, 1, classes().count() - 1};
    for (int n = 0; n < 4; ++n) numbers.push_back(engine() % classes().count());
    vtr::CosetCounter counter;
    for (std::uint64_t number : numbers) {
        const auto c = classes().range(number, number + 1).at(0);
        std::set<std::uint32_t> members;
        for (const Symmetry& s : vtr::symmetries()) {
            members.insert(vtr::cosetIndex(s(c.representative)));
        }
        EXPECT_EQ(static_cast<std::size_t>(c.size), members.size()) << "class " << number;
        EXPECT_EQ(vtr::cosetIndex(c.representative), *members.begin()) << "class " << number;
        const vtr::LengthCounts counts = counter.lengths(c.representative);
        for (std::uint32_t member : members) {
            EXPECT_EQ(counts, counter.lengths(vtr::cosetAt(member)))
                << "class " << number << ", coset " << member;
        }
    }
}

TEST(CosetClasses, RangesJoinAndBoundsAreChecked) {
    const std::uint64_t middle = 5'000'000;
    const auto whole = classes().range(middle - 1000, middle + 1000);
    auto joined = classes().range(middle - 1000, middle + 17);
    const auto rest = classes().range(middle + 17, middle + 1000);
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(whole, joined);
    std::uint64_t cosets = 0;
    for (const auto& c : whole) cosets += static_cast<std::uint64_t>(c.size);
    EXPECT_EQ(cosets, classes().cosets(middle - 1000, middle + 1000));
    EXPECT_TRUE(classes().range(7, 7).empty());
    EXPECT_TRUE(classes().range(classes().count(), classes().count()).empty());
    EXPECT_THROW(classes().range(8, 7), std::invalid_argument);
    EXPECT_THROW(classes().range(0, classes().count() + 1), std::invalid_argument);
    EXPECT_THROW(classes().cosets(8, 7), std::invalid_argument);
}

}  // namespace
