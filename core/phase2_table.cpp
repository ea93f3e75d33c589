#include "core/phase2_table.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/byte_lanes.h"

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
struct alignas(kBlockWidth) Block {
    std::array<std::uint8_t, kBlockWidth> lane;
};
using Blocks = std::vector<Block>;

inline __m128i* vectorAt(Blocks& blocks, int block) {
    return reinterpret_cast<__m128i*>(&blocks[block]);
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
                along[j][o][k] = (o + k * step[j]) % kModulus * kOuterPlace[j];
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
                    __m128i low = _mm_load_si128(block(0));
                    for (int k = 1; k < kModulus; ++k)
                        low = _mm_min_epu8(low, _mm_load_si128(block(k)));
                    low = _mm_add_epi8(low, _mm_set1_epi8(1));
                    for (int k = 0; k < kModulus; ++k) {
                        _mm_store_si128(block(k), _mm_min_epu8(_mm_load_si128(block(k)), low));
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
        __m128i rows[16];
        __m128i* first = vectorAt(blocks, head * kModulus);
        for (int i = 0; i < 16; ++i)
            rows[i] = i < kModulus ? _mm_load_si128(first + i) : _mm_setzero_si128();
        for (int round = 0; round < 4; ++round) {
            __m128i next[16];
            for (int i = 0; i < 8; ++i) {
                next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
                next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
            }
            std::copy_n(next, 16, rows);
        }
        for (int i = 0; i < kModulus; ++i) _mm_store_si128(first + i, rows[i]);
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
        std::copy_n(blocks[block].lane.begin(), kModulus, table + block * kModulus);
    }
}

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBufferSize = (kTableSize + kHugePage - 1) / kHugePage * kHugePage;
}  // namespace

TableBuffer::TableBuffer()
    : bytes_(
          static_cast<std::uint8_t*>(::operator new (kBufferSize, std::align_val_t{kHugePage}))) {
    // Only advice: where huge pages are not to be had, the buffer works as it is.
    ::madvise(bytes_, kBufferSize, MADV_HUGEPAGE);
}

TableBuffer::~TableBuffer() {
    ::operator delete (bytes_, std::align_val_t{kHugePage});
}

bool isValidPhase2Table(const std::uint8_t* table) {
    if (table[0] != 0) return false;
    // Counted with vector compares, since this check runs at every start.
    LaneCounters<kMaxDepth + 1> counters;
    static_assert(kTableSize % 16 == 0);
    for (std::size_t i = 0; i < kTableSize; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + i));
        for (int depth = 0; depth <= kMaxDepth; ++depth) {
            counters.add(depth, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(depth))));
        }
        counters.step();
    }
    for (int depth = 0; depth <= kMaxDepth; ++depth) {
        if (counters.total(depth) != kDepthCounts[depth]) return false;
    }
    // The counts add up to kTableSize, so no other value occurs. With the counts of depths 0 to
    // 2 exact, every tuple within two moves holding at most its move count means that those
    // three depths hold exactly the right tuples, which the search relies on.
    bool near = true;
    forEachTupleWithinTwoMoves(
        [&](const Coords& q, int moves) { near = near && table[phase2Index(q)] <= moves; });
    return near;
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

// Closes the complete temporary file `temp` and renames it over `file`, or removes it. The
// rename is the commit: before it `file` is untouched, after it `file` is complete.
bool commitByRename(Fd& out, const std::string& temp, const std::filesystem::path& file) {
    if (out.close() && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

// Gives the complete, nameless file `fd` a fresh name beside `file`, returned in `temp`.
bool linkNameless(int fd, const std::filesystem::path& file, std::string& temp) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file.string() + ".";
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        // Linking a descriptor needs a privilege that /proc's link to it does not.
        if (::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool writePhase2TableViaNamedFile(const std::filesystem::path& file, const std::uint8_t* table) {
    std::string temp = file.string() + ".XXXXXX";
    Fd out(::mkstemp(temp.data()));
    if (out.fd < 0) return false;
    // mkstemp creates the file private to its owner; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out.fd, 0666 & ~mask) != 0 || !writeFully(out.fd, table, kTableSize) ||
        ::fsync(out.fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return commitByRename(out, temp, file);
}

bool writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table) {
    // The bytes go to a file without a name, so that a process killed while writing leaves
    // nothing behind; it is named only once complete, just before the rename.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    Fd out(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        // No directory there, or a file system without nameless files.
        return errno != ENOENT && writePhase2TableViaNamedFile(file, table);
    }
    std::string temp;
    if (!writeFully(out.fd, table, kTableSize) || ::fsync(out.fd) != 0 ||
        !linkNameless(out.fd, file, temp)) {
        return false;
    }
    return commitByRename(out, temp, file);
}

TableOutcome preparePhase2Table(const std::uint8_t* moves, std::uint8_t* table, std::ostream& out,
                                const std::filesystem::path& file) {
    // Non-blocking, so that a FIFO put in the file's place reads as empty (the file error)
    // rather than waiting for a writer; on a regular file the flag changes nothing.
    Fd in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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

int reportTableFileError(std::ostream& out, std::ostream& err) {
    out.flush();
    err << kTableFileErrorMessage;
    return 1;
}

}  // namespace vintaro_core
