/*
 * Makes the phase-2 table by relaxation in a wider working buffer, packs it into the caller's
 * array, and recognizes it again by hash or by generating it afresh. prepareTable joins these
 * steps: it reads and checks an existing file, or generates and writes the table when nothing is
 * there. The caller owns the kTableSize bytes.
 */
#include "src/table.h"

#include <algorithm>
#include <cstring>

#include "src/platform/file.h"
#include "src/relaxation.h"
#include "src/table_hash.h"

namespace vtr::detail {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up: 1 byte becomes 2 MiB, while 2 MiB and 0 stay as they are.
constexpr std::size_t hugePageMultiple(std::size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

HugePageBuffer::HugePageBuffer(std::size_t size)
    : bytes_(static_cast<std::uint8_t*>(
          ::operator new (hugePageMultiple(size), std::align_val_t{kHugePage}))) {
    platform::adviseHugePages(bytes_, hugePageMultiple(size));
}

// Memory from the aligned operator new must be released with the same alignment.
HugePageBuffer::~HugePageBuffer() {
    ::operator delete (bytes_, std::align_val_t{kHugePage});
}

// The generation is a relaxation from the all-zero tuple alone.
void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table) {
    generatePhase2Table(moves, table, chosenIsa());
}

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table, Isa level) {
    HugePageBuffer buffer(std::size_t{kBlockCount} * kBlockWidth);
    std::uint8_t* blocks = buffer.data();
    // Everything but tuple 0 starts as unreached, and the relaxation spreads out from there.
    std::fill_n(blocks, std::size_t{kBlockCount} * kBlockWidth, kUnreachedByte);
    blocks[0] = 0;
    relaxAllRows(blocks, moves, level);
    // Blocks lie kBlockWidth apart in the buffer but kPositions apart in the table, so what
    // follows the positions in a block is dropped.
    for (int block = 0; block < kBlockCount; ++block) {
        std::memcpy(table + block * kPositions, blocks + block * kBlockWidth, kPositions);
    }
}

bool isValidPhase2Table(const std::uint8_t* table) {
    if (const auto hash = xxh3Hash(table, kTableSize)) return *hash == kPhase2TableHash;
    Phase2Table generated;
    generatePhase2Table(generated.data());
    return std::equal(table, table + kTableSize, generated.data());
}

Status writePhase2TableViaNamedFile(const std::filesystem::path& file, const std::uint8_t* table) {
    return platform::replaceFileWholeViaNamedFile(file, table, kTableSize);
}

Status writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table) {
    return platform::replaceFileWhole(file, table, kTableSize);
}

Status prepareTable(std::uint8_t* table, const std::filesystem::path& file,
                    TableFileError::Step& step, const std::uint8_t* moves) {
    using Step = TableFileError::Step;
    platform::InputFile in(file);
    if (!in.opened()) {
        if (!in.missing()) {
            step = Step::kOpen;
            return in.openError();
        }
        // Set before the work, so that a failed write is reported under the right step. The table
        // in memory is complete even then.
        step = Step::kWrite;
        generatePhase2Table(moves, table);
        return writePhase2Table(file, table);
    }
    step = Step::kRead;
    // Bytes past the table's length are never read, so a longer file is accepted.
    const platform::ReadOutcome read = in.readExactly(table, kTableSize);
    // A system error takes precedence over a merely short file.
    if (read.error) return read.error;
    if (!read.complete) return Status(Errc::kShortFile);
    return isValidPhase2Table(table) ? Status() : Status(Errc::kNotTable);
}

}  // namespace vtr::detail
