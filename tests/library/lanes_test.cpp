// The lane seam: the implementation this build uses against the plain C++ one, operation by
// operation, on random bytes and on the edge values 0, 1, 0x7F, 0x80 and 0xFF.
#include "src/lanes/lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "src/lanes/counters.h"

namespace {

using namespace vtr;
using namespace vtr::detail;
using Bytes = std::array<std::uint8_t, 16>;

// The bytes of a vector of either implementation (in the portable build they are one).
template <typename Vector>
Bytes bytesOf(Vector v) {
    Bytes b;
    // The choice is made at compile time, so the branch not taken is never instantiated and the
    // two vector types need not convert to each other. Where both names mean one type, the first
    // branch serves both.
    if constexpr (std::is_same_v<Vector, lanes_scalar::Bytes16>) {
        lanes_scalar::store(b.data(), v);
    } else {
        lanes::store(b.data(), v);
    }
    return b;
}

// Gives 210 vectors: 200 random ones, then two for each of the five edge values. The seed is
// fixed, so a failing index names the same bytes on every run.
std::vector<Bytes> inputs() {
    std::vector<Bytes> all;
    std::mt19937 engine(7);
    for (int n = 0; n < 200; ++n) {
        Bytes b;
        for (auto& x : b) x = static_cast<std::uint8_t>(engine());
        all.push_back(b);
    }
    static constexpr std::uint8_t kEdges[] = {0, 1, 0x7F, 0x80, 0xFF};
    for (std::uint8_t x : kEdges) {
        Bytes b;
        b.fill(x);
        all.push_back(b);
        // Flips bytes 0, 3, 6, 9, 12 and 15 and leaves the other ten, so this vector and the
        // uniform one before it agree in some lanes and differ in others. For 0x7F the flipped
        // bytes are 0x80.
        for (std::size_t i = 0; i < b.size(); i += 3) b[i] = static_cast<std::uint8_t>(~x);
        all.push_back(b);
    }
    return all;
}

TEST(Lanes, EveryOperationMatchesThePlainImplementation) {
    SCOPED_TRACE(std::string("lanes: ") + lanes::kName);
    const std::vector<Bytes> all = inputs();
    // Each vector is paired with its successor, so the order of inputs() decides which edge values
    // meet; the last one serves only as y.
    for (std::size_t n = 0; n + 1 < all.size(); ++n) {
        const Bytes& x = all[n];
        const Bytes& y = all[n + 1];
        const lanes::Bytes16 vx = lanes::load(x.data());
        const lanes::Bytes16 vy = lanes::load(y.data());
        const lanes_scalar::Bytes16 sx = lanes_scalar::load(x.data());
        const lanes_scalar::Bytes16 sy = lanes_scalar::load(y.data());
        // A load and store round trip comes first, because the byte comparisons below read their
        // results through the same store.
        EXPECT_EQ(x, bytesOf(vx));
        EXPECT_EQ(bytesOf(lanes_scalar::add(sx, sy)), bytesOf(lanes::add(vx, vy))) << n;
        EXPECT_EQ(bytesOf(lanes_scalar::sub(sx, sy)), bytesOf(lanes::sub(vx, vy))) << n;
        EXPECT_EQ(bytesOf(lanes_scalar::min(sx, sy)), bytesOf(lanes::min(vx, vy))) << n;
        EXPECT_EQ(bytesOf(lanes_scalar::equal(sx, sy)), bytesOf(lanes::equal(vx, vy))) << n;
        // Random neighbours seldom agree in a lane; a vector against itself makes all 16 agree.
        EXPECT_EQ(bytesOf(lanes_scalar::equal(sx, sx)), bytesOf(lanes::equal(vx, vx))) << n;
        EXPECT_EQ(bytesOf(lanes_scalar::interleaveLow(sx, sy)),
                  bytesOf(lanes::interleaveLow(vx, vy)))
            << n;
        EXPECT_EQ(bytesOf(lanes_scalar::interleaveHigh(sx, sy)),
                  bytesOf(lanes::interleaveHigh(vx, vy)))
            << n;
        EXPECT_EQ(lanes_scalar::topBits(sx), lanes::topBits(vx)) << n;
        EXPECT_EQ(lanes_scalar::sum(sx), lanes::sum(vx)) << n;
        EXPECT_EQ(bytesOf(lanes_scalar::splat(x[0])), bytesOf(lanes::splat(x[0]))) << n;
    }
    EXPECT_EQ(bytesOf(lanes_scalar::zero()), bytesOf(lanes::zero()));
    // Starts with other bytes than all[1], so the check below passes only if the store wrote them.
    alignas(16) Bytes aligned = all[0];
    lanes::storeAligned(aligned.data(), lanes::loadAligned(all[1].data()));
    EXPECT_EQ(all[1], aligned);
}

// The counters add up across their flushes: 1,000 rounds pass the byte lanes' limit several times.
TEST(Lanes, CountersCountPastTheByteLimit) {
    LaneCounters<2> counters;
    Bytes ones{};
    // Sets the eight even lanes, each of which counts one per round.
    for (std::size_t i = 0; i < ones.size(); i += 2) ones[i] = 0xFF;
    for (int round = 0; round < 1000; ++round) {
        counters.add(0, lanes::load(ones.data()));
        // Rounds 0, 3, up to 999 make 334 additions, while step() still runs every round.
        if (round % 3 == 0) counters.add(1, lanes::splat(0xFF));
        counters.step();
    }
    EXPECT_EQ(8u * 1000, counters.total(0));
    EXPECT_EQ(16u * 334, counters.total(1));
}

}  // namespace
