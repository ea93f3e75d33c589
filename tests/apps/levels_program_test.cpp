// The programs at every vector level this processor runs, started as a user starts them with
// VINTARO_ISA set: the same statistics reports and batch records as at the plain level,
// --version naming the level, and a value that names no level refused before anything is done.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <vintaro/vintaro.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/isa.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vtr::test::ProgramRun;
using vtr::test::TempDir;
using namespace vtr::detail;

// Sets VINTARO_ISA for the programs started while it lives; unset again after.
class LevelVariable {
  public:
    explicit LevelVariable(const std::string& value) {
#if defined(_WIN32)
        _putenv_s(kIsaVariable, value.c_str());
#else
        setenv(kIsaVariable, value.c_str(), 1);
#endif
    }
    ~LevelVariable() {
#if defined(_WIN32)
        _putenv_s(kIsaVariable, "");
#else
        unsetenv(kIsaVariable);
#endif
    }
    LevelVariable(const LevelVariable&) = delete;
    LevelVariable& operator=(const LevelVariable&) = delete;
};

struct TableDir {
    TempDir dir;
    TableDir() { vtr::test::writeTableFile(dir / "phase2.table"); }
};

ProgramRun runAt(Isa level, const std::string& exe, const fs::path& dir, const std::string& input,
                 const std::vector<std::string>& args) {
    const LevelVariable variable{std::string(isaName(level))};
    return vtr::test::runProgram(exe, dir, input, args);
}

// The JSON report without its time, the one thing that may differ between runs.
json reportAt(Isa level, const fs::path& dir, const std::string& stop) {
    const ProgramRun run =
        runAt(level, VINTARO_STATS_EXE, dir, "",
              {"--count", "1500", "--stop", stop, "--seed", "20261216", "--format", "json"});
    EXPECT_EQ(0, run.status) << run.err;
    json report = json::parse(run.out);
    report.erase("seconds");
    return report;
}

TEST(ProgramsAtEveryLevel, StatisticsReportsAreTheSame) {
    const TableDir table;
    for (const char* stop : {"0", "9", "12"}) {
        const json plain = reportAt(Isa::kScalar, table.dir.path(), stop);
        EXPECT_EQ(1500, plain.at("solves").get<int>());
        for (const Isa level : runnableIsas()) {
            EXPECT_EQ(plain, reportAt(level, table.dir.path(), stop))
                << "stop " << stop << " at " << isaName(level);
        }
    }
}

TEST(ProgramsAtEveryLevel, BatchRecordsAreTheSame) {
    const TableDir table;
    std::string input = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n11 11 0 11 11 0 0 0 0 0 0 0 0 0\n";
    vtr::ScrambleDraws draws(7);
    for (int n = 0; n < 400; ++n) {
        for (const int dial : draws.next()) input += std::to_string(dial) + ' ';
        input += '\n';
    }
    const ProgramRun plain = runAt(Isa::kScalar, VINTARO_EXE, table.dir.path(), input, {"--batch"});
    ASSERT_EQ(0, plain.status) << plain.err;
    // Every line solved, the second in one move.
    EXPECT_EQ(402, std::count(plain.out.begin(), plain.out.end(), '\n'));
    for (const Isa level : runnableIsas()) {
        const ProgramRun run = runAt(level, VINTARO_EXE, table.dir.path(), input, {"--batch"});
        EXPECT_EQ(0, run.status) << isaName(level);
        EXPECT_EQ(plain.out, run.out) << isaName(level);
        EXPECT_EQ("", run.err) << isaName(level);
    }
}

TEST(ProgramsAtEveryLevel, VersionNamesTheLevel) {
    const TempDir dir;
    for (const Isa level : runnableIsas()) {
        for (const char* exe : {VINTARO_EXE, VINTARO_STATS_EXE}) {
            const std::string name = fs::path(exe).stem().string();
            const ProgramRun run = runAt(level, exe, dir.path(), "", {"--version"});
            EXPECT_EQ(0, run.status);
            EXPECT_EQ(name + " " + std::string(vtr::version()) +
                          "\nvector level: " + std::string(isaName(level)) + "\n",
                      run.out);
            EXPECT_EQ("", run.err);
        }
    }
}

// With or without arguments, in every mode: one line naming the variable, status 2, and no
// table file made.
TEST(ProgramsAtEveryLevel, AnUnknownLevelIsAUsageError) {
    struct Case {
        const char* exe;
        std::vector<std::string> args;
        const char* input;
    };
    const Case cases[] = {
        {VINTARO_EXE, {}, "q\n"},
        {VINTARO_STATS_EXE, {}, "3 0\n"},
        {VINTARO_EXE, {"--version"}, ""},
        {VINTARO_EXE, {"--batch"}, "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"},
        {VINTARO_STATS_EXE, {"--count", "3", "--stop", "0"}, ""},
    };
    std::string values;
    for (const Isa level : namedIsas()) {
        values += (values.empty() ? "" : ", ") + std::string(isaName(level));
    }
    const LevelVariable variable{"avx1024"};
    for (const Case& c : cases) {
        const TempDir dir;
        const std::string name = fs::path(c.exe).stem().string();
        const ProgramRun run = vtr::test::runProgram(c.exe, dir.path(), c.input, c.args);
        EXPECT_EQ(2, run.status) << name;
        EXPECT_EQ("", run.out) << name;
        EXPECT_EQ(name + ": VINTARO_ISA is \"avx1024\", not one of " + values + "\n", run.err);
        EXPECT_TRUE(fs::is_empty(dir.path())) << name;
    }
}

}  // namespace
