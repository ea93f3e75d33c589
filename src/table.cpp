#include "src/table.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "src/lanes/lanes.h"
#include "src/platform/file.h"
#include "src/table_hash.h"

namespace vtr::detail {
namespace {

// Working distance of a tuple not reached yet; above any real distance, and small enough that
// adding one cannot wrap a byte.
constexpr std::uint8_t kUnreached = 0x40;

// The generator keeps the table as 12^5 blocks of 16 bytes: five "outer" coordinates pick the
// block, the sixth ("inner") one picks one of the first 12 bytes; the other 4 are padding so
// that a block is one vector register.
constexpr int kBlockCount = 248'832;
constexpr int kBlockWidth = 16;
struct alignas(kBlockWidth) Block {
    std::array<std::uint8_t, kBlockWidth> lane;
};
using Blocks = std::vector<Block>;

inline std::uint8_t* vectorAt(Blocks& blocks, int block) {
    return blocks[block].lane.data();
}

// One row of moves in the block layout: `step` turns the five outer coordinates, the inner one
// stays. Moves of one row commute and two of them merge into one, so the distance using rows
// up to this one is, for each tuple, the smaller of its old distance and one more than the
// smallest old distance on its 12-tuple cycle under the row. The cycle's minimum is taken
// block-wise, 12 inner tuples at once.
//
// Every row turns the last outer coordinate by one unit (the pivot), so each cycle passes once
// through pivot 0 and is walked from there. The 12 block indices of a cycle are sums of one
// precomputed 12-entry row per outer coordinate, which keeps divisions out of the loop.
void relaxRow(Blocks& blocks, const std::array<int, 5>& step) {
    static constexpr std::array<int, 5> kOuterPlace = {20'736, 1'728, 144, 12, 1};
    assert(step[4] == 1 || step[4] == 11);
    // along[j][o][k]: the index share of outer coordinate j, at o on the cycle's start, k steps on.
    std::array<std::array<std::array<int, 12>, 12>, 5> along{};
    for (int j = 0; j < 5; ++j) {
        for (int o = 0; o < 12; ++o) {
            for (int k = 0; k < 12; ++k) {
                along[j][o][k] = (o + k * step[j]) % kPositions * kOuterPlace[j];
            }
        }
    }
    std::array<int, 12> at0{}, at1{}, at2{}, cycle{};
    for (int o0 = 0; o0 < 12; ++o0) {
        for (int k = 0; k < 12; ++k) at0[k] = along[0][o0][k] + along[4][0][k];
        for (int o1 = 0; o1 < 12; ++o1) {
            for (int k = 0; k < 12; ++k) at1[k] = at0[k] + along[1][o1][k];
            for (int o2 = 0; o2 < 12; ++o2) {
                for (int k = 0; k < 12; ++k) at2[k] = at1[k] + along[2][o2][k];
                for (int o3 = 0; o3 < 12; ++o3) {
                    for (int k = 0; k < 12; ++k) cycle[k] = at2[k] + along[3][o3][k];
                    const auto block = [&](int k) { return vectorAt(blocks, cycle[k]); };
                    lanes::Bytes16 low = lanes::loadAligned(block(0));
                    for (int k = 1; k < kPositions; ++k)
                        low = lanes::min(low, lanes::loadAligned(block(k)));
                    low = lanes::add(low, lanes::splat(1));
                    for (int k = 0; k < kPositions; ++k) {
                        lanes::storeAligned(block(k),
                                            lanes::min(lanes::loadAligned(block(k)), low));
                    }
                }
            }
        }
    }
}

// Swaps the roles of c4 and c5 in place: block (c0..c3, c4) byte c5 <-> block (c0..c3, c5)
// byte c4. The 12 blocks of one (c0..c3) form a 12 x 12 byte matrix, transposed as a 16 x 16
// one: four rounds of interleaving rows i and i + 8 transpose it. The 4 extra rows are zeros
// and the 4 extra columns (padding lanes) end up in rows that are dropped.
void swapInner(Blocks& blocks) {
    for (int head = 0; head < kCostSize; ++head) {
        lanes::Bytes16 rows[16];
        std::uint8_t* first = vectorAt(blocks, head * kPositions);
        for (int i = 0; i < 16; ++i) {
            rows[i] = i < kPositions ? lanes::loadAligned(first + i * kBlockWidth) : lanes::zero();
        }
        for (int round = 0; round < 4; ++round) {
            lanes::Bytes16 next[16];
            for (int i = 0; i < 8; ++i) {
                next[2 * i] = lanes::interleaveLow(rows[i], rows[i + 8]);
                next[2 * i + 1] = lanes::interleaveHigh(rows[i], rows[i + 8]);
            }
            std::copy_n(next, 16, rows);
        }
        for (int i = 0; i < kPositions; ++i) lanes::storeAligned(first + i * kBlockWidth, rows[i]);
    }
}

}  // namespace

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table) {
    // Rows that leave c4 alone are relaxed with c4 as the inner coordinate, the others (which
    // leave c5 alone) with c5 inner. Rows commute, so their order does not matter.
    Block unreached;
    unreached.lane.fill(kUnreached);
    Blocks blocks(kBlockCount, unreached);
    blocks[0].lane[0] = 0;
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        if (v[4] == 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[5]});
    }
    swapInner(blocks);
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert(v[4] == 0 || v[5] == 0);
        if (v[4] != 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[4]});
    }
    for (int block = 0; block < kBlockCount; ++block) {
        std::copy_n(blocks[block].lane.begin(), kPositions, table + block * kPositions);
    }
}

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBufferSize = (kTableSize + kHugePage - 1) / kHugePage * kHugePage;
}  // namespace

Phase2Table::Phase2Table()
    : bytes_(
          static_cast<std::uint8_t*>(::operator new (kBufferSize, std::align_val_t{kHugePage}))) {
    // Only advice: where huge pages are not to be had, the buffer works as it is.
    platform::adviseHugePages(bytes_, kBufferSize);
}

Phase2Table::~Phase2Table() {
    ::operator delete (bytes_, std::align_val_t{kHugePage});
}

bool isValidPhase2Table(const std::uint8_t* table) {
    if (const auto hash = xxh3Hash(table, kTableSize)) return *hash == kPhase2TableHash;
    Phase2Table generated;
    generatePhase2Table(generated.data());
    return std::equal(table, table + kTableSize, generated.data());
}

std::error_code writePhase2TableViaNamedFile(const std::filesystem::path& file,
                                             const std::uint8_t* table) {
    return platform::replaceFileWholeViaNamedFile(file, table, kTableSize);
}

std::error_code writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table) {
    return platform::replaceFileWhole(file, table, kTableSize);
}

TableFileResult prepareTable(std::uint8_t* table, const std::filesystem::path& file,
                             const std::uint8_t* moves) {
    using Kind = TableFileProblem::Kind;
    const auto result = [](bool found, Kind kind, std::error_code code = {}) {
        TableFileResult r;
        r.found = found;
        r.failed = kind != Kind::kNone;
        r.problem = {kind, code};
        return r;
    };
    platform::InputFile in(file);
    if (!in.opened()) {
        if (!in.missing()) return result(false, Kind::kOpen, in.openError());
        generatePhase2Table(moves, table);
        const std::error_code written = writePhase2Table(file, table);
        return result(false, written ? Kind::kWrite : Kind::kNone, written);
    }
    // Bytes past the table's length are never read, so a longer file is accepted.
    const platform::ReadOutcome read = in.readExactly(table, kTableSize);
    if (read.error) return result(true, Kind::kRead, read.error);
    if (!read.complete) return result(true, Kind::kShort);
    return result(true, isValidPhase2Table(table) ? Kind::kNone : Kind::kNotTable);
}

}  // namespace vtr::detail
