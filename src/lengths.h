// The lengths table: the fewest moves of each half of the puzzle, for optimal lengths at memory
// speed. Internal; the public face is SolverOptions::lengthsTable (vintaro/solver.h).
//
// The 30 move slots split into 15 that turn only d0..d8 (the "u" moves) and 15 that turn only
// the corners d0 d2 d6 d8 and d9..d13 (the "d" moves). Read with d9..d13 negated and moved onto
// d1 d3 d4 d5 d7 (d9->d1, d12->d3, d11->d4, d10->d5, d13->d7), the d moves turn exactly as the
// u moves do. So both halves are one problem over nine dials: F(v), the fewest of the 15 u
// moves (any amounts) that turn the nine dials v to zero. Moves commute, so a scramble's optimal
// length is the smallest, over the 12^4 ways t of sharing the corner values between the halves,
// of F(the u half with corners t) + F(the d half read as u dials, with corners t - its corners):
// a min-plus correlation of two slices of F.
//
// F has 12^9 entries of 4 bits (each 0..8): 2.58 GB. An entry's index reads the nine dials as a
// base-12 number with digits, most significant first, d4 d1 d3 d5 d7 (the slice: 248,832 of
// them) and d0 d2 d6 d8 (the corners: 20,736 per slice). A slice's corners form 144 blocks of
// 144 entries (d0 d2 pick the block, d6 d8 the entry); a second table holds each block's
// smallest entry, so that a solve reads only the few blocks whose minima can still beat the
// best sum found.
#pragma once

#include <vintaro/solver.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/constants.h"
#include "src/status.h"

namespace vtr::detail::lengths {

// Dials of one half.
inline constexpr int kHalfDials = 9;
// The dials d0..d8 in index order, most significant first.
inline constexpr std::array<int, kHalfDials> kIndexDials = {4, 1, 3, 5, 7, 0, 2, 6, 8};
// Where d9..d13 go when a d move is read as a u move: d9->d1, d10->d5, d11->d4, d12->d3,
// d13->d7.
inline constexpr std::array<int, 5> kRenamed = {1, 5, 4, 3, 7};

inline constexpr std::uint64_t kEntries = pow12(9);
inline constexpr std::uint64_t kSlices = pow12(5);
inline constexpr int kSliceEntries = pow12(4);
inline constexpr int kBlocks = 144;  // per slice
inline constexpr int kBlockEntries = 144;
inline constexpr std::uint64_t kRows = kEntries / 12;  // rows of 12 entries (d8 = 0..11), 6 bytes
inline constexpr std::size_t kPackedBytes = kEntries / 2;
inline constexpr std::size_t kSliceBytes = kSliceEntries / 2;   // 10,368
inline constexpr std::size_t kBlockBytes = kBlockEntries / 2;   // 72
inline constexpr std::size_t kMinimaBytes = kSlices * kBlocks;  // one byte per block

// The most moves any half needs.
inline constexpr int kMaxHalfMoves = 8;

// A half's nine dials d0..d8.
using Half = std::array<int, kHalfDials>;

// The 15 u moves as what one unit of each does to d0..d8 (0 or 1), in slot order.
const std::array<Half, 15>& halfMoves();

// The two halves of a scramble: the u half is d0..d8 as they are; the d half holds d9..d13 at
// their renamed places and the corners at 0 (its corners come from the split).
struct Halves {
    std::uint32_t uSlice = 0;
    std::uint32_t dSlice = 0;
    std::array<int, 4> corners{};  // d0 d2 d6 d8
};
Halves halvesOf(const int* scramble);

// Index of a half's nine dials in F.
std::uint64_t indexOf(const Half& v);

// Entry `index` of the packed table.
inline int entryAt(const std::uint8_t* packed, std::uint64_t index) {
    return packed[index >> 1] >> (4 * (index & 1)) & 0xF;
}

// Fills `packed` (kPackedBytes) with F, one move at a time on up to `threads` threads (0: all
// cores). `progress`, when set, is called on the calling thread with the share done, 0..1.
// `stop`, when set, is asked on the calling thread between pieces of a few tens of
// milliseconds; once it returns true the build ends early, `packed` holding no table, and the
// result is false. Otherwise true.
bool buildHalfTable(std::uint8_t* packed, unsigned threads,
                    const std::function<void(double)>& progress = {},
                    const std::function<bool()>& stop = {});

// Fills `minima` (kMinimaBytes) with each block's smallest entry.
void buildBlockMinima(const std::uint8_t* packed, std::uint8_t* minima, unsigned threads);

// The optimal length of `scramble` (dials 0..11) from F and its block minima.
int optimalLength(const std::uint8_t* packed, const std::uint8_t* minima, const int* scramble);

// The optimal lengths of many scrambles, several in flight at once so that their reads from
// memory overlap.
void optimalLengths(const std::uint8_t* packed, const std::uint8_t* minima,
                    std::span<const Scramble> scrambles, std::span<std::int8_t> lengths);

// The file: a header of one page (what the file is, the hash of the slice hashes, then zeros),
// the slice hashes, F, the block minima. Nothing else: its contents are the same whichever build
// made it. A slice's hash is the XXH3 (64 bits, seed 0) of its 10,368 bytes of F followed by its
// 144 block minima, as a little-endian 64-bit word; the header's hash is the XXH3 of all of
// them, and must be this constant (a test checks it against a table built afresh).
inline constexpr std::size_t kHeaderBytes = 4096;
inline constexpr std::string_view kMagic = "Vintaro lengths table, format 2\n";
inline constexpr std::size_t kHeaderHashAt = 64;
inline constexpr std::uint64_t kTableHash = 0x712A36F89228E9ED;
inline constexpr std::size_t kHashBytes = kSlices * 8;
inline constexpr std::uint64_t kHashesAt = kHeaderBytes;
inline constexpr std::uint64_t kPackedAt = kHashesAt + kHashBytes;
inline constexpr std::uint64_t kMinimaAt = kPackedAt + kPackedBytes;
inline constexpr std::uint64_t kFileBytes = kMinimaAt + kMinimaBytes;

// The earlier format: the same header page without a hash, F and the block minima, checked whole
// at every start. Recognised only to be refused by name.
inline constexpr std::string_view kOldMagic = "Vintaro lengths table, format 1\n";
inline constexpr std::uint64_t kOldFileBytes = kHeaderBytes + kPackedBytes + kMinimaBytes;

// The hash of a slice's bytes of F and its block minima; nothing in a build without xxhash.h.
std::optional<std::uint64_t> sliceHash(const std::uint8_t* packed, const std::uint8_t* minima,
                                       std::uint32_t slice);

// Builds the whole file's bytes into `image` (kFileBytes). `progress` and `stop` as for
// buildHalfTable: false when stopped. Needs XXH3 (see hasHashes).
bool buildFileImage(std::uint8_t* image, unsigned threads,
                    const std::function<void(double)>& progress = {},
                    const std::function<bool()>& stop = {});

// Whether this build has XXH3, which making and checking the file need.
bool hasHashes();

// What a build of the file tells and asks on the calling thread, each optional: the share done
// of the whole (counting, writing and checking), each stage as it begins, and whether to stop.
struct BuildCalls {
    std::function<void(double done)> progress;
    std::function<void(BuildStage stage, std::uint64_t fileBytes)> stage;
    std::function<bool()> stop;
};

// A lengths table file, opened and its structure checked, its contents read into private memory
// a slice at a time as solves first need them, each slice checked against its hash as it is read.
// What is read is never read again, so that a file changed, damaged or cut short while in use
// can only fail a later slice's check or read: it never gives a wrong length or a crash.
// Lookups are safe from any number of threads at once.
class LengthsTable {
  public:
    // Opens and checks `file` (its size, its header and its slice hashes: a few milliseconds);
    // when there is no file there, first builds the table (on `threads` threads, 0: all cores,
    // telling `calls`), writes the file whole (temporary file, sync, rename) and keeps the table
    // built in memory. LengthsTableError when neither works, or when `calls.stop` (asked while
    // building and writing) returned true: then nothing is written.
    LengthsTable(const std::filesystem::path& file, unsigned threads, const BuildCalls& calls);
    ~LengthsTable();
    LengthsTable(const LengthsTable&) = delete;
    LengthsTable& operator=(const LengthsTable&) = delete;

    bool built() const { return built_; }

    // The optimal length of `scramble`. LengthsTableError when a slice it needs could not be
    // read or failed its check.
    int optimalLength(const int* scramble) const;
    // The optimal lengths of many scrambles; when a slice could not be read or failed its check,
    // that slice (throwFailure says why), and the lengths are not all set.
    std::optional<std::uint32_t> optimalLengths(std::span<const Scramble> scrambles,
                                                std::span<std::int8_t> lengths) const;
    // Reads and checks every slice not read yet, on `threads` threads (0: all cores): the whole
    // file's check. LengthsTableError as above.
    void readAll(unsigned threads) const;
    // Throws the LengthsTableError of a slice that could not be read or failed its check.
    [[noreturn]] void throwFailure(std::uint32_t slice) const;

    // F and the block minima as held in memory: only the slices read so far (all of them after
    // readAll) hold the table.
    const std::uint8_t* packed() const { return held_; }
    const std::uint8_t* minima() const { return held_ + kPackedBytes; }

  private:
    struct Slices;
    bool read(std::uint32_t slice) const;
    bool ready(std::uint32_t slice) const;

    std::filesystem::path file_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::uint8_t* held_ = nullptr;
    std::unique_ptr<Slices> slices_;
    bool built_ = false;
};

}  // namespace vtr::detail::lengths
