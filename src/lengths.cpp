#include "src/lengths.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "src/parallel.h"

// Two units of work. Building works on blocks (72 bytes, 144 entries) with plain byte loops the
// compiler turns into vector code; a byte's two entries are kept apart by masks (0x0F, 0xF0),
// each of which keeps the order of its entries. Solving works on rows of 12 entries (one per
// value of d8): 6 bytes, entry j in bits 4j..4j+3 of a little-endian 48-bit word, taken apart
// into two words of six byte lanes, the even entries and the odd ones, so that plain 64-bit
// arithmetic takes the minimum or the sum of six entries at once.

namespace vtr::detail::lengths {
namespace {

constexpr std::uint64_t kRowMask = 0xFFFF'FFFF'FFFF;  // 48 bits
constexpr std::uint64_t kLow = 0x0F0F'0F0F'0F0F;      // the low nibble of six byte lanes
constexpr std::uint64_t kTop = 0x8080'8080'8080;      // the top bit of six byte lanes
constexpr std::uint64_t kOnes = 0x0101'0101'0101;

// A row's 48 bits, read and written as exactly its 6 bytes (the neighbouring rows may belong to
// another thread).
inline std::uint64_t loadRow(const std::uint8_t* p) {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + 4, 2);
    return low | std::uint64_t{high} << 32;
}

inline void storeRow(std::uint8_t* p, std::uint64_t row) {
    const auto low = static_cast<std::uint32_t>(row);
    const auto high = static_cast<std::uint16_t>(row >> 32);
    std::memcpy(p, &low, 4);
    std::memcpy(p + 4, &high, 2);
}

// The row with entry j moved to place j + s (mod 12).
inline std::uint64_t rotateUp(std::uint64_t row, int s) {
    return s == 0 ? row : ((row << (4 * s)) | (row >> (48 - 4 * s))) & kRowMask;
}

// Lane-wise minimum of six byte lanes; b's lanes must be below 128.
inline std::uint64_t laneMin(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t atLeast = ((a | kTop) - b) & kTop;  // 0x80 where a >= b
    const std::uint64_t mask = atLeast | (atLeast - (atLeast >> 7));
    return a ^ ((a ^ b) & mask);
}

// The smallest of six byte lanes.
inline int smallestLane(std::uint64_t lanes) {
    int low = 0xFF;
    for (int i = 0; i < 6; ++i) low = std::min(low, static_cast<int>(lanes >> (8 * i) & 0xFF));
    return low;
}

// Working value of an entry not reached yet, a nibble: one more still fits in 4 bits.
constexpr std::uint8_t kUnreachedNibble = 14;

// A block of 12 rows (d6 = 0..11) twice over, so that the block turned by r rows is the 72
// bytes from 6r on.
using Doubled = std::array<std::uint8_t, 2 * kBlockBytes>;

// One cycle of blocks of one move: 12 blocks (one per value of d4, which every move turns),
// block k turned by turn[k] rows along d6, so that row i of every turned block belongs to the
// same 12 cycles of the move. Every entry becomes the smaller of itself and one more than the
// smallest entry of its cycle. The table is in a layout where the move leaves the place in the
// row alone (see buildHalfTable).
inline void relaxBlocks(std::uint8_t* packed, const std::uint64_t* blocks, const int* turn) {
    std::array<Doubled, 12> copy;
    std::array<std::uint8_t, kBlockBytes> lowLow;   // the smallest low nibbles, as 0x0N
    std::array<std::uint8_t, kBlockBytes> lowHigh;  // the smallest high nibbles, as 0xN0
    lowLow.fill(0x0F);
    lowHigh.fill(0xF0);
    for (int k = 0; k < 12; ++k) {
        const std::uint8_t* block = packed + blocks[k] * kBlockBytes;
        std::memcpy(copy[k].data(), block, kBlockBytes);
        std::memcpy(copy[k].data() + kBlockBytes, block, kBlockBytes);
        const std::uint8_t* turned = copy[k].data() + 6 * turn[k];
        for (std::size_t i = 0; i < kBlockBytes; ++i) {
            lowLow[i] = std::min<std::uint8_t>(lowLow[i], turned[i] & 0x0F);
            lowHigh[i] = std::min<std::uint8_t>(lowHigh[i], turned[i] & 0xF0);
        }
    }
    // Nothing of these cycles reached yet: nothing changes.
    std::uint8_t reached = 0;
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        reached |= static_cast<std::uint8_t>((lowLow[i] | lowHigh[i]) ^ (kUnreachedNibble * 0x11));
    }
    if (reached == 0) return;
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        lowLow[i] = static_cast<std::uint8_t>(lowLow[i] + 0x01);
        lowHigh[i] = static_cast<std::uint8_t>(lowHigh[i] + 0x10);
    }
    for (int k = 0; k < 12; ++k) {
        const std::uint8_t* turned = copy[k].data() + 6 * turn[k];
        Doubled next;
        for (std::size_t i = 0; i < kBlockBytes; ++i) {
            next[i] =
                static_cast<std::uint8_t>(std::min<std::uint8_t>(turned[i] & 0x0F, lowLow[i]) |
                                          std::min<std::uint8_t>(turned[i] & 0xF0, lowHigh[i]));
        }
        std::uint8_t changed = 0;
        for (std::size_t i = 0; i < kBlockBytes; ++i) changed |= next[i] ^ turned[i];
        if (changed == 0) continue;
        std::memcpy(next.data() + kBlockBytes, next.data(), kBlockBytes);
        std::memcpy(packed + blocks[k] * kBlockBytes, next.data() + kBlockBytes - 6 * turn[k],
                    kBlockBytes);
    }
}

// One move's pass over the whole table.
void relaxMove(std::uint8_t* packed, const Half& move, unsigned threads,
               const std::function<void()>& itemDone) {
    // Block digits, most significant first, are kIndexDials[0..6] (d4 d1 d3 d5 d7 d0 d2);
    // along[p][o][k]: the block-index share of block digit p at value o, k turns on.
    std::array<std::array<std::array<std::uint64_t, 12>, 12>, 7> along{};
    for (int p = 0; p < 7; ++p) {
        const int step = move[kIndexDials[p]];
        for (int o = 0; o < 12; ++o) {
            for (int k = 0; k < 12; ++k) along[p][o][k] = (o + k * step) % 12 * pow12(6 - p);
        }
    }
    std::array<int, 12> turn{};
    for (int k = 0; k < 12; ++k) turn[k] = k * move[6] % 12;
    // Each cycle starts at d4 = 0 (digit 0); the work is split by the next two digits.
    parallelFor(144, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t item = begin; item < end; ++item) {
            std::array<std::uint64_t, 12> at1{}, at2{}, at3{}, at4{}, blocks{};
            for (int k = 0; k < 12; ++k) {
                at1[k] = along[0][0][k] + along[1][item / 12][k] + along[2][item % 12][k];
            }
            for (int o3 = 0; o3 < 12; ++o3) {
                for (int k = 0; k < 12; ++k) at2[k] = at1[k] + along[3][o3][k];
                for (int o4 = 0; o4 < 12; ++o4) {
                    for (int k = 0; k < 12; ++k) at3[k] = at2[k] + along[4][o4][k];
                    for (int o5 = 0; o5 < 12; ++o5) {
                        for (int k = 0; k < 12; ++k) at4[k] = at3[k] + along[5][o5][k];
                        for (int o6 = 0; o6 < 12; ++o6) {
                            for (int k = 0; k < 12; ++k) blocks[k] = at4[k] + along[6][o6][k];
                            relaxBlocks(packed, blocks.data(), turn.data());
                        }
                    }
                }
            }
            if (itemDone) itemDone();
        }
    });
}

// Turns every row of the plane d4 = x by x places: from d8 - d4 to d8 in the place in the row.
void placeByD8(std::uint8_t* packed, unsigned threads) {
    parallelFor(kRows, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            const int x = static_cast<int>(row / pow12(7));
            if (x != 0) storeRow(packed + 6 * row, rotateUp(loadRow(packed + 6 * row), x));
        }
    });
}

}  // namespace

const std::array<Half, 15>& halfMoves() {
    static const std::array<Half, 15> moves = [] {
        std::array<Half, 15> m{};
        int n = 0;
        for (const auto& effect : kMoveEffects) {
            bool uMove = true;
            for (int i = kHalfDials; i < kDialCount; ++i) uMove = uMove && effect[i] == 0;
            if (!uMove) continue;
            for (int i = 0; i < kHalfDials; ++i) m[n][i] = effect[i];
            ++n;
        }
        return m;
    }();
    return moves;
}

std::uint64_t indexOf(const Half& v) {
    std::uint64_t index = 0;
    for (const int dial : kIndexDials) index = index * 12 + static_cast<std::uint64_t>(v[dial]);
    return index;
}

Halves halvesOf(const int* s) {
    Halves h;
    h.uSlice =
        static_cast<std::uint32_t>((((s[4] * 12 + s[1]) * 12 + s[3]) * 12 + s[5]) * 12 + s[7]);
    // d9 -> d1, d10 -> d5, d11 -> d4, d12 -> d3, d13 -> d7.
    h.dSlice =
        static_cast<std::uint32_t>((((s[11] * 12 + s[9]) * 12 + s[12]) * 12 + s[10]) * 12 + s[13]);
    h.corners = {s[0], s[2], s[6], s[8]};
    return h;
}

void buildHalfTable(std::uint8_t* packed, unsigned threads,
                    const std::function<void(double)>& progress) {
    // Every entry unreached but the all-zero one (index 0, the low nibble of byte 0).
    std::memset(packed, kUnreachedNibble * 0x11, kPackedBytes);
    packed[0] = kUnreachedNibble << 4;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> done{0};
    constexpr int kItems = 15 * 144 + 1;
    const std::function<void()> itemDone = [&] {
        const int now = done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress && std::this_thread::get_id() == caller) progress(double(now) / kItems);
    };
    // A move that turns d8 leaves d8 - d4 alone (it turns d4 too), one that does not leaves d8
    // alone. The first kind run with the place in the row standing for d8 - d4, the second with
    // it standing for d8, so that no move moves entries within a row. Moves commute: the order
    // does not matter.
    for (const Half& move : halfMoves()) {
        if (move[8] == 1) relaxMove(packed, move, threads, itemDone);
    }
    placeByD8(packed, threads);
    itemDone();
    for (const Half& move : halfMoves()) {
        if (move[8] == 0) relaxMove(packed, move, threads, itemDone);
    }
}

void buildBlockMinima(const std::uint8_t* packed, std::uint8_t* minima, unsigned threads) {
    parallelFor(kSlices * kBlocks, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t block = begin; block < end; ++block) {
            const std::uint8_t* p = packed + block * kBlockBytes;
            std::uint64_t low = 0xFF * kOnes;
            for (int r = 0; r < 12; ++r) {
                const std::uint64_t row = loadRow(p + 6 * r);
                low = laneMin(laneMin(low, row & kLow), row >> 4 & kLow);
            }
            minima[block] = static_cast<std::uint8_t>(smallestLane(low));
        }
    });
}

namespace {

// Asks for the cache line holding `at` ahead of its use; nothing where the compiler has no such
// hint.
inline void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

// The cache lines of a block (72 bytes span two) or of a slice's 144 block minima (three).
inline void prefetchBlock(const std::uint8_t* block) {
    prefetch(block);
    prefetch(block + kBlockBytes - 1);
}
inline void prefetchMinima(const std::uint8_t* minima) {
    prefetch(minima);
    prefetch(minima + 64);
    prefetch(minima + kBlocks - 1);
}

// The smallest sum over a block pair: entry (r, j) of the u half's block with entry
// (r - turnRow, j - turnEntry) of the d half's, mod 12.
inline int blockSum(const std::uint8_t* u, const std::uint8_t* d, int turnRow, int turnEntry) {
    std::uint64_t low = 0xFF * kOnes;
    for (int r = 0, from = (12 - turnRow) % 12; r < 12; ++r, from = from == 11 ? 0 : from + 1) {
        const std::uint64_t a = loadRow(u + 6 * r);
        const std::uint64_t b = rotateUp(loadRow(d + 6 * from), turnEntry);
        low = laneMin(low, (a & kLow) + (b & kLow));
        low = laneMin(low, (a >> 4 & kLow) + (b >> 4 & kLow));
    }
    return smallestLane(low);
}

// One solve between reading the block minima and reading the blocks: the lower bound of every
// block pair. Block (t0, t2) of the u half meets block (t0 - c0, t2 - c2) of the d half.
struct Plan {
    const std::uint8_t* u = nullptr;  // the two slices
    const std::uint8_t* d = nullptr;
    int turnRow = 0;    // c6
    int turnEntry = 0;  // c8
    int lowest = 0;
    std::array<std::uint8_t, kBlocks> bound;
    std::array<std::uint8_t, kBlocks> partner;
};

const std::uint8_t* minimaOf(const std::uint8_t* minima, std::uint32_t slice) {
    return minima + std::size_t{slice} * kBlocks;
}

void prefetchPlan(const std::uint8_t* minima, const int* scramble) {
    const Halves h = halvesOf(scramble);
    prefetchMinima(minimaOf(minima, h.uSlice));
    prefetchMinima(minimaOf(minima, h.dSlice));
}

// Fills `plan` and asks for the blocks of the lowest bound, which every solve reads.
void makePlan(const std::uint8_t* packed, const std::uint8_t* minima, const int* scramble,
              Plan& plan) {
    const Halves h = halvesOf(scramble);
    const std::uint8_t* uMin = minimaOf(minima, h.uSlice);
    const std::uint8_t* dMin = minimaOf(minima, h.dSlice);
    plan.u = packed + std::size_t{h.uSlice} * kSliceBytes;
    plan.d = packed + std::size_t{h.dSlice} * kSliceBytes;
    const auto& c = h.corners;
    plan.turnRow = c[2];
    plan.turnEntry = c[3];
    std::array<int, 12> column;
    for (int t2 = 0; t2 < 12; ++t2) column[t2] = (t2 + 12 - c[1]) % 12;
    int lowest = 255;
    for (int t0 = 0, p0 = (12 - c[0]) % 12; t0 < 12; ++t0, p0 = p0 == 11 ? 0 : p0 + 1) {
        for (int t2 = 0; t2 < 12; ++t2) {
            const int p = p0 * 12 + column[t2];
            const int b = uMin[t0 * 12 + t2] + dMin[p];
            plan.bound[t0 * 12 + t2] = static_cast<std::uint8_t>(b);
            plan.partner[t0 * 12 + t2] = static_cast<std::uint8_t>(p);
            lowest = std::min(lowest, b);
        }
    }
    plan.lowest = lowest;
    for (int block = 0; block < kBlocks; ++block) {
        if (plan.bound[block] == lowest) {
            prefetchBlock(plan.u + block * kBlockBytes);
            prefetchBlock(plan.d + plan.partner[block] * kBlockBytes);
        }
    }
}

// The smallest sum: block pairs in order of their bounds, until no bound is below the best sum.
// The blocks of each bound are all asked for before the first of them is read.
int finishPlan(const Plan& plan) {
    // The blocks grouped by bound, lowest first (a counting sort: bounds are at most 16).
    constexpr int kBounds = 2 * kMaxHalfMoves + 1;
    std::array<std::uint8_t, kBounds + 1> start{};
    for (const std::uint8_t b : plan.bound) ++start[b + 1];
    for (int b = 0; b < kBounds; ++b) start[b + 1] += start[b];
    std::array<std::uint8_t, kBlocks> order;
    std::array<std::uint8_t, kBounds + 1> next = start;
    for (int block = 0; block < kBlocks; ++block) {
        order[next[plan.bound[block]]++] = static_cast<std::uint8_t>(block);
    }
    int best = 255;
    for (int level = plan.lowest; level < best && level < kBounds; ++level) {
        const int first = start[level];
        const int last = start[level + 1];
        // The lowest level's blocks were asked for when the plan was made.
        if (level != plan.lowest) {
            for (int k = first; k < last; ++k) {
                prefetchBlock(plan.u + order[k] * kBlockBytes);
                prefetchBlock(plan.d + plan.partner[order[k]] * kBlockBytes);
            }
        }
        for (int k = first; k < last && level < best; ++k) {
            const int block = order[k];
            best = std::min(best, blockSum(plan.u + block * kBlockBytes,
                                           plan.d + plan.partner[block] * kBlockBytes, plan.turnRow,
                                           plan.turnEntry));
        }
    }
    return best;
}

}  // namespace

int optimalLength(const std::uint8_t* packed, const std::uint8_t* minima, const int* scramble) {
    Plan plan;
    makePlan(packed, minima, scramble, plan);
    return finishPlan(plan);
}

void optimalLengths(const std::uint8_t* packed, const std::uint8_t* minima,
                    std::span<const Scramble> scrambles, std::span<std::int8_t> lengths) {
    // Three stages, kAhead solves apart: ask for a solve's block minima, then plan it (and ask
    // for its first blocks), then finish it. The reads of several solves are under way at once.
    constexpr std::size_t kAhead = 8;
    std::array<Plan, kAhead> plans;
    const std::size_t n = scrambles.size();
    for (std::size_t i = 0; i < n + 2 * kAhead; ++i) {
        // Solve i - 2 kAhead finishes before solve i - kAhead takes its place in the ring.
        if (i >= 2 * kAhead) {
            const std::size_t k = i - 2 * kAhead;
            lengths[k] = static_cast<std::int8_t>(finishPlan(plans[k % kAhead]));
        }
        if (i >= kAhead && i - kAhead < n) {
            makePlan(packed, minima, scrambles[i - kAhead].data(), plans[(i - kAhead) % kAhead]);
        }
        if (i < n) prefetchPlan(minima, scrambles[i].data());
    }
}

}  // namespace vtr::detail::lengths
