// The vector levels: the level each value of VINTARO_ISA gives, and the kernels of every level
// this processor runs against plain loops written from their definitions, on random byte tables
// and at the edges (the first and last entries, empty and one-entry ranges, caps 0 and 254,
// bytes above 127, which a signed compare would get wrong).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/isa.h"
#include "src/kernels.h"

namespace {

using namespace vtr::detail;

}  // namespace

namespace vtr::detail {
// Names the level in the tests' messages.
void PrintTo(Isa level, std::ostream* out) {
    *out << isaName(level);
}
}  // namespace vtr::detail

namespace {

#if defined(__x86_64__) || defined(_M_X64)
// The refusal test compares the whole exception text, so this list must match isaUnder's message
// character for character, order and separators included.
constexpr const char* kVocabulary = "scalar, sse2, avx2, avx512";
#elif defined(__aarch64__)
constexpr const char* kVocabulary = "scalar, neon";
#else
constexpr const char* kVocabulary = "scalar";
#endif

// Relies on runnableIsas() running from narrowest to widest: its front must be scalar, and its
// back is taken as the widest level.
TEST(VectorLevels, EveryCapGivesTheWidestRunnableLevelWithinIt) {
    const std::vector<Isa> runnable = runnableIsas();
    ASSERT_FALSE(runnable.empty());
    EXPECT_EQ(Isa::kScalar, runnable.front());
    // No cap: the widest the processor runs.
    EXPECT_EQ(runnable.back(), isaUnder(nullptr));
    EXPECT_EQ(runnable.back(), isaUnder(""));
    EXPECT_EQ(Isa::kScalar, isaUnder("scalar"));
    // A level the processor runs is taken as it is; one it lacks gives a narrower one it runs.
    const auto named = namedIsas();
    // namedIsas() is taken to be in order of width too, so an index in it serves as a width when
    // two levels are compared.
    for (std::size_t i = 0; i < named.size(); ++i) {
        const Isa got = isaUnder(std::string(isaName(named[i])).c_str());
        SCOPED_TRACE(std::string(isaName(named[i])) + " gave " + std::string(isaName(got)));
        bool isRunnable = false;
        for (const Isa level : runnable) isRunnable = isRunnable || level == named[i];
        if (isRunnable) {
            EXPECT_EQ(named[i], got);
        } else {
            const auto at = std::find(named.begin(), named.end(), got);
            // If got were not a named level at all, find would give end(), whose index is
            // named.size(), and this would fail as well.
            EXPECT_LT(at - named.begin(), static_cast<std::ptrdiff_t>(i));
            EXPECT_TRUE(processorRuns(got));
        }
    }
}

// The match is exact: another case, added spaces, a shortened name or a hyphen is refused. So is a
// name from another architecture, which is why the last cap is "neon" on x86-64 and "avx2"
// elsewhere.
TEST(VectorLevels, AnUnknownCapIsRefusedWithTheValuesItMayTake) {
    for (const char* cap : {
             "AVX2", " sse2", "avx512 ", "sse", "avx-512", "none", "0", "native",
#if defined(__x86_64__) || defined(_M_X64)
                 "neon"
#else
                            "avx2"
#endif
         }) {
        try {
            isaUnder(cap);
            ADD_FAILURE() << cap << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string("VINTARO_ISA is \"") + cap + "\", not one of " + kVocabulary,
                      e.what());
        }
    }
}

// ---- Kernels against plain loops ----------------------------------------------------------

ByteTable randomTable(std::mt19937& engine, int maxValue) {
    ByteTable t;
    for (int i = 0; i < kCostSize; ++i) t[i] = static_cast<std::uint8_t>(engine() % (maxValue + 1));
    // The slack past the entries holds 0xFF, above every cap used here (254 at most). A kernel
    // that loads whole vectors across kCostSize thus finds no false match there, and no false
    // minimum. A cap of 255 would break this.
    for (int i = kCostSize; i < kCostSize + kByteSlack; ++i) t[i] = 0xFF;
    return t;
}

// Ranges [from, to): whole, empty, one entry, at both ends, and unaligned ones of every length
// class.
std::vector<std::pair<int, int>> ranges(std::mt19937& engine) {
    std::vector<std::pair<int, int>> all = {{0, kCostSize},
                                            {0, 0},
                                            {5, 5},
                                            {0, 1},
                                            {kCostSize - 1, kCostSize},
                                            {3, 17},
                                            {64, 128},
                                            {63, 129},
                                            {1, kCostSize},
                                            {0, kCostSize - 1},
                                            {100, 101},
                                            {200, 263},
                                            {kCostSize, kCostSize}};
    for (int n = 0; n < 30; ++n) {
        // Both ends are drawn from 0 to kCostSize inclusive, so a range can reach the very end.
        // Ordering them keeps from <= to, and equal draws give an empty range.
        const int a = static_cast<int>(engine() % (kCostSize + 1));
        const int b = static_cast<int>(engine() % (kCostSize + 1));
        all.push_back({std::min(a, b), std::max(a, b)});
    }
    return all;
}

class LevelKernels : public ::testing::TestWithParam<Isa> {
  protected:
    const Kernels& k = kernelsFor(GetParam());
    // The seed is fixed per level and the fixture is built anew for each test, so a failure
    // repeats with the same tables whichever tests ran before.
    std::mt19937 engine{static_cast<unsigned>(GetParam()) + 11};
};

TEST_P(LevelKernels, FillCostsCountsTheNonZeroSlotAmounts) {
    std::vector<std::array<int, 4>> offsets = {{0, 0, 0, 0}, {11, 11, 11, 11}, {0, 5, 11, 1}};
    for (int n = 0; n < 40; ++n) {
        offsets.push_back({static_cast<int>(engine() % 12), static_cast<int>(engine() % 12),
                           static_cast<int>(engine() % 12), static_cast<int>(engine() % 12)});
    }
    for (const auto& x : offsets) {
        ByteTable costs;
        // 0x5A is neither a possible cost (0 to 8) nor the slack's 0xFF, so an entry the kernel
        // leaves unwritten shows up as a mismatch.
        costs.bytes.fill(0x5A);
        k.fillCosts(x, costs);
        ByteTable expected;
        // l runs fastest, so an entry's index is ((i * 12 + j) * 12 + kk) * 12 + l. With offsets
        // {0, 5, 11, 1} and i, j, kk, l = 0, 3, 1, 4 the index is 448. Three of the loop values
        // are non-zero; the four sums are 5, 12, 12 and 4, of which the two 12s wrap to 0, so the
        // cost is 3 + 2 = 5.
        for (int i = 0, index = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j) {
                for (int kk = 0; kk < 12; ++kk) {
                    for (int l = 0; l < 12; ++l, ++index) {
                        expected[index] = static_cast<std::uint8_t>(
                            (i != 0) + (j != 0) + (kk != 0) + (l != 0) +
                            ((x[0] + kk + l) % 12 != 0) + ((x[1] + j + l) % 12 != 0) +
                            ((x[2] + i + kk) % 12 != 0) + ((x[3] + i + j) % 12 != 0));
                    }
                }
            }
        }
        // fillCosts has to write the slack itself: costs began as 0x5A throughout, and the
        // comparison covers the bytes past kCostSize.
        for (int i = kCostSize; i < kCostSize + kByteSlack; ++i) expected[i] = 0xFF;
        ASSERT_EQ(expected.bytes, costs.bytes) << x[0] << ' ' << x[1] << ' ' << x[2] << ' ' << x[3];
    }
}

TEST_P(LevelKernels, AddToAllAddsToEveryEntryAndLeavesTheSlackAbove) {
    const ByteTable from = randomTable(engine, 8);
    for (const int add : {0, 1, 10, 200}) {
        ByteTable to;
        k.addToAll(from, add, to);
        // The copy keeps 0xFF in the expected slack; a wrapping add run over it would turn 0xFF +
        // 1 into 0 and fail. The largest entry is 8 + 200 = 208, so no real entry overflows its
        // byte.
        ByteTable expected = from;
        for (int i = 0; i < kCostSize; ++i) expected[i] = static_cast<std::uint8_t>(from[i] + add);
        EXPECT_EQ(expected.bytes, to.bytes) << add;
    }
}

TEST_P(LevelKernels, CountsMatchCountingOneByOne) {
    for (const int maxValue : {8, 0, 2}) {
        const ByteTable costs = randomTable(engine, maxValue);
        for (const auto& [from, to] : ranges(engine)) {
            SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
            // One count for each cost from 0 to 8. The cost itself is the index, so a larger byte
            // would fall outside the array; the tables for this part therefore stop at 8.
            std::array<std::uint32_t, 9> expected{};
            for (int i = from; i < to; ++i) ++expected[costs[i]];
            std::array<std::uint32_t, 9> counts;
            // The 77s prove that countCosts overwrites the counts instead of adding to them; an
            // empty range must give nine zeros.
            counts.fill(77);
            k.countCosts(costs, from, to, counts);
            EXPECT_EQ(expected, counts);
        }
    }
    // countAtMost takes any bytes.
    const ByteTable bytes = randomTable(engine, 255);
    for (const auto& [from, to] : ranges(engine)) {
        for (const int cap : {0, 1, 8, 127, 128, 200, 254}) {
            int expected = 0;
            for (int i = from; i < to; ++i) expected += bytes[i] <= cap;
            EXPECT_EQ(expected, k.countAtMost(bytes, from, to, cap))
                << from << ".." << to << " cap " << cap;
        }
    }
}

TEST_P(LevelKernels, SmallestAndCollectMatchPlainLoops) {
    for (const int maxValue : {8, 255}) {
        ByteTable bytes = randomTable(engine, maxValue);
        for (const int place : {-1, 0, 63, 64, kCostSize - 1}) {
            if (place >= 0) bytes[place] = 0;
            int smallest = 255;
            for (int i = 0; i < kCostSize; ++i) smallest = std::min<int>(smallest, bytes[i]);
            EXPECT_EQ(smallest, k.smallest(bytes)) << place;
        }
        // Both bounds are inclusive: {2, 2} collects the entries equal to 2. No pair reaches 255,
        // the slack's value.
        for (const auto& [low, high] : std::vector<std::pair<int, int>>{
                 {0, 0}, {0, 3}, {2, 2}, {3, 8}, {1, 254}, {128, 200}, {254, 254}}) {
            std::vector<std::uint16_t> expected;
            for (int i = 0; i < kCostSize; ++i) {
                if (bytes[i] >= low && bytes[i] <= high) {
                    expected.push_back(static_cast<std::uint16_t>(i));
                }
            }
            // There is room for kCostSize indexes, the result when every entry matches. Cutting to
            // the returned count makes the comparison check the count as well as the ascending
            // indexes.
            std::vector<std::uint16_t> found(kCostSize);
            found.resize(
                static_cast<std::size_t>(k.collectBetween(bytes, low, high, found.data())));
            EXPECT_EQ(expected, found) << low << ".." << high;
        }
    }
}

TEST_P(LevelKernels, ScansFindTheFirstEntryAtOrAfterTheStart) {
    const ByteTable a = randomTable(engine, 255);
    const ByteTable b = randomTable(engine, 255);
    // A start equal to kCostSize leaves nothing to scan and must return kCostSize, the same answer
    // as when no entry qualifies.
    std::vector<int> starts = {0, 1, 15, 16, 63, 64, 65, kCostSize - 64, kCostSize - 1, kCostSize};
    for (int n = 0; n < 40; ++n) starts.push_back(static_cast<int>(engine() % kCostSize));
    for (const int from : starts) {
        for (const int capA : {0, 3, 127, 128, 254}) {
            int expected = from;
            while (expected < kCostSize && a[expected] > capA) ++expected;
            EXPECT_EQ(expected, k.firstAtMost(a, from, capA)) << from << " cap " << capA;
            for (const int capB : {0, 60, 200}) {
                int both = from;
                while (both < kCostSize && (a[both] > capA || b[both] > capB)) ++both;
                EXPECT_EQ(both, k.firstAtMostBoth(a, capA, b, capB, from))
                    << from << " caps " << capA << ' ' << capB;
            }
        }
    }
}

// Just the levels this processor can run, since an instruction it lacks would stop the whole test
// program.
std::vector<Isa> levels() {
    return runnableIsas();
}

INSTANTIATE_TEST_SUITE_P(Runnable, LevelKernels, ::testing::ValuesIn(levels()),
                         [](const ::testing::TestParamInfo<Isa>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(isaName(param.param));
                         });

}  // namespace
