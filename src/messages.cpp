/*
 * Joins fixed phrases with the values passed in, and does not check that those values fit the
 * message: deciding that a size is short or a shard missing is up to the caller. The lengths
 * table's sizes go through bytes, quoted report entries through field, shard numbers through
 * shardText, and a table cause that is not one of the library's two goes through ofSystem. A
 * change to one of these helpers therefore shows in several messages at once. The texts end
 * without a period, and ofSystem brings the system's messages to the same form.
 */
#include "src/messages.h"

#include <cstdio>

namespace vtr::detail::message {

// Works in three steps: trim the end, lower the first letter, then fall back on the number if
// nothing is left. "Access is denied.\r\n" becomes "access is denied".
std::string ofSystem(const std::error_code& code) {
    std::string text = code.message();
    // The loop takes these four characters in any order and number, so ".\r\n" goes whole. A
    // message made only of them ends up empty, which the last line of the function handles.
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == ' ')) {
        text.pop_back();
    }
    // A second capital marks an abbreviation, which keeps its case: "RPC failed" stays, "No such
    // file" becomes "no such file". The size test comes first because a text of one letter has no
    // second one to look at.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
        (text.size() == 1 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text.empty() ? "error " + std::to_string(code.value()) : text;
}

// The library's own two codes must be tested before ofSystem, which would otherwise give their
// category's message instead of the wording here.
std::string tableReason(const std::error_code& cause) {
    if (cause == Errc::kShortFile) return "shorter than the table";
    if (cause == Errc::kNotTable) return "not the table";
    return ofSystem(cause);
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default, which lets a compiler warn when a new cause is added without its text.
const char* lengthsCause(LengthsTableError::Cause cause) {
    switch (cause) {
        case LengthsTableError::Cause::kUnreadable:
            return "cannot be read";
        case LengthsTableError::Cause::kShort:
            return "is short";
        case LengthsTableError::Cause::kDamaged:
            return "is damaged";
        case LengthsTableError::Cause::kUnwritable:
            return "cannot be written";
        case LengthsTableError::Cause::kNoDisk:
            return "not enough disk space";
        case LengthsTableError::Cause::kNoMemory:
            return "not enough memory";
        case LengthsTableError::Cause::kStopped:
            return "its build was stopped; nothing was written";
    }
    // Reached only by a value that is none of the causes above; the caller still gets a valid,
    // empty string and not a null pointer.
    return "";
}

std::string bytes(std::uint64_t count) {
    const std::string plain = std::to_string(count);
    std::string digits;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A comma goes before a digit when the count of digits from it to the end is a multiple of
        // three. For the ten digits of 2617716736 that is at i = 1, 4 and 7, with 9, 6 and 3
        // digits left. The test i > 0 keeps 999 from becoming ",999".
        if (i > 0 && (plain.size() - i) % 3 == 0) digits += ',';
        digits += plain[i];
    }
    // The largest 64-bit count gives "18446744073.7", 13 characters and the terminator, so 32 are
    // enough. GB here means 10^9 bytes, not 2^30, and a count under 50 million shows as 0.0.
    char gb[32];
    std::snprintf(gb, sizeof gb, "%.1f", static_cast<double>(count) / 1e9);
    return digits + " bytes (" + gb + " GB)";
}

std::string lengthsShort(std::uint64_t size, std::uint64_t whole) {
    return "it has " + bytes(size) + " of the " + bytes(whole) + " a lengths table has";
}

// Takes only the size found; the caller has to have compared it with the phase-2 table's size
// before choosing this text over lengthsShort or lengthsLong.
std::string lengthsIsPhase2Table(std::uint64_t size) {
    return "it has " + bytes(size) + ", the size of a phase-2 table, not of a lengths table";
}

std::string notRegularFile(const char* kind) {
    // `kind` must bring its own article and must not be null, since a std::string is joined with
    // it directly.
    return std::string("it is ") + kind + ", not a regular file";
}

std::string lengthsLong(std::uint64_t size, std::uint64_t whole) {
    return "it has " + bytes(size) + ", more than the " + bytes(whole) + " a lengths table has";
}

std::string lengthsHeader() {
    return "it does not begin as a lengths table of this version does";
}

std::string lengthsOldFormat(std::string_view format) {
    return "it is a lengths table of an older format (" + std::string(format) +
           "); delete it, and the next use builds this version's table in its place";
}

std::string lengthsHashes() {
    return "its slice hashes are not the lengths table's (their hash differs)";
}

// The slice number is printed as passed, without the step from 0-based to 1-based that moveText
// makes.
std::string lengthsSliceCut(std::uint32_t slice) {
    return "it was cut short while in use: it ends before the bytes of slice " +
           std::to_string(slice);
}

std::string lengthsSliceHash(std::uint32_t slice) {
    return "the bytes of slice " + std::to_string(slice) +
           " do not match their hash: the file was changed or damaged after it was made";
}

std::string lengthsNoHash() {
    return "this build has no XXH3 (xxhash.h), which every check of a lengths table needs";
}

std::string lengthsNotCreated() {
    return "the file cannot be created";
}

std::string lengthsNoDisk(std::uint64_t needed, std::uint64_t available) {
    return "writing it needs " + bytes(needed) + "; the disk has " + bytes(available) + " free";
}

std::string lengthsNoMemory(std::uint64_t needed, std::uint64_t available) {
    return "building it needs " + bytes(needed) + " of memory; " + bytes(available) +
           " are available";
}

// For a caller that has no figure for the available memory; the number of arguments alone picks
// between the two overloads.
std::string lengthsNoMemory(std::uint64_t needed) {
    return "building it needs " + bytes(needed) + " of memory";
}

std::string lengthsNoMemoryToHold(std::uint64_t needed) {
    return "holding it needs " + bytes(needed) + " of memory";
}

std::string lengthsNot64Bit(std::uint64_t needed) {
    return "holding it needs a 64-bit build (" + bytes(needed) + " of address space)";
}

std::string moveText(MoveTextFault fault, std::size_t at) {
    // The last arm takes kCharacter and whatever is added to the enum later, so a new fault needs
    // its own arm here.
    const char* what = fault == MoveTextFault::kName     ? "not a move name"
                       : fault == MoveTextFault::kAmount ? "amount out of 1..11"
                                                         : "unexpected character";
    return std::string(what) + " at character " + std::to_string(at + 1);
}

std::string notAnInteger(const std::string& quoted) {
    return quoted + " is not an integer";
}

std::string integerCount(std::size_t count) {
    return "14 integers expected, " + std::to_string(count) + " found";
}

namespace {

// A report field's name in quotes and what follows it: `"` `entry` `rest`.
std::string field(std::string_view entry, std::string_view rest) {
    // Only the opening quote is written here; `rest` must bring the closing one. That lets a
    // caller close it after a subfield (`.length"`) or right after the entry (`"`). The entry is
    // copied in without escaping.
    std::string text = "\"";
    text += entry;
    text += rest;
    return text;
}

}  // namespace

std::string reportSolves(std::uint64_t most) {
    return "\"solves\" is not a whole number from 0 to " + std::to_string(most);
}

std::string reportShard() {
    return "\"shard\" is not [I, N] with I < N";
}

std::string reportSeconds() {
    return "\"seconds\" is not a time";
}

std::string reportHistogram(std::uint64_t share) {
    return "\"histogram\" does not count this shard's " + std::to_string(share) + " solves";
}

std::string reportLength(std::string_view entry) {
    return field(entry, ".length\" is not a whole number from 0 to 14");
}

std::string reportScramble(std::string_view entry) {
    return field(entry, ".scramble\" is not 14 dials");
}

std::string reportNotInitial(std::string_view entry) {
    return field(entry, "\" has no index but is not the initial entry");
}

std::string reportIndex(std::string_view entry) {
    return field(entry, ".index\" is not a draw of this shard");
}

std::string reportDisagrees(std::string_view entry) {
    return field(entry, "\" does not agree with the histogram");
}

std::string reportsNone() {
    return "no report to merge";
}

std::string reportsDiffer(std::string_view what, const std::string& mine, const std::string& theirs,
                          const std::string& first) {
    // `theirs` is the value found in the report named `first`. With "seed", "1", "2" and "a.json"
    // the text begins "seed 1 differs from seed 2 in a.json".
    const std::string name(what);
    return name + ' ' + mine + " differs from " + name + ' ' + theirs + " in " + first +
           "; not a shard of the same run";
}

namespace {

std::string shardText(std::uint64_t index, std::uint64_t count) {
    // A shard's index stays below its count (see reportShard), so the last of four reads "3/4",
    // not "4/4".
    return std::to_string(index) + "/" + std::to_string(count);
}

}  // namespace

std::string reportsShardTwice(std::uint64_t index, std::uint64_t count, const std::string& other) {
    return "shard " + shardText(index, count) + " is given twice (also " + other + ")";
}

std::string reportsSeconds() {
    return "\"seconds\" add up past any run's time";
}

std::string reportsShardMissing(std::uint64_t index, std::uint64_t count) {
    return "shard " + shardText(index, count) + " of its run is missing";
}

// `length` is what the report claims and `solved` what the solver found. For 13, draw 7, 12 and
// stop 12 the text after the entry is: records 13 moves for draw 7, which the solver solves in 12
// (stop 12).
std::string reportsLength(std::string_view entry, int length, std::uint64_t draw, int solved,
                          int stop) {
    return field(entry, "\" records ") + std::to_string(length) + " moves for draw " +
           std::to_string(draw) + ", which the solver solves in " + std::to_string(solved) +
           " (stop " + std::to_string(stop) + ")";
}

std::string dialOutside(int dial) {
    return "dial " + std::to_string(dial) + " outside 0..11";
}

// Amount 0 is in range here, though moveText's range starts at 1: requireMoves accepts a move that
// turns nothing, and appendMove leaves it out. The bounds are written out, so they must follow the
// constants that requireMoves tests.
std::string moveOutside(int slot, int amount) {
    return "move (" + std::to_string(slot) + ", " + std::to_string(amount) +
           ") outside slots 0..29 and amounts 0..11";
}

std::string dialCount(std::size_t count) {
    return "a scramble has 14 dials, not " + std::to_string(count);
}

std::string invariantOutside(int invariant) {
    return "coset invariant " + std::to_string(invariant) + " outside 0..11";
}

// `last` is the greatest valid number, not the count; indexPastLast follows the same rule.
std::string cosetPastLast(std::uint32_t index, std::uint32_t last) {
    return "coset number " + std::to_string(index) + " past the last, " + std::to_string(last);
}

std::string indexPastLast(std::uint32_t index, std::uint32_t last) {
    return "phase-2 index " + std::to_string(index) + " past the last, " + std::to_string(last);
}

std::string distancesSize(std::size_t need, std::size_t given) {
    return "distances need " + std::to_string(need) + " bytes, not " + std::to_string(given);
}

std::string memberTooLong(std::uint32_t coset, std::size_t length) {
    return "coset " + std::to_string(coset) + " has a member of " + std::to_string(length) +
           " moves";
}

std::string classesOutside(std::uint64_t first, std::uint64_t end, std::uint64_t count) {
    return "classes " + std::to_string(first) + ".." + std::to_string(end) + " outside 0.." +
           std::to_string(count);
}

// `what` is followed directly by "'s", so it has to be a noun that reads well as an owner.
std::string pathNul(std::string_view what) {
    return std::string(what) + "'s path holds a NUL character";
}

std::string spansDiffer() {
    return "scrambles and lengths differ in size";
}

std::string mergeNames(std::size_t names, std::size_t reports) {
    return "mergeReports: " + std::to_string(names) + " names for " + std::to_string(reports) +
           " reports";
}

// `levels` is a list already put into words; only the refused value is set in quotes, so that an
// empty one still shows.
std::string isaUnknown(std::string_view variable, std::string_view value,
                       const std::string& levels) {
    return std::string(variable) + " is \"" + std::string(value) + "\", not one of " + levels;
}

std::string movedFromDraws() {
    return "ScrambleDraws::next on a moved-from object";
}

}  // namespace vtr::detail::message
