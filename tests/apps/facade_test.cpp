// The public operations of class vintaro, which work on the standard streams and on
// "phase2.table" in the current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <sstream>

#include "apps/common/fixed_entry_points.h"
#include "src/move_text.h"
#include "src/table.h"
#include "tests/support/programs.h"

namespace {

using namespace vtr;
using namespace vtr::detail;

// Runs the test in a fresh current directory with standard output captured.
class Facade : public ::testing::Test {
  protected:
    vtr::test::TempDir dir;
    // Read while the fixture is constructed, before SetUp changes directory, so it still names the
    // directory to return to.
    std::filesystem::path home = std::filesystem::current_path();
    std::ostringstream captured;
    std::streambuf* saved = nullptr;

    void SetUp() override {
        std::filesystem::current_path(dir.path());
        saved = std::cout.rdbuf(captured.rdbuf());
    }
    void TearDown() override {
        // The stream must get its own buffer back before `captured` is destroyed with the fixture,
        // or std::cout would point at a dead buffer.
        std::cout.rdbuf(saved);
        // Leaves the temporary directory before `dir` is destroyed.
        std::filesystem::current_path(home);
    }
};

TEST_F(Facade, PreparesSolvesAndPrintsOnStandardOutput) {
    Phase2Table table;
    vintaro::preparePhase2Table(kPhase2Moves.data(), table.data());
    // The first call generates the table and writes the file; the second finds that file, which
    // gives the second line of the expected output.
    vintaro::preparePhase2Table(kPhase2Moves.data(), table.data());
    EXPECT_EQ(0, std::memcmp(vtr::test::generatedTable(), table.data(), kTableSize));
    // The file holds exactly the table's kTableSize bytes, with no header or trailer.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data()), kTableSize),
              vtr::test::readFile("phase2.table"));

    std::array<std::string, kSlotCount> names;
    for (int slot = 0; slot < kSlotCount; ++slot) names[slot] = kMoveNames[slot];
    // The nine values not listed are zero.
    const int scramble[14] = {11, 11, 0, 11, 11};
    // This overload prints the solution and returns 0, not the length.
    EXPECT_EQ(0, vintaro::solveScramble(scramble, table.data(), kPhase2Moves.data(), names.data()));
    const int three[14] = {3};
    const int noAmounts[8] = {};
    vintaro::printSolution(three, noAmounts, table.data(), kPhase2Moves.data(), names.data());
    EXPECT_EQ(
        "Generating phase 2 pruning tables.\n"
        "Phase 2 pruning tables found on file.\n"
        "Base solution is length 3 (2+1).\n"
        "Found solution of length 1 (1+0)!\n"
        "Checked 2 solutions.\n"
        "1 moves is optimal:\n"
        " UDDD u"
        " UUUU u3' DUUU u3",
        captured.str());
    // The last argument is the length to stop at: 0 searches on to the optimum of 1, while 3
    // accepts the base solution of 3 (2+1).
    EXPECT_EQ(1, vintaro::solveScramble(scramble, table.data(), 0));
    EXPECT_EQ(3, vintaro::solveScramble(scramble, table.data(), 3));
}

TEST_F(Facade, FileErrorEndsTheProcessWithStatusOne) {
    vtr::test::writeFile("phase2.table", "short");
    Phase2Table table;
    // The call ends its process, so EXPECT_EXIT runs it in a child and matches the pattern against
    // that child's standard error.
    EXPECT_EXIT(vintaro::preparePhase2Table(kPhase2Moves.data(), table.data()),
                ::testing::ExitedWithCode(1), "^Something wrong with file phase2.table!\n$");
}

}  // namespace
