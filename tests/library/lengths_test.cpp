// The lengths table: the split of the puzzle into two halves checked from the move table alone;
// then the table itself (the file a ctest fixture builds once per run, named by
// VINTARO_LENGTHS_TABLE) against the search, the exhaustive walk, the distance function's own
// law and counts that do not come from the table; the file's hash against a table built afresh;
// every way the file can be wrong; and a build stopped half-way.
#include "src/lengths.h"

#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "src/search.h"
#include "src/table.h"
#include "src/table_hash.h"
#include "tests/support/oracle.h"
#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail::lengths;
using vtr::test::generatedTable;
using vtr::test::TempDir;

// ---------------------------------------------------------------------------------------------
// The split, from the public move table only.

// A move's effect on d0..d8, as a u move; for a d move, d9..d13 negated and renamed onto d1 d3
// d4 d5 d7 (d9->d1, d12->d3, d11->d4, d10->d5, d13->d7), corners as they are.
Half asUMove(const MoveSlot& slot, bool dMove) {
    const auto& e = slot.effect;
    if (!dMove) return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]};
    return {e[0], -e[9], e[2], -e[12], -e[11], -e[10], e[6], -e[13], e[8]};
}

TEST(LengthsModel, TheDMovesRenamedTurnExactlyAsTheUMoves) {
    std::multiset<Half> uMoves;
    std::multiset<Half> dMoves;
    for (const MoveSlot& slot : moveSlots()) {
        const auto& e = slot.effect;
        const bool touchesD = std::any_of(e.begin() + 9, e.end(), [](int x) { return x != 0; });
        const bool touchesUEdges = e[1] != 0 || e[3] != 0 || e[4] != 0 || e[5] != 0 || e[7] != 0;
        // Every slot is one or the other: u moves keep to d0..d8, d moves to the corners and
        // d9..d13.
        ASSERT_NE(touchesD, touchesUEdges) << slot.name;
        (touchesD ? dMoves : uMoves).insert(asUMove(slot, touchesD));
    }
    EXPECT_EQ(15u, uMoves.size());
    EXPECT_EQ(uMoves, dMoves);
    // The table is built over the u moves, in slot order.
    std::vector<Half> uInOrder;
    for (const MoveSlot& slot : moveSlots()) {
        if (std::all_of(slot.effect.begin() + 9, slot.effect.end(), [](int x) { return x == 0; })) {
            uInOrder.push_back(asUMove(slot, false));
        }
    }
    EXPECT_EQ(uInOrder, std::vector<Half>(halfMoves().begin(), halfMoves().end()));
}

// Moves a solution uses split into u moves with amounts a and d moves with amounts b; the
// scramble they solve is s = -(U a + D b). The u half with corners t = -(U a) on the corners is
// then -(U a), which the u moves -a solve, and the d half with corners t - s is the renamed
// D b, which the renamed d moves solve: the two halves' lengths add up to at most the moves'.
TEST(LengthsModel, HalvesOfAScrambleAreWhatEachHalfsMovesSolve) {
    std::mt19937 engine(3);
    std::vector<int> uSlots;
    std::vector<int> dSlots;
    for (int s = 0; s < kSlotCount; ++s) {
        const auto& e = moveSlots()[s].effect;
        (std::all_of(e.begin() + 9, e.end(), [](int x) { return x == 0; }) ? uSlots : dSlots)
            .push_back(s);
    }
    for (int n = 0; n < 200; ++n) {
        std::vector<Move> uPart;
        std::vector<Move> dPart;
        for (int s : uSlots) uPart.push_back({s, static_cast<int>(engine() % 12)});
        for (int s : dSlots) dPart.push_back({s, static_cast<int>(engine() % 12)});
        const Scramble afterU = applyMoves({}, uPart);
        const Scramble afterD = applyMoves({}, dPart);
        Scramble scramble{};
        for (int i = 0; i < kDialCount; ++i) scramble[i] = (24 - afterU[i] - afterD[i]) % 12;

        const Halves halves = halvesOf(scramble.data());
        Half uHalf{};
        Half dHalf{};
        for (int i = 0; i < kHalfDials; ++i) uHalf[i] = (12 - afterU[i]) % 12;
        for (const int corner : {0, 2, 6, 8}) dHalf[corner] = afterD[corner];
        for (int k = 0; k < 5; ++k) dHalf[kRenamed[k]] = (12 - afterD[9 + k]) % 12;
        // The corner split t: the u half's corners; the d half's are t - s.
        const std::array<int, 4> t = {uHalf[0], uHalf[2], uHalf[6], uHalf[8]};
        const int corners = ((t[0] * 12 + t[1]) * 12 + t[2]) * 12 + t[3];
        std::array<int, 4> rest{};
        for (int k = 0; k < 4; ++k) rest[k] = (t[k] + 12 - halves.corners[k]) % 12;
        const int dCorners = ((rest[0] * 12 + rest[1]) * 12 + rest[2]) * 12 + rest[3];
        EXPECT_EQ(indexOf(uHalf), std::uint64_t{halves.uSlice} * kSliceEntries + corners);
        EXPECT_EQ(indexOf(dHalf), std::uint64_t{halves.dSlice} * kSliceEntries + dCorners);
    }
}

// ---------------------------------------------------------------------------------------------
// The table the fixture built.

const std::filesystem::path& tableFile();

// The fixture: the file there and checked, built and written first when it is missing, as the
// first use of --lengths-table does it.
TEST(LengthsFixture, TheFileIsThereAndChecked) {
    const auto start = std::chrono::steady_clock::now();
    const LengthsTable t(tableFile(), 0, {});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << tableFile().string() << (t.built() ? " built, written and checked" : " checked")
              << " in " << took.count() << " s\n";
}

const std::filesystem::path& tableFile() {
    static const std::filesystem::path file = [] {
        const char* path = std::getenv("VINTARO_LENGTHS_TABLE");
        if (path == nullptr) {
            ADD_FAILURE() << "VINTARO_LENGTHS_TABLE is not set: run these tests through ctest";
            return std::filesystem::path();
        }
        return std::filesystem::path(path);
    }();
    return file;
}

// The fixture's table, every slice read and checked.
const LengthsTable& table() {
    static const LengthsTable t(tableFile(), 0, {});
    [[maybe_unused]] static const bool held = (t.readAll(0), true);
    return t;
}

const Solver& plainSolver() {
    static const Solver s;
    return s;
}

const Solver& tableSolver() {
    static const Solver s(SolverOptions{.lengthsTable = tableFile()});
    return s;
}

int entry(std::uint64_t index) {
    return entryAt(table().packed(), index);
}

// Scrambles whose lengths are known by hand (0, 1, 2, 7), then the statistics program's draws.
std::vector<Scramble> scrambles(int count, std::uint32_t seed) {
    std::vector<Scramble> list = {{},
                                  {11, 11, 0, 11, 11},
                                  {0, 1, 1, 11, 0, 0, 11},
                                  {9, 9, 8, 7, 2, 4, 9, 10, 8, 8, 4, 9, 6, 9},
                                  {3}};
    ScrambleDraws draws(seed);
    while (static_cast<int>(list.size()) < count) list.push_back(draws.next());
    return list;
}

TEST(Lengths, OptimalLengthsAreTheSearchsOnThousandsOfScrambles) {
    const std::vector<Scramble> all = scrambles(20'000, 1);
    std::vector<std::int8_t> searched(all.size());
    plainSolver().optimalLengths(all, searched, 2);
    // A table opened afresh reads each slice as a length first needs it.
    const LengthsTable fresh(tableFile(), 0, {});
    std::vector<std::int8_t> batch(all.size());
    ASSERT_FALSE(fresh.optimalLengths(all, batch));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int one = fresh.optimalLength(all[i].data());
        ASSERT_EQ(searched[i], one) << ::testing::PrintToString(all[i]);
        ASSERT_EQ(searched[i], batch[i]) << ::testing::PrintToString(all[i]);
    }
    // Through the Solver: on any thread count, for every stop of 0 or less.
    for (const unsigned threads : {1u, 2u, 0u}) {
        for (const int stop : {0, -1, -1000}) {
            std::vector<std::int8_t> lengths(all.size());
            tableSolver().lengthsWithin(all, stop, lengths, threads);
            EXPECT_EQ(searched, lengths) << threads << " threads, stop " << stop;
        }
    }
    EXPECT_EQ(searched[1], tableSolver().optimalLength(all[1]));
    EXPECT_EQ(searched[9], tableSolver().lengthWithin(all[9], 0));
}

TEST(Lengths, OptimalLengthsAreTheExhaustiveWalks) {
    for (const Scramble& s : scrambles(12, 7)) {
        const int walked = vtr::oracle::exhaustiveWalk(s.data(), generatedTable()).full.bestLength;
        EXPECT_EQ(walked, tableSolver().optimalLength(s)) << ::testing::PrintToString(s);
    }
}

TEST(Lengths, SolutionsAreTheSearchsAndStopsAboveZeroSearch) {
    const std::vector<Scramble> all = scrambles(2'000, 2);
    for (const Scramble& s : all) {
        const Solution expected = plainSolver().solve(s);
        const Solution actual = tableSolver().solve(s);
        ASSERT_EQ(expected.text, actual.text) << ::testing::PrintToString(s);
        ASSERT_EQ(expected.moves, actual.moves);
        ASSERT_EQ(expected.length, actual.length);
        ASSERT_EQ(expected.phase1, actual.phase1);
    }
    for (const int stop : {1, 8, 10, 14}) {
        std::vector<std::int8_t> expected(all.size());
        std::vector<std::int8_t> actual(all.size());
        plainSolver().lengthsWithin(all, stop, expected, 1);
        tableSolver().lengthsWithin(all, stop, actual, 2);
        EXPECT_EQ(expected, actual) << "stop " << stop;
        EXPECT_EQ(plainSolver().lengthWithin(all[3], stop),
                  tableSolver().lengthWithin(all[3], stop));
    }
    EXPECT_EQ(LengthsSource::kLoaded, tableSolver().lengthsSource());
    EXPECT_EQ(LengthsSource::kNone, plainSolver().lengthsSource());
}

// What makes F the distance: 0 at zero alone, and everywhere else one more than the least of the
// 165 vectors one move away. Held on random vectors.
TEST(Lengths, EntriesKeepTheDistanceLaw) {
    std::mt19937_64 engine(5);
    EXPECT_EQ(0, entry(0));
    for (int n = 0; n < 20'000; ++n) {
        Half v;
        for (int& dial : v) dial = static_cast<int>(engine() % 12);
        if (v == Half{}) continue;
        int nearest = 99;
        for (const Half& move : halfMoves()) {
            for (int amount = 1; amount < 12; ++amount) {
                Half w;
                for (int i = 0; i < kHalfDials; ++i) w[i] = (v[i] + amount * move[i]) % 12;
                nearest = std::min(nearest, entry(indexOf(w)));
            }
        }
        ASSERT_EQ(nearest + 1, entry(indexOf(v))) << ::testing::PrintToString(v);
    }
}

// The whole table's count of entries at each distance; the first four are counted here afresh
// from the moves, as the distinct sums of 0 to 3 moves of different rows.
TEST(Lengths, CountsAtEachDistance) {
    const std::array<std::uint64_t, kMaxHalfMoves + 1> expected = {
        1,           165,           12'507,        555'533,    15'211'818,
        243'997'728, 1'804'523'730, 2'917'922'526, 177'556'344};
    std::array<std::uint64_t, 256> bytes{};
    const std::uint8_t* packed = table().packed();
    for (std::size_t i = 0; i < kPackedBytes; ++i) ++bytes[packed[i]];
    std::array<std::uint64_t, 16> counts{};
    for (int b = 0; b < 256; ++b) {
        counts[b & 15] += bytes[b];
        counts[b >> 4] += bytes[b];
    }
    for (int d = 0; d < 16; ++d) {
        EXPECT_EQ(d <= kMaxHalfMoves ? expected[d] : 0, counts[d]) << "distance " << d;
    }

    // Two moves of one row merge into one, so the vectors within k moves are the sums of at most
    // k moves of different rows.
    std::vector<std::uint64_t> reached = {indexOf(Half{})};
    std::function<void(const Half&, int, int)> extend = [&](const Half& sum, int from, int left) {
        if (left == 0) {
            reached.push_back(indexOf(sum));
            return;
        }
        for (int row = from; row < 15; ++row) {
            for (int amount = 1; amount < 12; ++amount) {
                Half w;
                for (int i = 0; i < kHalfDials; ++i)
                    w[i] = (sum[i] + amount * halfMoves()[row][i]) % 12;
                extend(w, row + 1, left - 1);
            }
        }
    };
    std::uint64_t within = 1;
    for (int moves = 1; moves <= 3; ++moves) {
        extend(Half{}, 0, moves);
        std::sort(reached.begin(), reached.end());
        reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
        EXPECT_EQ(expected[moves], reached.size() - within) << "distance " << moves << ", counted";
        within = reached.size();
    }
}

// ---------------------------------------------------------------------------------------------
// The file against a table built afresh: the hash of its slice hashes is the constant the header
// holds, and its bytes are the file's.

TEST(LengthsGeneration, ATableBuiltAfreshIsTheFileAndHasItsHash) {
    std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[kFileBytes]);
    ASSERT_TRUE(buildFileImage(image.get(), 0));
    const auto hash = vtr::detail::xxh3Hash(image.get() + kHashesAt, kHashBytes);
    ASSERT_TRUE(hash);
    EXPECT_EQ(kTableHash, *hash) << std::hex << *hash;
    // The file, a piece at a time.
    std::ifstream in(tableFile(), std::ios::binary);
    std::vector<char> piece(std::size_t{64} << 20);
    for (std::uint64_t at = 0; at < kFileBytes; at += piece.size()) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), kFileBytes - at));
        ASSERT_TRUE(in.read(piece.data(), static_cast<std::streamsize>(size))) << "at " << at;
        ASSERT_EQ(0, std::memcmp(piece.data(), image.get() + at, size)) << "at " << at;
    }
    EXPECT_EQ(EOF, in.peek());
}

// ---------------------------------------------------------------------------------------------
// Files that are not the table.

// A file of `size` bytes, holes but for `head` at its start.
void writeSparse(const std::filesystem::path& file, std::uint64_t size, const std::string& head) {
    {
        std::ofstream out(file, std::ios::binary);
        out << head;
    }
    std::filesystem::resize_file(file, size);
}

// The first `size` bytes of the fixture's file.
std::string headOfTheFile(std::size_t size) {
    std::ifstream in(tableFile(), std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), static_cast<std::streamsize>(size));
    return head;
}

std::string headerOfTheFile() {
    return headOfTheFile(kHeaderBytes);
}

struct FaultCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;  // makes the file at the path
    LengthsTableError::Cause cause;
    std::string detail;  // after "lengths table PATH: "
};

TEST(LengthsFile, EveryFaultNamesTheFileAndTheCause) {
    using Cause = LengthsTableError::Cause;
    const std::string magic(kMagic);
    ASSERT_TRUE(hasHashes()) << "a build without XXH3 refuses every lengths table";
    const std::string size = "2,617,716,736 bytes (2.6 GB)";
    const std::string other = "Vintaro lengths table, format 0\n";
    const FaultCase cases[] = {
        {"empty", [](const auto& f) { writeSparse(f, 0, ""); }, Cause::kShort,
         "is short: it has 0 bytes (0.0 GB) of the " + size + " a lengths table has"},
        {"one byte short", [&](const auto& f) { writeSparse(f, kFileBytes - 1, magic); },
         Cause::kShort,
         "is short: it has 2,617,716,735 bytes (2.6 GB) of the " + size + " a lengths table has"},
        {"one byte long", [&](const auto& f) { writeSparse(f, kFileBytes + 1, magic); },
         Cause::kDamaged,
         "is damaged: it has 2,617,716,737 bytes (2.6 GB), more than the " + size +
             " a lengths table has"},
        {"another format", [&](const auto& f) { writeSparse(f, kFileBytes, other); },
         Cause::kDamaged, "is damaged: it does not begin as a lengths table of this version does"},
        {"the magic without the hash", [&](const auto& f) { writeSparse(f, kFileBytes, magic); },
         Cause::kDamaged, "is damaged: it does not begin as a lengths table of this version does"},
        {"the older format",
         [](const auto& f) { writeSparse(f, kOldFileBytes, std::string(kOldMagic)); },
         Cause::kDamaged,
         "is damaged: it is a lengths table of an older format (format 1, 2.6 GB); delete it, and "
         "the next use builds this version's table in its place"},
        {"right header, no slice hashes",
         [&](const auto& f) { writeSparse(f, kFileBytes, headerOfTheFile()); }, Cause::kDamaged,
         "is damaged: its slice hashes are not the lengths table's (their hash differs)"},
        {"a phase-2 table", [](const auto& f) { writeSparse(f, vtr::detail::kTableSize, ""); },
         Cause::kShort,
         "is short: it has 2,985,984 bytes (0.0 GB), the size of a phase-2 table, not of a "
         "lengths table"},
        {"a directory", [](const auto& f) { std::filesystem::create_directory(f); },
         Cause::kUnreadable, "cannot be read: Is a directory"},
#ifndef _WIN32
        {"a FIFO", [](const auto& f) { ASSERT_EQ(0, ::mkfifo(f.c_str(), 0600)); },
         Cause::kUnreadable, "cannot be read: it is a FIFO, not a regular file"},
#endif
        {"under a file", [](const auto& f) { vtr::test::writeFile(f.parent_path(), "x"); },
         Cause::kUnwritable, "cannot be written: Not a directory"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::path file = dir / "lengths.table";
        if (c.cause == Cause::kUnwritable) file = dir / "plain" / "lengths.table";
        c.make(file);
        try {
            const Solver solver(SolverOptions{.lengthsTable = file});
            ADD_FAILURE() << "no error";
        } catch (const LengthsTableError& e) {
            EXPECT_EQ(c.cause, e.cause());
            EXPECT_EQ(file, e.path());
            EXPECT_EQ("lengths table " + file.string() + ": " + c.detail, e.what());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A file changed while in use: what was read stays, and a slice read later that is no longer the
// table's is an error naming the slice and the cause, never a wrong length.

// A file of the table's size with the fixture file's header and slice hashes and the bytes of
// `slices` alone; every other slice is zeros.
void writeWithSlices(const std::filesystem::path& file, const std::vector<std::uint32_t>& slices) {
    writeSparse(file, kFileBytes, headOfTheFile(kPackedAt));
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (const std::uint32_t slice : slices) {
        out.seekp(static_cast<std::streamoff>(kPackedAt + std::uint64_t{slice} * kSliceBytes));
        out.write(
            reinterpret_cast<const char*>(table().packed() + std::size_t{slice} * kSliceBytes),
            kSliceBytes);
        out.seekp(static_cast<std::streamoff>(kMinimaAt + std::uint64_t{slice} * kBlocks));
        out.write(reinterpret_cast<const char*>(table().minima() + std::size_t{slice} * kBlocks),
                  kBlocks);
    }
}

// Changes the byte at `at` in place, as another program writing into the file does.
void flipByte(const std::filesystem::path& file, std::uint64_t at) {
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(static_cast<std::streamoff>(at));
    const int byte = io.get();
    io.seekp(static_cast<std::streamoff>(at));
    io.put(static_cast<char>(byte ^ 0x10));
}

// The error `call` throws, as "CAUSE: DETAIL" after "lengths table PATH: ".
template <typename Call>
std::string thrown(Call call, LengthsTableError::Cause cause) {
    try {
        call();
    } catch (const LengthsTableError& e) {
        EXPECT_EQ(cause, e.cause());
        return std::string(e.what()).substr(("lengths table " + e.path().string() + ": ").size());
    }
    return "no error";
}

TEST(LengthsFile, AFileChangedInUseGivesErrorsNeverWrongLengths) {
    using Cause = LengthsTableError::Cause;
    const std::vector<Scramble> drawn = scrambles(8, 3);
    const Scramble& a = drawn[5];
    const Scramble& b = drawn[6];
    const Scramble& c = drawn[7];
    const Halves ha = halvesOf(a.data());
    const Halves hb = halvesOf(b.data());
    const Halves hc = halvesOf(c.data());
    const std::set<std::uint32_t> slices = {ha.uSlice, ha.dSlice, hb.uSlice,
                                            hb.dSlice, hc.uSlice, hc.dSlice};
    ASSERT_EQ(6u, slices.size()) << "the three scrambles share a slice";
    TempDir dir;
    const std::filesystem::path file = dir / "lengths.table";
    writeWithSlices(file, {ha.uSlice, ha.dSlice, hb.uSlice, hb.dSlice, hc.uSlice, hc.dSlice});
    const Solver solver(SolverOptions{.lengthsTable = file});
    const int lengthOfA = plainSolver().optimalLength(a);
    EXPECT_EQ(lengthOfA, solver.optimalLength(a));

    // a's slices zeroed in the file after their first use: a's length stays the table's.
    for (const std::uint32_t slice : {ha.uSlice, ha.dSlice}) {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(kPackedAt + std::uint64_t{slice} * kSliceBytes));
        out << std::string(kSliceBytes, '\0');
    }
    EXPECT_EQ(lengthOfA, solver.optimalLength(a));
    EXPECT_EQ(plainSolver().solve(a).text, solver.solve(a).text);

    // A byte of b's block minima changed before b's first use: every way of asking for b's
    // length fails alike, on any thread.
    flipByte(file, kMinimaAt + std::uint64_t{hb.uSlice} * kBlocks + 100);
    const std::string damaged = "is damaged: the bytes of slice " + std::to_string(hb.uSlice) +
                                " do not match their hash: the file was changed or damaged after "
                                "it was made";
    EXPECT_EQ(damaged, thrown([&] { solver.optimalLength(b); }, Cause::kDamaged));
    EXPECT_EQ(damaged, thrown([&] { solver.solve(b); }, Cause::kDamaged));
    const std::vector<Scramble> both = {a, b};
    std::vector<std::int8_t> lengths(both.size());
    EXPECT_EQ(damaged, thrown([&] { solver.optimalLengths(both, lengths, 2); }, Cause::kDamaged));
    EXPECT_EQ(lengthOfA, solver.optimalLength(a));

    // The file cut short before c's first use.
    std::filesystem::resize_file(file, kPackedAt + std::uint64_t{hc.uSlice} * kSliceBytes + 5);
    std::vector<std::int8_t> length(1);
    EXPECT_EQ("is short: it was cut short while in use: it ends before the bytes of slice " +
                  std::to_string(hc.uSlice),
              thrown([&] { solver.lengthsWithin(std::vector<Scramble>{c}, 0, length, 1); },
                     Cause::kShort));
    EXPECT_EQ(lengthOfA, solver.optimalLength(a));
}

// A build stopped while counting, or once counted before a byte is written: the constructor
// says so, and nothing is left in the folder (not even a temporary file).
TEST(LengthsFile, AStoppedBuildWritesNothing) {
    constexpr double kCounted = 0.85;  // the share reported once the table is counted
    for (const double stopAt : {0.2, kCounted}) {
        SCOPED_TRACE(stopAt);
        TempDir dir;
        const std::filesystem::path file = dir / "lengths.table";
        double done = 0;
        SolverOptions options{.lengthsTable = file};
        options.buildProgress = [&](double share) { done = share; };
        options.buildStop = [&] { return done >= stopAt; };
        try {
            const Solver solver(options);
            ADD_FAILURE() << "no error";
        } catch (const LengthsTableError& e) {
            EXPECT_EQ(LengthsTableError::Cause::kStopped, e.cause());
            EXPECT_EQ(
                "lengths table " + file.string() + ": its build was stopped; nothing was written",
                e.what());
        }
        EXPECT_LT(done, stopAt + 0.05);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

}  // namespace
