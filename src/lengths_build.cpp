#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "src/lengths.h"
#include "src/lengths_rows.h"
#include "src/parallel.h"

// Building the table works on blocks (72 bytes, 144 entries) with plain byte loops the compiler
// turns into vector code; a byte's two entries are kept apart by masks (0x0F, 0xF0), each of which
// keeps the order of its entries.

namespace vtr::detail::lengths {
namespace {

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

// One move's pass over the whole table; false when `stop` ended it early.
bool relaxMove(std::uint8_t* packed, const Half& move, unsigned threads,
               const std::function<void()>& itemDone, const std::function<bool()>& stop) {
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
    // Each cycle starts at d4 = 0 (digit 0); the work is split by the next two digits, one item
    // at a time, so that `stop` is asked every few tens of milliseconds.
    return parallelFor(
        144, threads,
        [&](std::size_t begin, std::size_t end) {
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
        },
        stop, Spread{.mostRange = 1});
}

// Turns every row of the plane d4 = x by x places: from d8 - d4 to d8 in the place in the row.
// False when `stop` ended it early.
bool placeByD8(std::uint8_t* packed, unsigned threads, const std::function<bool()>& stop) {
    return parallelFor(
        kRows, threads,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row) {
                const int x = static_cast<int>(row / pow12(7));
                if (x != 0) storeRow(packed + 6 * row, rotateUp(loadRow(packed + 6 * row), x));
            }
        },
        stop, Spread{.mostRange = std::size_t{1} << 20});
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

bool buildHalfTable(std::uint8_t* packed, unsigned threads,
                    const std::function<void(double)>& progress,
                    const std::function<bool()>& stop) {
    // Every entry unreached but the all-zero one (index 0, the low nibble of byte 0). Touching
    // the table's memory the first time takes seconds: in pieces, on every thread.
    constexpr std::size_t kPieces = 1024;
    const bool filled = parallelFor(
        kPieces, threads,
        [&](std::size_t begin, std::size_t end) {
            const std::size_t from = kPackedBytes / kPieces * begin;
            const std::size_t to = end == kPieces ? kPackedBytes : kPackedBytes / kPieces * end;
            std::memset(packed + from, kUnreachedNibble * 0x11, to - from);
        },
        stop, Spread{.mostRange = 1});
    if (!filled) return false;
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
        if (move[8] == 1 && !relaxMove(packed, move, threads, itemDone, stop)) return false;
    }
    if (!placeByD8(packed, threads, stop)) return false;
    itemDone();
    for (const Half& move : halfMoves()) {
        if (move[8] == 0 && !relaxMove(packed, move, threads, itemDone, stop)) return false;
    }
    return true;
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

}  // namespace vtr::detail::lengths
