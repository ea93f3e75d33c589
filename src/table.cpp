#include "src/table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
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
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Memory on 2 MiB boundaries, offered to the kernel for huge pages: a fresh buffer then faults
// in a page per 2 MiB instead of one per 4 KiB, which on small virtual machines is much of a
// start's time.
class HugePageBuffer {
  public:
    explicit HugePageBuffer(std::size_t size)
        : size_((size + kHugePage - 1) / kHugePage * kHugePage),
          bytes_(static_cast<std::uint8_t*>(::operator new (size_, std::align_val_t{kHugePage}))) {
        // Only advice: where huge pages are not to be had, the buffer works as it is.
        platform::adviseHugePages(bytes_, size_);
    }
    ~HugePageBuffer() { ::operator delete (bytes_, std::align_val_t{kHugePage}); }
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;
    std::uint8_t* data() { return bytes_; }

  private:
    std::size_t size_;
    std::uint8_t* bytes_;
};

}  // namespace

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table) {
    generatePhase2Table(moves, table, chosenLevel());
}

namespace {

// The rows of one phase as groups whose slices stay in cache (see RowGroup): a row that turns the
// first two outer coordinates alike keeps their difference, one that leaves either alone keeps
// it; a row that does none of these makes a group of its own. `steps` are the rows' outer steps.
std::vector<RowGroup> groupRows(const std::vector<std::array<int, 5>>& steps) {
    using Kept = RowGroup::Kept;
    std::vector<RowGroup> groups;
    for (const Kept kept : {Kept::kDifference, Kept::kSecond, Kept::kFirst, Kept::kNothing}) {
        groups.push_back({kept, 0, {}});
    }
    for (const auto& step : steps) {
        RowGroup& group = step[0] == step[1] ? groups[0]
                          : step[1] == 0     ? groups[1]
                          : step[0] == 0     ? groups[2]
                                             : groups[3];
        group.steps[group.count++] = step;
    }
    return groups;
}

}  // namespace

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table, VectorLevel level) {
    const Kernels& kernels = kernelsFor(level);
    // Rows that leave c4 alone are relaxed with c4 as the inner coordinate, the others (which
    // leave c5 alone) with c5 inner. Rows commute, so their order does not matter.
    HugePageBuffer buffer(std::size_t{kBlockCount} * kBlockWidth);
    std::uint8_t* blocks = buffer.data();
    std::fill_n(blocks, std::size_t{kBlockCount} * kBlockWidth, kUnreached);
    blocks[0] = 0;
    std::vector<std::array<int, 5>> c4Inner, c5Inner;
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert((v[4] == 0) != (v[5] == 0));
        assert(v[4] + v[5] == 1 || v[4] + v[5] == 11);
        if (v[4] == 0) {
            c4Inner.push_back({v[0], v[1], v[2], v[3], v[5]});
        } else {
            c5Inner.push_back({v[0], v[1], v[2], v[3], v[4]});
        }
    }
    for (const RowGroup& group : groupRows(c4Inner)) kernels.relaxRows(blocks, group);
    kernels.swapInner(blocks);
    for (const RowGroup& group : groupRows(c5Inner)) kernels.relaxRows(blocks, group);
    for (int block = 0; block < kBlockCount; ++block) {
        std::memcpy(table + block * kPositions, blocks + block * kBlockWidth, kPositions);
    }
}

namespace {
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
