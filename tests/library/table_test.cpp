/*
 * Checks the phase-2 distance table as bytes in memory and as a file. The first group compares
 * generation with a second generator, with fixed counts and entries, and with the rule that links
 * neighbouring distances. The TableFile tests then use generatedTable() as the reference: they put
 * a file in a temporary directory, run prepareTableFile, and look at the step and status it
 * reports, the bytes loaded and the bytes left on disk. The last group calls the two writers
 * directly and tries a directory that does not exist.
 */
#include "src/table.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "src/table_hash.h"
#include "tests/support/oracle.h"
#include "tests/support/support.h"

namespace {

using namespace vtr;
using namespace vtr::detail;
using vtr::test::generatedBytes;
using vtr::test::generatedTable;
using vtr::test::readFile;
using vtr::test::TempDir;
using vtr::test::writeFile;

// At every vector level this processor runs, and at the process's level (the shared table).
TEST(Phase2Generation, MatchesTheScanningBreadthFirstSearchByteForByte) {
    std::vector<std::uint8_t> scanned(kTableSize);
    vtr::oracle::generateByScanning(kPhase2Moves.data(), scanned.data());
    EXPECT_EQ(0, std::memcmp(scanned.data(), generatedTable(), kTableSize));
    for (const Isa level : runnableIsas()) {
        Phase2Table generated;
        generatePhase2Table(kPhase2Moves.data(), generated.data(), level);
        EXPECT_EQ(0, std::memcmp(scanned.data(), generated.data(), kTableSize)) << isaName(level);
    }
}

TEST(Phase2Generation, HasTheKnownDepthCounts) {
    // One counter for each value a byte can take, so a wrong entry is counted and cannot index
    // outside the array.
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t i = 0; i < kTableSize; ++i) ++counts[generatedTable()[i]];
    for (int depth = 0; depth <= kMaxDepth; ++depth) {
        EXPECT_EQ(kDepthCounts[depth], counts[depth]) << "depth " << depth;
    }
    // The loop above reads only counts up to kMaxDepth; this looks for 0xFF entries by name.
    EXPECT_EQ(0u, counts[0xFF]);
    EXPECT_TRUE(isValidPhase2Table(generatedTable()));
}

// The constant the loader compares, against generation. A build without xxhash.h compares the
// file with a generated table instead, which the damaged-file cases below cover as well.
TEST(Phase2Generation, HashesToTheConstantOfTheLoader) {
    const auto hash = xxh3Hash(generatedTable(), kTableSize);
    // GTEST_SKIP returns from the test, so the dereference below is reached only when there is a
    // hash.
    if (!hash) GTEST_SKIP() << "built without xxhash.h: the file is checked against generation";
    EXPECT_EQ(kPhase2TableHash, *hash);
}

TEST(Phase2Generation, KnownEntries) {
    const std::uint8_t* t = generatedTable();
    EXPECT_EQ(0, t[0]);
    EXPECT_EQ(3, t[phase2Index({0, 0, 0, 0, 0, 1})]);
    EXPECT_EQ(3, t[kTableSize - 1]);
    // One row turned by any amount from 1 to 11 counts as one move, so each tuple reached from
    // zero has distance 1. Products wrap at 12: a row entry of 11 with k = 5 gives 55 % 12 = 7.
    // Amount 0 is left out because it stays on the zero tuple, whose entry is 0.
    for (int m = 0; m < kPhase2MoveCount; ++m) {
        for (int k = 1; k < 12; ++k) {
            Coords c{};
            for (int j = 0; j < kCoordCount; ++j) c[j] = k * kPhase2Moves[6 * m + j] % 12;
            EXPECT_EQ(1, t[phase2Index(c)]) << "row " << m << " amount " << k;
        }
    }
    // Scans in index order, so the expected tuple depends on the packing order of phase2Index as
    // well as on the distances. The loop relies on the table holding a 6.
    std::size_t firstDeepest = 0;
    while (t[firstDeepest] != 6) ++firstDeepest;
    EXPECT_EQ(phase2Index({0, 0, 2, 2, 1, 3}), static_cast<int>(firstDeepest));
}

// Every tuple but zero has a move one step closer and none more than one step closer: what the
// search and the printer's descent rely on.
TEST(Phase2Generation, KeepsTheDistanceInvariant) {
    const std::uint8_t* t = generatedTable();
    // Starts at 1 because the zero tuple has no closer neighbour. The stride samples the table to
    // save time; 97 is 8 * 12 + 1, so successive samples still pass through every remainder modulo
    // 12.
    for (std::size_t i = 1; i < kTableSize; i += 97) {
        const Coords c = decodePhase2Index(static_cast<int>(i));
        int lowest = 99;
        for (int m = 0; m < kPhase2MoveCount; ++m) {
            for (int k = 1; k < 12; ++k) {
                Coords n{};
                for (int j = 0; j < kCoordCount; ++j)
                    n[j] = (c[j] + k * kPhase2Moves[6 * m + j]) % 12;
                lowest = std::min<int>(lowest, t[phase2Index(n)]);
            }
        }
        // Equality covers both halves of the rule: for an entry of 4 the lowest neighbour must be
        // 3, so a 4 (no way down) and a 2 (a jump of two) both fail.
        ASSERT_EQ(t[i] - 1, lowest) << "index " << i;
    }
}

// Gives each test its own directory, file path and table buffer. The path is built from dir, so
// dir must stay declared before file.
class TableFile : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path file = dir / "phase2.table";
    Phase2Table table;

    vtr::test::Prepared prepare() { return vtr::test::prepareTableFile(table.data(), file); }
    // The length is passed explicitly because the table contains zero bytes, the first entry among
    // them, and a string built from the pointer alone would end there.
    std::string loaded() const {
        return std::string(reinterpret_cast<const char*>(table.data()), kTableSize);
    }
};

TEST_F(TableFile, MissingFileIsGeneratedAndWritten) {
    // The step tells which path was taken: kWrite means the table was generated and saved, kRead
    // that a file was opened. An empty status is success.
    EXPECT_EQ((vtr::test::Prepared{TableFileError::Step::kWrite, {}}), prepare());
    EXPECT_EQ(generatedBytes(), loaded());
    EXPECT_EQ(generatedBytes(), readFile(file));
    // Exactly one directory entry means that no temporary file stays behind.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                               std::filesystem::directory_iterator()));
}

TEST_F(TableFile, WrittenFileIsFoundAndLoadedOnTheNextStart) {
    ASSERT_EQ((vtr::test::Prepared{TableFileError::Step::kWrite, {}}), prepare());
    // Overwrites the table from the first call, so the comparison below can pass only if the
    // second call really filled the buffer.
    std::fill_n(table.data(), kTableSize, 0xAA);
    EXPECT_EQ((vtr::test::Prepared{TableFileError::Step::kRead, {}}), prepare());
    EXPECT_EQ(generatedBytes(), loaded());
}

TEST_F(TableFile, LongerFileIsAcceptedAndOnlyItsTableUsed) {
    writeFile(file, generatedBytes() + std::string(1000, '\x07'));
    EXPECT_EQ((vtr::test::Prepared{TableFileError::Step::kRead, {}}), prepare());
    EXPECT_EQ(generatedBytes(), loaded());
}

// Files that open but cannot be the table: each is reported, and left as it was.
TEST_F(TableFile, DamagedFilesAreReportedAndLeftAlone) {
    const std::string good = generatedBytes();
    const std::size_t firstFour = good.find('\x04');
    struct Case {
        const char* what;
        std::string bytes;
        Errc cause;
    };
    // Files shorter than the table give kShortFile; the others are long enough and must fail on
    // content. Rows that start as plain copies of the good table get their damage below by
    // position, so a row inserted here shifts those indices.
    std::vector<Case> cases = {
        {"empty", "", Errc::kShortFile},
        {"one byte short", good.substr(0, kTableSize - 1), Errc::kShortFile},
        {"half", good.substr(0, kTableSize / 2), Errc::kShortFile},
        {"0xFF entry", good, Errc::kNotTable},
        {"a 4 changed to 5", good, Errc::kNotTable},
        {"entry 0 not 0", good, Errc::kNotTable},
        {"all zero", std::string(kTableSize, '\0'), Errc::kNotTable},
        {"a depth-1 and a depth-4 entry swapped", good, Errc::kNotTable},
        {"one byte wrong in a longer file", good + "more", Errc::kNotTable},
    };
    // Changes the last byte that belongs to the table, not the text after it: the entry there is
    // 3, and 3 ^ 1 makes it 2.
    cases[8].bytes[kTableSize - 1] ^= 1;
    cases[3].bytes[12345] = '\xFF';
    cases[4].bytes[firstFour] = '\x05';
    cases[5].bytes[0] = '\x01';
    // A swap keeps the number of entries per distance, so counting alone would not notice this
    // one.
    std::swap(cases[7].bytes[phase2Index({1, 1, 1, 1, 1, 0})], cases[7].bytes[firstFour]);
    for (const Case& c : cases) {
        writeFile(file, c.bytes);
        EXPECT_EQ((vtr::test::Prepared{TableFileError::Step::kRead, Status(c.cause)}), prepare())
            << c.what;
        EXPECT_EQ(c.bytes, readFile(file)) << c.what;
    }
}

// A table shuffled so that every count per distance and every tuple within two moves of zero
// stays as it was is no longer the table, and loading it is the file error.
TEST_F(TableFile, ShuffledTableWithTheRightCountsIsReported) {
    std::string bytes = generatedBytes();
    std::mt19937 engine(1);
    std::uniform_int_distribution<std::size_t> pick(0, kTableSize - 1);
    // Only real swaps advance the counter. Entries below 3 are never picked, which keeps each
    // tuple within two moves of zero in place, and equal entries are passed over because swapping
    // them changes nothing.
    for (int swaps = 0; swaps < 200'000;) {
        const std::size_t i = pick(engine);
        const std::size_t j = pick(engine);
        if (bytes[i] >= 3 && bytes[j] >= 3 && bytes[i] != bytes[j]) {
            std::swap(bytes[i], bytes[j]);
            ++swaps;
        }
    }
    std::array<std::uint32_t, 256> counts{};
    for (const char b : bytes) ++counts[static_cast<std::uint8_t>(b)];
    for (int depth = 0; depth <= kMaxDepth; ++depth) ASSERT_EQ(kDepthCounts[depth], counts[depth]);
    // An ASSERT inside the lambda returns from the lambda only, so a failure ends the check of
    // that tuple and not the test.
    forEachTupleWithinTwoMoves([&](const Coords& q, int moves) {
        ASSERT_LE(bytes[phase2Index(q)], moves);
        ASSERT_EQ(generatedTable()[phase2Index(q)], bytes[phase2Index(q)]);
    });
    writeFile(file, bytes);
    EXPECT_EQ((vtr::test::Prepared{TableFileError::Step::kRead, Status(Errc::kNotTable)}),
              prepare());
    EXPECT_EQ(bytes, readFile(file));
}

// Both ways of writing leave the table under its name and nothing else, replace a file of
// another content whole, and fail cleanly where the directory is missing.
TEST(TableFileWrite, BothWaysReplaceTheFileWhole) {
#if !defined(_WIN32)
    // The mode a plain create would give (Windows has no modes).
    const mode_t umaskBefore = ::umask(022);
#endif
    // The two writers share one signature, so the same checks run on both, each in a new directory
    // so that the entry count below sees one writer's files only.
    for (const auto write : {writePhase2Table, writePhase2TableViaNamedFile}) {
        TempDir dir;
        const auto file = dir / "phase2.table";
        writeFile(file, "old content");
        ASSERT_TRUE(write(file, generatedTable()).ok());
        EXPECT_EQ(generatedBytes(), readFile(file));
#if !defined(_WIN32)
        // With the umask of 022 set above, a create mode of 0666 becomes 0644. The mask 0777 keeps
        // just the permission bits.
        EXPECT_EQ(0644, static_cast<int>(std::filesystem::status(file).permissions()) & 0777);
#endif
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                                   std::filesystem::directory_iterator()));
        EXPECT_EQ(write(dir / "missing" / "phase2.table", generatedTable()).cause(),
                  std::errc::no_such_file_or_directory);
    }
#if !defined(_WIN32)
    ::umask(umaskBefore);
#endif
}

// A missing parent directory gets past the read step like a missing file and then fails at the
// write, so the step is kWrite. The last check shows that the directory is not created on the way.
TEST(TableFileWrite, UnwritableDirectoryIsAFileErrorAndLeavesNoFile) {
    TempDir dir;
    const auto file = dir / "missing-directory" / "phase2.table";
    Phase2Table table;
    const vtr::test::Prepared result = vtr::test::prepareTableFile(table.data(), file);
    EXPECT_EQ(TableFileError::Step::kWrite, result.step);
    EXPECT_EQ(result.status.cause(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-directory"));
}

}  // namespace
