#include "src/table.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "src/kernels.h"
#include "src/platform/file.h"
#include "src/table_hash.h"

namespace vtr::detail {
namespace {

// Working distance of a tuple not reached yet; above any real distance, and small enough that
// adding one cannot wrap a byte.
constexpr std::uint8_t kUnreached = 0x40;

// The generator keeps the table as 12^5 blocks of 16 bytes (src/kernels.h): five "outer"
// coordinates pick the block, the sixth ("inner") one picks one of the first 12 bytes; the other
// 4 are padding so that a block is one vector register. The kernels relax the blocks by one move
// row at a time and exchange the inner coordinate with the last outer one.
struct alignas(kBlockWidth) Block {
    std::array<std::uint8_t, kBlockWidth> lane;
};
using Blocks = std::vector<Block>;

}  // namespace

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table) {
    generatePhase2Table(moves, table, chosenLevel());
}

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table, VectorLevel level) {
    const Kernels& kernels = kernelsFor(level);
    // Rows that leave c4 alone are relaxed with c4 as the inner coordinate, the others (which
    // leave c5 alone) with c5 inner. Rows commute, so their order does not matter.
    Block unreached;
    unreached.lane.fill(kUnreached);
    Blocks blocks(kBlockCount, unreached);
    blocks[0].lane[0] = 0;
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        if (v[4] == 0) kernels.relaxRow(blocks[0].lane.data(), {v[0], v[1], v[2], v[3], v[5]});
    }
    kernels.swapInner(blocks[0].lane.data());
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert(v[4] == 0 || v[5] == 0);
        if (v[4] != 0) kernels.relaxRow(blocks[0].lane.data(), {v[0], v[1], v[2], v[3], v[4]});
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

bool writePhase2TableViaNamedFile(const std::filesystem::path& file, const std::uint8_t* table) {
    return platform::replaceFileWholeViaNamedFile(file, table, kTableSize);
}

bool writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table) {
    return platform::replaceFileWhole(file, table, kTableSize);
}

TableFileOutcome prepareTable(std::uint8_t* table, const std::filesystem::path& file,
                              const std::uint8_t* moves) {
    platform::InputFile in(file);
    if (!in.opened()) {
        generatePhase2Table(moves, table);
        return {.found = false, .failed = !writePhase2Table(file, table)};
    }
    // Bytes past the table's length are never read, so a longer file is accepted.
    return {.found = true,
            .failed = !in.readExactly(table, kTableSize) || !isValidPhase2Table(table)};
}

}  // namespace vtr::detail
