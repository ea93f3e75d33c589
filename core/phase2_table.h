// The phase-2 pruning table: generating it, checking it, and keeping it in the file
// "phase2.table". It owns no memory (the caller passes the 2,985,984-byte buffer) and prints
// only the table message; turning a failure into a message and an exit status is the caller's.
// Single-threaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "core/puzzle.h"

namespace vintaro_core {

// The table file's fixed name, in the current directory.
inline constexpr const char* kTableFileName = "phase2.table";

// The messages of a start; the error goes to standard error, the others to standard output.
inline constexpr const char* kTableFoundMessage = "Phase 2 pruning tables found on file.\n";
inline constexpr const char* kTableGeneratingMessage = "Generating phase 2 pruning tables.\n";
inline constexpr const char* kTableFileErrorMessage = "Something wrong with file phase2.table!\n";

// The table's 2,985,984 bytes, owned. Placed on 2 MiB boundaries and offered to the kernel for
// huge pages: a start then faults in two pages instead of some 730, which on small virtual
// machines is most of the start-up time.
class TableBuffer {
  public:
    TableBuffer();
    ~TableBuffer();
    TableBuffer(const TableBuffer&) = delete;
    TableBuffer& operator=(const TableBuffer&) = delete;
    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }

  private:
    std::uint8_t* bytes_;
};

enum class TableOutcome {
    kLoaded,     // the file opened, was complete and held a valid table
    kGenerated,  // no file could be opened; the table was generated and the file written
    kFileError,  // the file was short, damaged or unreadable, or could not be written
};

// Fills `table` with the fewest phase-2 moves from each tuple to all zeros. `moves` is the
// 14 x 6 move table; each row must turn c4 or c5, but not both, by one unit.
void generatePhase2Table(const std::uint8_t* moves, std::uint8_t* table);

// The 64-bit hash of the generated table's 2,985,984 bytes under each hash a build may use
// (tests check both against generation).
inline constexpr std::uint64_t kPhase2TableXxh3 = 0xEB8DA909D594C15E;
inline constexpr std::uint64_t kPhase2TablePlainHash = 0xEBA6283DC7B886A3;
#if defined(VINTARO_HAVE_XXHASH)
inline constexpr std::uint64_t kPhase2TableHash = kPhase2TableXxh3;
#else
inline constexpr std::uint64_t kPhase2TableHash = kPhase2TablePlainHash;
#endif

// The hash of `table`'s 2,985,984 bytes this build compares: XXH3 where xxhash.h was found,
// the plain hash otherwise.
std::uint64_t phase2TableHash(const std::uint8_t* table);

// True when `table` is exactly the phase-2 table: its hash is the generated table's.
bool isValidPhase2Table(const std::uint8_t* table);

// Writes the table to `file` so that `file` is either left as it was or replaced whole: the
// bytes go to a fresh temporary file in the same directory, which is renamed into place only
// after every write, the sync and the close succeeded. False on any failure. The temporary
// file has no name until it is complete, where the platform and file system allow (Linux).
bool writePhase2Table(const std::filesystem::path& file, const std::uint8_t* table);

// The same through a temporary file named from the start ("phase2.table.XXXXXX"), for file
// systems without nameless files.
bool writePhase2TableViaNamedFile(const std::filesystem::path& file, const std::uint8_t* table);

// Loads the table from `file`, or generates it and writes the file when `file` cannot be
// opened. Writes the found or the generating message to `out` before doing the work.
TableOutcome preparePhase2Table(const std::uint8_t* moves, std::uint8_t* table, std::ostream& out,
                                const std::filesystem::path& file = kTableFileName);

// Writes the file error naming `file` to `err` ("Something wrong with file phase2.table!" for the
// default), after flushing `out` so that what a program printed before still comes first, and
// returns the exit status a program ends with after it.
int reportTableFileError(std::ostream& out, std::ostream& err,
                         const std::filesystem::path& file = kTableFileName);

}  // namespace vintaro_core
