#include "core/phase2_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vintaro_core {
namespace {

// Working distance of a tuple not reached yet; above any real distance, and small enough that
// adding one cannot wrap a byte.
constexpr std::uint8_t kUnreached = 0x40;

// The generator keeps the table as 12^5 blocks of 16 bytes: five "outer" coordinates pick the
// block, the sixth ("inner") one picks one of the first 12 bytes; the other 4 are padding so
// that a block is one vector register.
constexpr int kBlockCount = 248'832;
constexpr int kBlockWidth = 16;
using Blocks = std::vector<std::uint8_t>;

// One row of moves in the block layout: `step` turns the five outer coordinates, the inner one
// stays. Moves of one row commute and two of them merge into one, so the distance using rows
// up to this one is, for each tuple, the smaller of its old distance and one more than the
// smallest old distance on its 12-tuple cycle under the row. The cycle's minimum is taken
// block-wise, 12 inner tuples at once.
void relaxRow(Blocks& blocks, const std::array<int, 5>& step) {
    static constexpr std::array<int, 5> kOuterPlace = {20'736, 1'728, 144, 12, 1};
    const int pivot = static_cast<int>(std::find_if(step.begin(), step.end(),
                                                    [](int s) { return s != 0; }) -
                                       step.begin());
    assert(pivot < 5);
    // Each cycle passes exactly once through pivot coordinate 0: those tuples represent them.
    std::array<int, 12> cycle{};
    for (int rep = 0; rep < kCostSize; ++rep) {
        std::array<int, 5> outer{};
        for (int j = 4, r = rep; j >= 0; --j) {
            if (j == pivot) continue;
            outer[j] = r % kModulus;
            r /= kModulus;
        }
        std::uint8_t low[kBlockWidth];
        std::fill(std::begin(low), std::end(low), kUnreached);
        for (int k = 0; k < kModulus; ++k) {
            int block = 0;
            for (int j = 0; j < 5; ++j) block += outer[j] * kOuterPlace[j];
            cycle[k] = block * kBlockWidth;
            const std::uint8_t* b = &blocks[cycle[k]];
            for (int x = 0; x < kBlockWidth; ++x) low[x] = std::min(low[x], b[x]);
            for (int j = 0; j < 5; ++j) outer[j] = (outer[j] + step[j]) % kModulus;
        }
        for (int x = 0; x < kBlockWidth; ++x) low[x] = static_cast<std::uint8_t>(low[x] + 1);
        for (int k = 0; k < kModulus; ++k) {
            std::uint8_t* b = &blocks[cycle[k]];
            for (int x = 0; x < kBlockWidth; ++x) b[x] = std::min(b[x], low[x]);
        }
    }
}

// Swaps the roles of c4 and c5: block (c0..c3, c4) byte c5 <-> block (c0..c3, c5) byte c4.
Blocks swapInner(const Blocks& from) {
    Blocks to(from.size(), kUnreached);
    for (int head = 0; head < kCostSize; ++head) {
        for (int x = 0; x < kModulus; ++x) {
            for (int y = 0; y < kModulus; ++y) {
                to[(head * kModulus + y) * kBlockWidth + x] =
                    from[(head * kModulus + x) * kBlockWidth + y];
            }
        }
    }
    return to;
}

}  // namespace

void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table) {
    // Rows that leave c4 alone are relaxed with c4 as the inner coordinate, the others (which
    // leave c5 alone) with c5 inner. Rows commute, so their order does not matter.
    Blocks blocks(static_cast<std::size_t>(kBlockCount) * kBlockWidth, kUnreached);
    blocks[0] = 0;
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        if (v[4] == 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[5]});
    }
    blocks = swapInner(blocks);
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        const std::uint8_t* v = moves + m * kCoordCount;
        assert(v[4] == 0 || v[5] == 0);
        if (v[4] != 0) relaxRow(blocks, {v[0], v[1], v[2], v[3], v[4]});
    }
    for (int block = 0; block < kBlockCount; ++block) {
        std::copy_n(&blocks[block * kBlockWidth], kModulus, table + block * kModulus);
    }
}

bool isValidPhase2Table(const std::uint8_t* table) {
    if (table[0] != 0) return false;
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t i = 0; i < kTableSize; ++i) ++counts[table[i]];
    for (int depth = 0; depth <= kMaxDepth; ++depth) {
        if (counts[depth] != kDepthCounts[depth]) return false;
    }
    return true;  // the counts add up to kTableSize, so no other value occurs
}

namespace {

// A file descriptor closed on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

bool readFully(int fd, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table) {
    std::string temp = file.string() + ".XXXXXX";
    Fd out(::mkstemp(temp.data()));
    if (out.fd < 0) return false;
    // mkstemp creates the file private to its owner; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool written = ::fchmod(out.fd, 0666 & ~mask) == 0 &&
                         writeFully(out.fd, table, kTableSize) && ::fsync(out.fd) == 0;
    // The rename is the commit: before it `file` is untouched, after it `file` is complete.
    if (out.close() && written && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

TableOutcome preparePhase2Table(const std::uint8_t* moves, std::uint8_t* table, std::ostream& out,
                                const std::filesystem::path& file) {
    Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        out << kTableGeneratingMessage;
        generatePhase2Table(moves, table);
        return writePhase2Table(file, table) ? TableOutcome::kGenerated : TableOutcome::kFileError;
    }
    out << kTableFoundMessage;
    // Bytes past the table's length are never read, so a longer file is accepted.
    if (!readFully(in.fd, table, kTableSize) || !isValidPhase2Table(table)) {
        return TableOutcome::kFileError;
    }
    return TableOutcome::kLoaded;
}

}  // namespace vintaro_core
