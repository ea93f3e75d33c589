// The kernels of src/kernels.h, written once for every vector level. Not a header to include
// anywhere else: each level's source (src/kernels_<level>.cpp) includes it once, after
// src/kernels_prelude.h and inside its target region, with VINTARO_LEVEL_NAMESPACE naming the
// level's namespace, in which `lanes` is that level's vector operations (of 16, 32 or 64
// bytes) and `lanes16` its 16-byte ones, and VINTARO_LEVEL the level. Where the level's lanes
// compare straight into a bit mask, VINTARO_LEVEL_MASKS says so. It includes nothing itself, so
// that nothing of the standard library is compiled for the level's instruction set.
//
// The code avoids lambdas: a target region of clang applies to named functions only.

namespace vtr::detail::VINTARO_LEVEL_NAMESPACE {
namespace {

using Vec = decltype(lanes::zero());
using Vec16 = decltype(lanes16::zero());
constexpr int kWidth = static_cast<int>(sizeof(Vec));
static_assert(kWidth == 16 || kWidth == 32 || kWidth == 64);
static_assert(kCostSize % kWidth == 0 && kWidth <= kByteSlack);

// Bit i set where byte i of v is at most that of cap.
inline std::uint64_t atMostBits(Vec v, Vec cap) {
#if defined(VINTARO_LEVEL_MASKS)
    return lanes::atMostBits(v, cap);
#else
    return static_cast<std::uint64_t>(lanes::topBits(lanes::equal(v, lanes::min(v, cap))));
#endif
}

inline Vec splatByte(int value) {
    return lanes::splat(static_cast<std::uint8_t>(value));
}

// ---- Cost tables --------------------------------------------------------------------------
//
// A cost table is 1,728 rows of 12 costs (one per l), in (i, j, k) order. One vector holds
// kRows whole rows, the costs of row r at bytes 12r to 12r + 11; its bytes from 12 * kRows on
// are 0 in the patterns and are overwritten by the next store (or land in the slack).
constexpr int kRows = kWidth / 16;
using Pattern = std::array<std::uint8_t, kWidth>;

// pattern[s] byte (r, l) = ((s + r * stepR + l * stepL) mod 12 != 0).
constexpr std::array<Pattern, kPositions> nonZeroPatterns(int stepR, int stepL) {
    std::array<Pattern, kPositions> patterns{};
    for (int s = 0; s < kPositions; ++s) {
        for (int r = 0; r < kRows; ++r) {
            for (int l = 0; l < kPositions; ++l) {
                patterns[s][12 * r + l] = (s + r * stepR + l * stepL) % kPositions != 0;
            }
        }
    }
    return patterns;
}
// Byte (r, l): (s + l) != 0, the same in every row.
constexpr std::array<Pattern, kPositions> kByL = nonZeroPatterns(0, 1);
// Byte (r, l): (s + r + l) != 0, for the terms in k + l with k = (first row's k) + r.
constexpr std::array<Pattern, kPositions> kByRowAndL = nonZeroPatterns(1, 1);
// Byte (r, l): (s + r) != 0, for the terms in k alone.
constexpr std::array<Pattern, kPositions> kByRow = nonZeroPatterns(1, 0);

inline Vec loadPattern(const Pattern& p) {
    return lanes::load(p.data());
}

void fillCosts(const std::array<int, 4>& x, ByteTable& costs) {
    constexpr int kGroups = kPositions / kRows;  // vectors per twelve k values
    // Per j: (l != 0) + (x1 + j + l != 0).
    Vec byJ[kPositions];
    for (int j = 0; j < kPositions; ++j) {
        byJ[j] = lanes::add(loadPattern(kByL[0]), loadPattern(kByL[(x[1] + j) % kPositions]));
    }
    // Per group of rows (k = g * kRows + r): (x0 + k + l != 0) + (k != 0).
    Vec byK[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        byK[g] = lanes::add(loadPattern(kByRowAndL[(x[0] + g * kRows) % kPositions]),
                            loadPattern(kByRow[g * kRows % kPositions]));
    }
    std::uint8_t* row = costs.data();
    for (int i = 0; i < kPositions; ++i) {
        // Plus (x2 + i + k != 0).
        Vec byIK[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            byIK[g] = lanes::add(byK[g], loadPattern(kByRow[(x[2] + i + g * kRows) % kPositions]));
        }
        for (int j = 0; j < kPositions; ++j) {
            const int ij = (i != 0) + (j != 0) + ((x[3] + i + j) % kPositions != 0);
            const Vec base = lanes::add(byJ[j], splatByte(ij));
            for (int g = 0; g < kGroups; ++g, row += 12 * kRows) {
                lanes::store(row, lanes::add(base, byIK[g]));
            }
        }
    }
    for (int i = kCostSize; i < kCostSize + kByteSlack; ++i) costs[i] = 0xFF;
}

void addToAll(const ByteTable& from, int add, ByteTable& to) {
    const Vec step = splatByte(add);
    for (int i = 0; i < kCostSize; i += kWidth) {
        lanes::store(to.data() + i, lanes::add(lanes::load(from.data() + i), step));
    }
    for (int i = kCostSize; i < kCostSize + kByteSlack; ++i) to[i] = 0xFF;
}

// ---- Counts -------------------------------------------------------------------------------

// Sums of compare results (0xFF per matching byte) in byte lanes, added up every 255 rounds,
// before a lane can wrap.
constexpr int kRoundsPerFlush = 255;

void countCosts(const ByteTable& costs, int from, int to, std::array<std::uint32_t, 9>& counts) {
    counts.fill(0);
    // The bytes before the first whole vector and after the last one, one by one.
    int first = (from + kWidth - 1) / kWidth * kWidth;
    int last = to / kWidth * kWidth;
    if (first > last) first = last = to;
    for (int i = from; i < first; ++i) ++counts[costs[i]];
    for (int i = last; i < to; ++i) ++counts[costs[i]];
    // Values 0..7 counted by lanes; 8 is what is left.
    Vec values[8];
    for (int v = 0; v < 8; ++v) values[v] = splatByte(v);
    std::uint32_t counted[8] = {};
#if defined(VINTARO_LEVEL_MASKS)
    for (int base = first; base < last; base += kWidth) {
        const Vec v = lanes::load(costs.data() + base);
        for (int x = 0; x < 8; ++x) {
            counted[x] += static_cast<std::uint32_t>(std::popcount(lanes::equalBits(v, values[x])));
        }
    }
#else
    for (int base = first; base < last;) {
        const int end = std::min(last, base + kRoundsPerFlush * kWidth);
        Vec sums[8];
        for (Vec& s : sums) s = lanes::zero();
        for (; base < end; base += kWidth) {
            const Vec v = lanes::load(costs.data() + base);
            for (int x = 0; x < 8; ++x) sums[x] = lanes::sub(sums[x], lanes::equal(v, values[x]));
        }
        for (int x = 0; x < 8; ++x) counted[x] += lanes::sum(sums[x]);
    }
#endif
    std::uint32_t whole = static_cast<std::uint32_t>(last - first);
    for (int x = 0; x < 8; ++x) {
        counts[x] += counted[x];
        whole -= counted[x];
    }
    counts[8] += whole;
}

int countAtMost(const ByteTable& costs, int from, int to, int cap) {
    if (from >= to) return 0;
    int count = 0;
    int first = (from + kWidth - 1) / kWidth * kWidth;
    int last = to / kWidth * kWidth;
    if (first > last) first = last = to;
    for (int i = from; i < first; ++i) count += costs[i] <= cap;
    for (int i = last; i < to; ++i) count += costs[i] <= cap;
    const Vec capped = splatByte(cap);
#if defined(VINTARO_LEVEL_MASKS)
    for (int base = first; base < last; base += kWidth) {
        count += std::popcount(atMostBits(lanes::load(costs.data() + base), capped));
    }
#else
    for (int base = first; base < last;) {
        const int end = std::min(last, base + kRoundsPerFlush * kWidth);
        Vec sum = lanes::zero();
        for (; base < end; base += kWidth) {
            const Vec v = lanes::load(costs.data() + base);
            sum = lanes::sub(sum, lanes::equal(v, lanes::min(v, capped)));
        }
        count += static_cast<int>(lanes::sum(sum));
    }
#endif
    return count;
}

// ---- Scans -------------------------------------------------------------------------------

int smallest(const ByteTable& costs) {
    Vec low = lanes::load(costs.data());
    for (int base = kWidth; base < kCostSize; base += kWidth) {
        low = lanes::min(low, lanes::load(costs.data() + base));
    }
    std::array<std::uint8_t, kWidth> bytes;
    lanes::store(bytes.data(), low);
    return *std::min_element(bytes.begin(), bytes.end());
}

int collectBetween(const ByteTable& costs, int low, int high, std::uint16_t* out) {
    const Vec below = splatByte(low - 1);
    const Vec top = splatByte(high);
    int count = 0;
    for (int base = 0; base < kCostSize; base += kWidth) {
        const Vec v = lanes::load(costs.data() + base);
        std::uint64_t bits = atMostBits(v, top);
        if (low > 0) bits &= ~atMostBits(v, below);
        for (; bits != 0; bits &= bits - 1) {
            out[count++] = static_cast<std::uint16_t>(base + std::countr_zero(bits));
        }
    }
    return count;
}

int firstAtMost(const ByteTable& costs, int from, int cap) {
    if (from >= kCostSize) return kCostSize;
    const Vec capped = splatByte(cap);
    int base = from / kWidth * kWidth;
    std::uint64_t bits =
        atMostBits(lanes::load(costs.data() + base), capped) >> (from - base) << (from - base);
    while (bits == 0) {
        base += kWidth;
        if (base >= kCostSize) return kCostSize;
        bits = atMostBits(lanes::load(costs.data() + base), capped);
    }
    return std::min(base + std::countr_zero(bits), kCostSize);
}

int firstAtMostBoth(const ByteTable& a, int capA, const ByteTable& b, int capB, int from) {
    if (from >= kCostSize) return kCostSize;
    const Vec cappedA = splatByte(capA);
    const Vec cappedB = splatByte(capB);
    int base = from / kWidth * kWidth;
    std::uint64_t bits = (atMostBits(lanes::load(a.data() + base), cappedA) &
                          atMostBits(lanes::load(b.data() + base), cappedB)) >>
                         (from - base) << (from - base);
    while (bits == 0) {
        base += kWidth;
        if (base >= kCostSize) return kCostSize;
        bits = atMostBits(lanes::load(a.data() + base), cappedA) &
               atMostBits(lanes::load(b.data() + base), cappedB);
    }
    return std::min(base + std::countr_zero(bits), kCostSize);
}

// ---- Table generation ---------------------------------------------------------------------
//
// One row of moves in the block layout: `step` turns the five outer coordinates, the inner one
// stays. Moves of one row commute and two of them merge into one, so the distance using rows
// up to this one is, for each tuple, the smaller of its old distance and one more than the
// smallest old distance on its 12-tuple cycle under the row. The cycle's minimum is taken
// block-wise, 12 inner tuples at once.
//
// Every row turns the last outer coordinate, the pivot, by one unit (S4 = 1 or 11), so the 12
// cycles through the 12 pivots of one (o0..o3) move in step: k steps on they lie in the 12
// pivots of (o0..o3) + k * step, each run of 12 blocks contiguous, cycle p at pivot p + k * S4.
// relaxRuns takes such 12 cycles at once, from the byte offsets of their 12 runs; with S4 known
// at compile time every block's place in its run is a constant.
#if !defined(VINTARO_LEVEL_WIDE_RUNS)
template <int S4>
void relaxRuns(std::uint8_t* blocks, const std::array<int, 12>& run) {
    Vec16 low[kPositions];
#pragma GCC unroll 12
    for (int p = 0; p < kPositions; ++p) {
        low[p] = lanes16::loadAligned(blocks + run[0] + kBlockWidth * p);
    }
#pragma GCC unroll 11
    for (int k = 1; k < kPositions; ++k) {
        const std::uint8_t* at = blocks + run[k];
#pragma GCC unroll 12
        for (int p = 0; p < kPositions; ++p) {
            low[p] =
                lanes16::min(low[p], lanes16::loadAligned(at + kBlockWidth * ((p + k * S4) % 12)));
        }
    }
    const Vec16 one = lanes16::splat(1);
#pragma GCC unroll 12
    for (int p = 0; p < kPositions; ++p) low[p] = lanes16::add(low[p], one);
#pragma GCC unroll 12
    for (int k = 0; k < kPositions; ++k) {
        std::uint8_t* at = blocks + run[k];
#pragma GCC unroll 12
        for (int p = 0; p < kPositions; ++p) {
            std::uint8_t* block = at + kBlockWidth * ((p + k * S4) % 12);
            lanes16::storeAligned(block, lanes16::min(lanes16::loadAligned(block), low[p]));
        }
    }
}
#endif

#if defined(VINTARO_LEVEL_WIDE_RUNS)
// The same, whole runs at a time in vectors of kWidth bytes: a cycle's block k steps on sits at
// a rotation of its run, which the level's lanes shift into place (blocksFrom).
constexpr int kRunVectors = kPositions * kBlockWidth / kWidth;
constexpr int kBlocksPerVector = kWidth / kBlockWidth;
static_assert(kPositions % kBlocksPerVector == 0);

// Vector i of the run `in` rotated by R blocks: blocks i * B + R to i * B + R + B - 1, mod 12.
template <int R, int I>
inline Vec rotatedVector(const Vec (&in)[kRunVectors]) {
    constexpr int first = I * kBlocksPerVector + R;
    constexpr int q = first / kBlocksPerVector % kRunVectors;
    constexpr int offset = first % kBlocksPerVector;
    if constexpr (offset == 0) {
        return in[q];
    } else {
        return lanes::template blocksFrom<offset>(in[q], in[(q + 1) % kRunVectors]);
    }
}

template <int R, int... I>
inline void lowerToRotated(const Vec (&in)[kRunVectors], Vec (&low)[kRunVectors],
                           std::integer_sequence<int, I...>) {
    ((low[I] = lanes::min(low[I], rotatedVector<R, I>(in))), ...);
}

template <int R, int... I>
inline void storeLowered(std::uint8_t* at, const Vec (&in)[kRunVectors],
                         const Vec (&low)[kRunVectors], std::integer_sequence<int, I...>) {
    (lanes::store(at + I * kWidth, lanes::min(in[I], rotatedVector<(12 - R) % 12, I>(low))), ...);
}

template <int S4, int K>
inline void lowerByRun(const std::uint8_t* blocks, const std::array<int, 12>& run,
                       Vec (&low)[kRunVectors]) {
    Vec in[kRunVectors];
    for (int v = 0; v < kRunVectors; ++v) in[v] = lanes::load(blocks + run[K] + v * kWidth);
    lowerToRotated<K * S4 % 12>(in, low, std::make_integer_sequence<int, kRunVectors>{});
}

template <int S4, int K>
inline void storeRun(std::uint8_t* blocks, const std::array<int, 12>& run,
                     const Vec (&low)[kRunVectors]) {
    std::uint8_t* at = blocks + run[K];
    Vec in[kRunVectors];
    for (int v = 0; v < kRunVectors; ++v) in[v] = lanes::load(at + v * kWidth);
    storeLowered<K * S4 % 12>(at, in, low, std::make_integer_sequence<int, kRunVectors>{});
}

template <int S4, int... K>
inline void relaxWideRuns(std::uint8_t* blocks, const std::array<int, 12>& run,
                          std::integer_sequence<int, K...>) {
    Vec low[kRunVectors];
    for (int v = 0; v < kRunVectors; ++v) low[v] = lanes::splat(0xFF);
    (lowerByRun<S4, K>(blocks, run, low), ...);
    const Vec one = lanes::splat(1);
    for (Vec& v : low) v = lanes::add(v, one);
    (storeRun<S4, K>(blocks, run, low), ...);
}
#endif

// The cycles of one slice, those whose first two outer coordinates o0, o1 satisfy `kept` with
// `value`, 12 at a time. Each group of 12 is named by the (o0..o3) where it starts, one per
// orbit of the step: the one whose coordinate `named`, which the step turns by one unit, is 0.
void relaxSlice(std::uint8_t* blocks, const std::array<int, 5>& step, RowGroup::Kept kept,
                int value) {
    static constexpr std::array<int, 4> kOuterPlace = {pow12(4), pow12(3), pow12(2), pow12(1)};
    // along[j][o][k]: the byte offset share of outer coordinate j, at o where the cycles start,
    // k steps on.
    std::array<std::array<std::array<int, 12>, 12>, 4> along{};
    for (int j = 0; j < 4; ++j) {
        for (int o = 0; o < 12; ++o) {
            for (int k = 0; k < 12; ++k) {
                along[j][o][k] = (o + k * step[j]) % kPositions * kOuterPlace[j] * kBlockWidth;
            }
        }
    }
    int named = 3;
    while (step[named] != 1 && step[named] != 11) --named;
    std::array<int, 12> at0{}, at1{}, at2{}, run{};
    for (int o0 = 0; o0 < 12; ++o0) {
        if (kept == RowGroup::Kept::kFirst && o0 != value) continue;
        if (named == 0 && o0 != 0) continue;
        for (int k = 0; k < 12; ++k) at0[k] = along[0][o0][k];
        for (int o1 = 0; o1 < 12; ++o1) {
            if (kept == RowGroup::Kept::kSecond && o1 != value) continue;
            if (kept == RowGroup::Kept::kDifference && (o0 + 12 - o1) % 12 != value) continue;
            if (named == 1 && o1 != 0) continue;
            for (int k = 0; k < 12; ++k) at1[k] = at0[k] + along[1][o1][k];
            for (int o2 = 0; o2 < 12; ++o2) {
                if (named == 2 && o2 != 0) continue;
                for (int k = 0; k < 12; ++k) at2[k] = at1[k] + along[2][o2][k];
                for (int o3 = 0; o3 < 12; ++o3) {
                    if (named == 3 && o3 != 0) continue;
                    for (int k = 0; k < 12; ++k) run[k] = at2[k] + along[3][o3][k];
#if defined(VINTARO_LEVEL_WIDE_RUNS)
                    if (step[4] == 1) {
                        relaxWideRuns<1>(blocks, run, std::make_integer_sequence<int, 12>{});
                    } else {
                        relaxWideRuns<11>(blocks, run, std::make_integer_sequence<int, 12>{});
                    }
#else
                    if (step[4] == 1) {
                        relaxRuns<1>(blocks, run);
                    } else {
                        relaxRuns<11>(blocks, run);
                    }
#endif
                }
            }
        }
    }
}

// The rows of a group, slice by slice.
void relaxRows(std::uint8_t* blocks, const RowGroup& rows) {
    const int slices = rows.kept == RowGroup::Kept::kNothing ? 1 : kPositions;
    for (int value = 0; value < slices; ++value) {
        for (int r = 0; r < rows.count; ++r) relaxSlice(blocks, rows.steps[r], rows.kept, value);
    }
}

// Swaps the roles of the inner coordinate and the last outer one in place: block (c0..c3, x)
// byte y <-> block (c0..c3, y) byte x. The 12 blocks of one (c0..c3) form a 12 x 12 byte
// matrix, transposed as a 16 x 16 one: four rounds of interleaving rows i and i + 8 transpose
// it. The 4 extra rows are zeros and the 4 extra columns (padding lanes) end up in rows that are
// dropped.
void swapInner(std::uint8_t* blocks) {
    for (int head = 0; head < kCostSize; ++head) {
        Vec16 rows[16];
        std::uint8_t* first = blocks + head * kPositions * kBlockWidth;
        for (int i = 0; i < 16; ++i) {
            rows[i] =
                i < kPositions ? lanes16::loadAligned(first + i * kBlockWidth) : lanes16::zero();
        }
        for (int round = 0; round < 4; ++round) {
            Vec16 next[16];
            for (int i = 0; i < 8; ++i) {
                next[2 * i] = lanes16::interleaveLow(rows[i], rows[i + 8]);
                next[2 * i + 1] = lanes16::interleaveHigh(rows[i], rows[i + 8]);
            }
            for (int i = 0; i < 16; ++i) rows[i] = next[i];
        }
        for (int i = 0; i < kPositions; ++i) {
            lanes16::storeAligned(first + i * kBlockWidth, rows[i]);
        }
    }
}

}  // namespace

extern const Kernels kKernels;
const Kernels kKernels = {VINTARO_LEVEL,   fillCosts, addToAll,       countCosts,
                          countAtMost,     smallest,  collectBetween, firstAtMost,
                          firstAtMostBoth, relaxRows, swapInner};

}  // namespace vtr::detail::VINTARO_LEVEL_NAMESPACE
