// The phase-2 pruning table: generating it, checking it, and keeping it in a file. The table
// type owns its buffer; loading, generating and writing report what happened as a status, and
// never print: the programs turn outcomes into their messages and statuses. A table is read-only
// once prepared and may then be shared between threads; preparing it is one thread's work.
#pragma once

#include <vintaro/solver.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "src/constants.h"
#include "src/isa.h"
#include "src/status.h"

namespace vtr::detail {

// The table file's name in the current directory, where the programs keep it by default.
inline constexpr const char* kTableFileName = "phase2.table";

// Memory on 2 MiB boundaries, offered to the kernel for huge pages: a fresh buffer then faults
// in a page per 2 MiB instead of one per 4 KiB, which on small virtual machines is much of a
// start's time. Only advice: where huge pages are not to be had, the buffer works as it is.
class HugePageBuffer {
  public:
    explicit HugePageBuffer(std::size_t size);
    ~HugePageBuffer();
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;
    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }

  private:
    std::uint8_t* bytes_;
};

// The table's 2,985,984 bytes, owned, in a huge-page buffer: a start then faults in two pages
// instead of some 730.
class Phase2Table {
  public:
    Phase2Table() : buffer_(kTableSize) {}
    std::uint8_t* data() { return buffer_.data(); }
    const std::uint8_t* data() const { return buffer_.data(); }

  private:
    HugePageBuffer buffer_;
};

// Fills `table` with the fewest phase-2 moves from each tuple to all zeros. `moves` is the
// 14 x 6 move table; each row must turn c4 or c5, but not both, by one unit.
// Its vector loops run at the process's level (src/isa.h), or at a given built one.
void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table);
void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table, Isa level);
inline void generatePhase2Table(std::uint8_t* table) {
    generatePhase2Table(kPhase2Moves.data(), table);
}

// XXH3 (64 bits, seed 0) of the generated table's 2,985,984 bytes; a test checks it against
// generation.
inline constexpr std::uint64_t kPhase2TableHash = 0xEB8DA909D594C15E;

// True when `table` is exactly the phase-2 table: its hash is the generated table's, or, in a
// build without xxhash.h, its bytes are those of a table generated afresh.
bool isValidPhase2Table(const std::uint8_t* table);

// Writes the table to `file` so that `file` is either left as it was or replaced whole: the
// bytes go to a fresh temporary file in the same directory, which is renamed into place only
// after every write, the sync and the close succeeded. Its status is the first failure's (the
// system's error). The temporary file has no name until it is complete, where the platform and
// file system allow (Linux).
Status writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table);

// The same through a temporary file named from the start ("phase2.table.XXXXXX"), for file
// systems without nameless files.
Status writePhase2TableViaNamedFile(const std::filesystem::path& file, const std::uint8_t* table);

// Loads the table from `file`, or generates it by the move rows `moves` and writes the file when
// nothing is there (no such entry, or a link that leads nowhere). Something that is there but
// cannot be opened (no permission, a socket) is a failure and is left as it is: it is never
// replaced. `step` says what was done, or was being done when it failed: kRead, the file opened
// and the table was read from it (so it was found); kWrite, nothing was there and the table was
// generated and written; kOpen, something was there that could not be opened. The status is
// the failure's: the system's error, vtr::Errc::kShortFile (the file ends before the table does)
// or vtr::Errc::kNotTable (its first kTableSize bytes are not the table); the table must then
// not be used.
Status prepareTable(std::uint8_t* table, const std::filesystem::path& file,
                    TableFileError::Step& step, const std::uint8_t* moves = kPhase2Moves.data());

}  // namespace vtr::detail
