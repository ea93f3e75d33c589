// Every text the library's errors and refusals say, in one place: the reasons of the public
// errors (vintaro/error.h), the details of statuses (src/status.h) and the messages of arguments
// refused with std::invalid_argument. The programs print several of them byte for byte, so a
// change here is a change of the programs' output. Pure functions; safe from any thread.
#pragma once

#include <vintaro/solver.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace vtr::detail::message {

// A system error's message as the library says it: lower case, without a closing period or line
// end (which Windows' messages carry); "error N" when the system has no words for it.
std::string ofSystem(const std::error_code& code);

// The phase-2 table file: "shorter than the table", "not the table" or the system's message.
std::string tableReason(const std::error_code& cause);

// The lengths table file.
const char* lengthsCause(LengthsTableError::Cause cause);
// "2,617,716,736 bytes (2.6 GB)".
std::string bytes(std::uint64_t count);
std::string lengthsShort(std::uint64_t size, std::uint64_t whole);
// A file as long as the phase-2 table, given as the lengths table.
std::string lengthsIsPhase2Table(std::uint64_t size);
// Something there that is not a regular file (`kind`: "a FIFO", "a socket", "a device").
std::string notRegularFile(const char* kind);
std::string lengthsLong(std::uint64_t size, std::uint64_t whole);
std::string lengthsHeader();
// A file that begins as a lengths table of an older format, given as this version's.
std::string lengthsOldFormat(std::string_view format);
std::string lengthsHashes();
// A slice read after the file was opened: the file ended before it, or its bytes do not match
// their hash.
std::string lengthsSliceCut(std::uint32_t slice);
std::string lengthsSliceHash(std::uint32_t slice);
// A build without XXH3, which every check of the file needs.
std::string lengthsNoHash();
std::string lengthsNotCreated();
std::string lengthsNoDisk(std::uint64_t needed, std::uint64_t available);
std::string lengthsNoMemory(std::uint64_t needed, std::uint64_t available);
std::string lengthsNoMemory(std::uint64_t needed);
std::string lengthsNoMemoryToHold(std::uint64_t needed);
std::string lengthsNot64Bit(std::uint64_t needed);

// Move text: what is wrong and at which character (counted from 0 here, from 1 in the text).
enum class MoveTextFault { kName, kAmount, kCharacter };
std::string moveText(MoveTextFault fault, std::size_t at);

// Batch lines, read strictly: a token that is not an integer (given as `quoted`), or a line of
// another count of them.
std::string notAnInteger(const std::string& quoted);
std::string integerCount(std::size_t count);

// Statistics reports.
std::string reportSolves(std::uint64_t most);
std::string reportShard();
std::string reportSeconds();
std::string reportHistogram(std::uint64_t share);
std::string reportLength(std::string_view entry);
std::string reportScramble(std::string_view entry);
std::string reportNotInitial(std::string_view entry);
std::string reportIndex(std::string_view entry);
std::string reportDisagrees(std::string_view entry);
std::string reportsNone();
std::string reportsDiffer(std::string_view what, const std::string& mine, const std::string& theirs,
                          const std::string& first);
std::string reportsShardTwice(std::uint64_t index, std::uint64_t count, const std::string& other);
std::string reportsSeconds();
std::string reportsShardMissing(std::uint64_t index, std::uint64_t count);
std::string reportsLength(std::string_view entry, int length, std::uint64_t draw, int solved,
                          int stop);

// Arguments refused (std::invalid_argument, std::domain_error, std::logic_error).
std::string dialOutside(int dial);
std::string moveOutside(int slot, int amount);
std::string dialCount(std::size_t count);
std::string invariantOutside(int invariant);
std::string cosetPastLast(std::uint32_t index, std::uint32_t last);
std::string indexPastLast(std::uint32_t index, std::uint32_t last);
std::string distancesSize(std::size_t need, std::size_t given);
std::string memberTooLong(std::uint32_t coset, std::size_t length);
std::string classesOutside(std::uint64_t first, std::uint64_t end, std::uint64_t count);
std::string pathNul(std::string_view what);
std::string spansDiffer();
std::string mergeNames(std::size_t names, std::size_t reports);
std::string isaUnknown(std::string_view variable, std::string_view value,
                       const std::string& levels);
std::string movedFromDraws();

}  // namespace vtr::detail::message
