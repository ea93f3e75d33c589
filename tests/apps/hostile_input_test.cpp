// Hostile input and memory: input that reads as its tame twin or as noise, in every mode, with
// the whole outputs compared; output that cannot be written and memory that cannot be had; peak
// memory flat over long runs and long inputs. The programs run as built, each in a process of
// its own (tests/support/process.h); the peaks are read by tracing them with ptrace, and those
// tests skip where that is refused.
#include <gtest/gtest.h>

#if defined(_WIN32)

TEST(Reliability, NeedsPosix) {
    GTEST_SKIP() << "these tests run the programs as POSIX processes (fork, rlimits, ptrace); "
                    "Windows has none of them";
}

#else

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/table_start.h"
#include "apps/vintaro_stats/stats_run.h"
#include "tests/support/process.h"
#include "tests/support/programs.h"
#ifdef VINTARO_WITH_OPTIONS
#include <vintaro/vintaro.h>

#include "src/scramble_line.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::literals;
using namespace vtr::test;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// =============================================================================================
// Hostile input.

// A directory holding the table, for runs that should find it.
class WithTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dir_ = new TableDir; }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static const fs::path& dir() { return dir_->path(); }

  private:
    static TableDir* dir_;
};
TableDir* WithTable::dir_ = nullptr;

using HostileInput = WithTable;

std::string repeated(const std::string& value, int count, const std::string& separator = " ") {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? separator : "") + value;
    return text;
}

// Each hostile input reads as its tame twin: the interactive program gives the same output for
// both, ends at the end of input with status 0, and says nothing on standard error.
TEST_F(HostileInput, InteractiveInputReadsAsItsTameTwin) {
    const std::string fourteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    const std::string megabyte(1 << 20, ' ');
    struct Case {
        const char* what;
        std::string hostile;
        std::string tame;
    };
    const Case cases[] = {
        // 10^n is 4 modulo 12 for every n of 2 or more.
        {"fourteen values of 75,000 digits", repeated("1" + std::string(75'000, '0'), 14) + "\nq\n",
         repeated("4", 14) + "\nq\n"},
        // 16^n - 1 is 3 modulo 12.
        {"a hex value of a million digits",
         "0x" + std::string(1 << 20, 'f') + " " + repeated("1", 13) + "\nq\n",
         "3 " + repeated("1", 13) + "\nq\n"},
        {"values far outside 32 bits",
         "4294967296 -4294967296 2147483648 -2147483649 9223372036854775808 "
         "-9223372036854775809 18446744073709551616 99999999999999999999 0x100000000 "
         "-0x80000001 040000000000 -0xffffffffffffffffffff 13 14\nq\n",
         "4 8 8 3 8 3 4 3 4 3 4 9 1 2\nq\n"},
        {"a megabyte of white space", megabyte + "\n" + megabyte + "\t\v\f\r" + fourteen + "\nq\n",
         "x\n" + fourteen + "\nq\n"},
        {"NUL bytes", "1 2 3 4 5 6 7\0 8 9 10 11 12 13 14\n\0\0\0\n"s + fourteen + "\0 junk\nq\n"s,
         "x\nx\n" + fourteen + "\nq\n"},
        // "q\r" is not the quit command: the run goes on to the end of input.
        {"CRLF line ends", fourteen + "\r\nq\r\n" + repeated("5", 14) + "\r\n",
         fourteen + "\nx\n" + repeated("5", 14) + "\n"},
        {"a megabyte line without a line end", fourteen + " " + std::string(1 << 20, 'z'),
         fourteen + "\n"},
        {"nothing at all", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome hostile = run({VINTARO_EXE, dir(), c.hostile, {}});
        const Outcome tame = run({VINTARO_EXE, dir(), c.tame, {}});
        EXPECT_FALSE(hostile.timedOut);
        EXPECT_EQ(hostile.status, 0);
        EXPECT_EQ(hostile.err, "");
        EXPECT_EQ(tame.status, 0);
        EXPECT_TRUE(tame.out.ends_with(kPrompt));
        EXPECT_EQ(withoutTimes(hostile.out), withoutTimes(tame.out));
    }
}

// Lines of 10 to 18 values in every form the reader takes (signs, hex, octal, up to a dozen
// digits), between runs of white space and now and then a stray character: most hold a
// scramble and are solved, some are rejected.
std::string randomValueLines(std::mt19937& engine, int lineCount) {
    const auto pick = [&engine](std::string_view from) { return from[engine() % from.size()]; };
    const auto appendPicks = [&](std::string& text, std::string_view digits, int count) {
        for (int i = 0; i < count; ++i) text += pick(digits);
    };
    std::string text;
    for (int line = 0; line < lineCount; ++line) {
        const int values = 10 + static_cast<int>(engine() % 9);
        for (int v = 0; v < values; ++v) {
            // A signed value may follow the one before with no white space between.
            const bool withSign = engine() % 3 == 0;
            const int spaces =
                withSign && engine() % 2 == 0 ? 0 : 1 + static_cast<int>(engine() % 2);
            appendPicks(text, " \t\v\f\r", spaces);
            if (withSign) text += pick("+-");
            const int digits = 1 + static_cast<int>(engine() % 12);
            switch (engine() % 3) {
                case 0:
                    text += pick("xX") == 'x' ? "0x" : "0X";
                    appendPicks(text, "0123456789abcdefABCDEF", digits);
                    break;
                case 1:
                    text += '0';
                    appendPicks(text, "01234567", digits - 1);
                    break;
                default:
                    text += pick("123456789");
                    appendPicks(text, "0123456789", digits - 1);
            }
            if (engine() % 40 == 0) text += pick("xq,.;\0"sv);
        }
        text += engine() % 5 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(HostileInput, InteractiveProgramSurvivesRandomBytes) {
    struct Noise {
        const char* what;
        std::function<std::string(std::mt19937&)> make;
    };
    const Noise noises[] = {
        {"a megabyte of any bytes",
         [](std::mt19937& engine) {
             std::string bytes(1 << 20, '\0');
             for (char& byte : bytes) byte = static_cast<char>(engine());
             return bytes;
         }},
        {"lines of random values",
         [](std::mt19937& engine) { return randomValueLines(engine, 200); }},
    };
    for (const Noise& noise : noises) {
        SCOPED_TRACE(noise.what);
        std::mt19937 engine(20'240'601);
        const Outcome outcome = run({VINTARO_EXE, dir(), noise.make(engine), {}});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(outcome.out.starts_with(quitOutput(kFound)));
        EXPECT_TRUE(outcome.out.ends_with(kPrompt));
    }
}

// Each hostile pair of answers counts as its tame twin: the whole run, report included, is the
// same. An answer outside the signed 32-bit range counts as 0 and leaves the input failed, so
// the second answer is 0 too.
TEST_F(HostileInput, StatisticsAnswersCountAsTheirTameTwins) {
    struct Case {
        std::string hostile;
        std::string tame;
    };
    const Case cases[] = {
        {"99999999999 5\n", "0 0\n"},
        {"-99999999999 5\n", "0 0\n"},
        {"2147483648 1\n", "0 0\n"},
        {"-2147483649 1\n", "0 0\n"},
        {"-2147483648 1\n", "-1 1\n"},
        {"3 99999999999\n", "3 0\n"},
        {"3 -99999999999\n", "3 0\n"},
        {"3 2147483647\n", "3 14\n"},
        {"1" + std::string(1 << 20, '0') + " 3\n", "0 0\n"},
        {std::string(1 << 20, '0') + "3 2\n", "3 2\n"},
        {std::string(1 << 20, ' ') + std::string(1000, '\n') + "3\r\n2\r\n", "3 2\n"},
        {"\0 3 2\n"s, "0 0\n"},
        {"3\0 2\n"s, "3 0\n"},
        {"0x10 4\n", "0 0\n"},
        {"1e9 2\n", "1 0\n"},
        {"+3 +2", "3 2\n"},
        {"", "0 0\n"},
    };
    const auto runOnce = [this](const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = vtr::app::stats::runStatistics(
            in, out, err, 5489, [] { return std::int64_t{0}; }, dir() / "phase2.table");
        return ProgramRun{out.str(), err.str(), status};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answers \"" + c.hostile.substr(0, 40) + "\"");
        const ProgramRun hostile = runOnce(c.hostile);
        const ProgramRun tame = runOnce(c.tame);
        EXPECT_EQ(hostile.status, 0);
        EXPECT_EQ(hostile.err, "");
        EXPECT_EQ(hostile.out, tame.out);
    }
}

// The built program, given answers outside the range, runs no solve and ends at once.
TEST_F(HostileInput, StatisticsProgramRunsNoSolveForAnswersOutsideTheRange) {
    const std::string inputs[] = {
        "99999999999 5\n",
        "-99999999999 5\n",
        "1" + std::string(1 << 20, '0') + " 3\n",
        std::string(1 << 20, '9'),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE("answers \"" + input.substr(0, 40) + "\"");
        const Outcome outcome = run({VINTARO_STATS_EXE, dir(), input, {}}, 60s);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(withoutTimes(outcome.out), noSolveOutput(kFound));
    }
}

// =============================================================================================
// Memory.

using Memory = WithTable;

// The solves a statistics run reports in its histogram.
int histogramTotal(const std::string& out) {
    std::istringstream lines(out.substr(out.find("seconds.\n") + 9));
    int total = 0;
    for (int k = 0; k <= 14; ++k) {
        int length = -1;
        int count = 0;
        lines >> length >> count;
        if (length != k) return -1;
        total += count;
    }
    return total;
}

// Optimal solves, as many as VINTARO_SOAK_SOLVES says (2,000 unless set): the peak resident
// memory stays under 16 MiB and exceeds that of a run of 200 solves by less than 2 MiB. (The
// table's buffer may sit on huge pages in one run and not in another, which alone can make
// about 1 MiB of difference.)
TEST_F(Memory, PeakStaysSmallAndFlatOverManyOptimalSolves) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory swamps the figure";
    const char* setting = std::getenv("VINTARO_SOAK_SOLVES");
    const int solves = setting ? std::atoi(setting) : 2'000;
    const PeakRun few = runMeasuringPeak(VINTARO_STATS_EXE, dir(), "200 0\n");
    if (few.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    const PeakRun many =
        runMeasuringPeak(VINTARO_STATS_EXE, dir(), std::to_string(solves) + " 0\n");
    ASSERT_EQ(few.status, 0);
    ASSERT_EQ(many.status, 0);
    ASSERT_EQ(histogramTotal(few.out), 200);
    ASSERT_EQ(histogramTotal(many.out), solves);
    ASSERT_GT(few.peakKiB, 0);
    EXPECT_LT(many.peakKiB, 16 * 1024);
    EXPECT_LT(many.peakKiB - few.peakKiB, 2 * 1024);
    std::cout << "peak resident memory: " << few.peakKiB << " KiB after 200 solves, "
              << many.peakKiB << " KiB after " << solves << "\n";
}

// =============================================================================================
// Output that cannot be written and memory that cannot be had: a line on standard error and a
// status of their own, in every mode, the argument-free programs included.

std::function<void()> standardOutputTo(const char* device) {
    return [device] {
        const int fd = ::open(device, O_WRONLY);
        ::dup2(fd, 1);
    };
}

std::function<void()> addressSpaceLimit(rlim_t bytes) {
    return [bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
}

struct FailureCase {
    const char* what;
    const char* exe;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

using Failures = WithTable;

// With arguments, the system's reason is named whichever write fails: the last one, or an
// earlier one (a prompt flushed before reading, a batch line) after which the program went on.
// Started without arguments, the programs name it only when the last write fails, as they
// always have.
TEST_F(Failures, FullStandardOutputGivesStatusFour) {
    const std::string lost = ": error writing standard output\n";
    const std::string full = ": error writing standard output: No space left on device\n";
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::vector<FailureCase> cases = {
        {"interactive", VINTARO_EXE, {}, "q\n", 4, "", "vintaro" + lost},
        {"interactive solving", VINTARO_EXE, {}, zero + zero + "q\n", 4, "", "vintaro" + lost},
        {"statistics", VINTARO_STATS_EXE, {}, "3 0\n", 4, "", "vintaro_stats" + lost},
    };
#ifdef VINTARO_WITH_OPTIONS
    cases.push_back({"batch", VINTARO_EXE, {"--batch"}, zero + zero, 4, "", "vintaro" + full});
    cases.push_back({"version", VINTARO_EXE, {"--version"}, "", 4, "", "vintaro" + full});
    cases.push_back({"statistics with options",
                     VINTARO_STATS_EXE,
                     {"--table", "phase2.table"},
                     "3 0\n",
                     4,
                     "",
                     "vintaro_stats" + full});
#endif
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({c.exe, dir(), c.input, standardOutputTo("/dev/full"), c.args});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
#ifdef VINTARO_WITH_OPTIONS
    // Started with standard output closed: the reason is the closed descriptor.
    const std::string closed = ": error writing standard output: Bad file descriptor\n";
    const std::vector<FailureCase> closedCases = {
        {"batch", VINTARO_EXE, {"--batch"}, zero, 4, "", "vintaro" + closed},
        {"statistics with options",
         VINTARO_STATS_EXE,
         {"--count", "3", "--stop", "0", "--table", "phase2.table"},
         "",
         4,
         "",
         "vintaro_stats" + closed},
    };
    for (const FailureCase& c : closedCases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({c.exe, dir(), c.input, [] { ::close(1); }, c.args});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
    }
#endif
}

// As under "ulimit -v 5000": the table's buffer cannot be had. With a little more, the table fits
// but a second thread's stack does not.
TEST_F(Failures, AddressSpaceLimitGivesStatusFive) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs far more address space";
    if (*kProgramEmulator != '\0') {
        GTEST_SKIP() << "under an emulator the address-space limit binds the emulator, not the "
                        "program's own allocations";
    }
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::vector<FailureCase> cases = {
        {"interactive", VINTARO_EXE, {}, "q\n", 5, kBanner, "vintaro: out of memory\n"},
        {"statistics",
         VINTARO_STATS_EXE,
         {},
         "3 0\n",
         5,
         kStatsBanner,
         "vintaro_stats: out of memory\n"},
    };
#ifdef VINTARO_WITH_OPTIONS
    cases.push_back({"batch", VINTARO_EXE, {"--batch"}, zero, 5, "", "vintaro: out of memory\n"});
#endif
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome =
            run({c.exe, dir(), c.input, addressSpaceLimit(5000 * 1024), c.args});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
#ifdef VINTARO_WITH_OPTIONS
    // Seventeen lines: more than one thread's share of 16.
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += zero;
    const Outcome thread = run({VINTARO_EXE,
                                dir(),
                                seventeen,
                                addressSpaceLimit(12000 * 1024),
                                {"--batch", "--threads", "2"}});
    EXPECT_EQ(thread.status, 5);
    EXPECT_EQ(thread.out, "");
    EXPECT_EQ(thread.err, "vintaro: cannot start a thread: Resource temporarily unavailable\n");
#endif
}

#ifdef VINTARO_WITH_OPTIONS
// =============================================================================================
// A lengths table that cannot be made or mapped: status 1, one line naming the file, the cause
// and what is needed, nothing built and nothing left behind. (The tests with the table itself
// are in lengths_programs_test.cpp.)

// "104,857,600 bytes (0.1 GB)".
std::string bytesText(std::uintmax_t bytes) {
    const std::string plain = std::to_string(bytes);
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) text += ',';
        text += plain[i];
    }
    char gb[32];
    std::snprintf(gb, sizeof gb, " bytes (%.1f GB)", static_cast<double>(bytes) / 1e9);
    return text + gb;
}

const std::string kLengthsTableBytes = "2,617,716,736 bytes (2.6 GB)";
const std::string kStatsStartFound = kStatsBanner + vtr::app::kTableFoundMessage;

using LengthsTableFailure = WithTable;

TEST_F(LengthsTableFailure, TooLittleDiskOrAReadOnlyDirectory) {
    if (!privateMounts().empty()) GTEST_SKIP() << "cannot mount a small tmpfs: " << privateMounts();
    for (const unsigned long flags : {0ul, static_cast<unsigned long>(MS_RDONLY)}) {
        TempDir dir;
        const ScopedMount mount(dir.path(), "tmpfs", flags, "size=64m");
        ASSERT_EQ(mount.error(), "");
        const fs::path file = dir / "lengths.table";
        const Outcome outcome =
            run({VINTARO_STATS_EXE,
                 this->dir(),
                 "",
                 {},
                 {"--count", "1", "--stop", "0", "--lengths-table", file.string()}});
        const std::string cause = flags == 0
                                      ? "not enough disk space: writing it needs " +
                                            kLengthsTableBytes + "; the disk has " +
                                            bytesText(fs::space(dir.path()).available) + " free"
                                      : "cannot be written: Read-only file system";
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, kStatsStartFound);
        EXPECT_EQ(outcome.err,
                  "vintaro_stats: lengths table " + file.string() + ": " + cause + "\n");
        EXPECT_EQ(describe(dir.path()).listing, "");
    }
}

// As under "ulimit -v": too little address space to build the table, whether the run names its
// stop or asks for it (and takes the table up once answered).
TEST_F(LengthsTableFailure, TooLittleAddressSpace) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs far more address space";
    if (*kProgramEmulator != '\0') {
        GTEST_SKIP() << "under an emulator the address-space limit binds the emulator, not the "
                        "program's own allocations";
    }
    TempDir dir;
    const fs::path missing = dir / "missing";
    struct Case {
        const char* exe;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const std::string building =
        "not enough memory: building it needs " + kLengthsTableBytes + " of memory";
    const Case cases[] = {
        {VINTARO_STATS_EXE,
         {"--count", "1", "--stop", "0", "--lengths-table", missing.string()},
         kStatsStartFound,
         "vintaro_stats: lengths table " + missing.string() + ": " + building + "\n"},
        {VINTARO_STATS_EXE,
         {"--lengths-table", missing.string()},
         kStatsStartFound + "How many random solves?\n"
                            "How many moves to stop searching at? (Enter 0 for optimal solves.)\n",
         "vintaro_stats: lengths table " + missing.string() + ": " + building + "\n"},
        {VINTARO_EXE,
         {"--batch", "--lengths-table", missing.string()},
         "",
         "vintaro: lengths table " + missing.string() + ": " + building + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome outcome = run({c.exe, this->dir(), "", addressSpaceLimit(1ul << 30), c.args});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(describe(dir.path()).listing, "");
}
#endif

#ifdef VINTARO_WITH_OPTIONS
// =============================================================================================
// Hostile batch input: one record per line that is not skipped, in order, whatever the bytes,
// the line lengths or where the program's reads cut the lines.

// The records the batch must write: each line (split at '\n' only) read whole, the scrambles
// solved by the library.
std::string expectedRecords(const std::string& input) {
    std::string text;
    std::size_t line = 0;
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const auto r = vtr::detail::readStrictLine(std::string_view(input).substr(pos, end - pos));
        ++line;
        pos = end + 1;
        if (r.skipped) continue;
        if (!r.status.ok()) {
            text += "line " + std::to_string(line) + ": " + r.status.detail() + "\n";
        } else {
            const vtr::Solution s = generatedSolver().solve(r.scramble);
            text += std::to_string(s.length) + ": " + s.text + "\n";
        }
    }
    return text;
}

TEST_F(HostileInput, BatchWritesOneRecordPerLineWhateverTheBytes) {
    const std::string fourteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    std::mt19937 engine(20'240'602);
    std::string anyBytes(1 << 20, '\0');
    for (char& byte : anyBytes) byte = static_cast<char>(engine());
    struct Case {
        const char* what;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {"fourteen values of 75,000 digits", repeated("1" + std::string(75'000, '0'), 14) + "\n",
         0},
        {"a hex value of a million digits",
         "0x" + std::string(1 << 20, 'f') + " " + repeated("1", 13) + "\n", 0},
        {"a megabyte of white space, then a line", std::string(1 << 20, ' ') + "\n" + fourteen, 0},
        {"NUL bytes", "1 2 3 4 5 6 7\0 8 9 10 11 12 13 14\n\0\0\0\n"s + fourteen + "\0\n"s, 3},
        {"CRLF line ends", fourteen + "\r\n\r\n" + repeated("5", 14) + "\r\n", 0},
        {"a 4 MiB token without a line end", fourteen + " " + std::string(4 << 20, '7'), 3},
        {"a megabyte of any bytes", anyBytes, 3},
        {"lines of random values", randomValueLines(engine, 300), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({VINTARO_EXE, dir(), c.input, {}, {"--batch"}});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, expectedRecords(c.input));
    }
}

// Memory stays flat in the input: a 64 MiB line and 200,000 more lines take no more than a
// short input.
TEST_F(Memory, BatchPeakDoesNotGrowWithTheInput) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory swamps the figure";
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const PeakRun small = runMeasuringPeak(VINTARO_EXE, dir(), zero, {"--batch", "--threads", "1"});
    if (small.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    const PeakRun large = runMeasuringPeak(
        VINTARO_EXE, dir(),
        std::string(64 << 20, '1') + "\n" + repeated("x", 200'000, "\n") + "\n" + zero,
        {"--batch", "--threads", "1"});
    ASSERT_EQ(small.status, 0);
    ASSERT_EQ(large.status, 3);
    EXPECT_EQ(small.out, "0: \n");
    EXPECT_TRUE(large.out.ends_with("line 200001: \"x\" is not an integer\n0: \n"));
    ASSERT_GT(small.peakKiB, 0);
    EXPECT_LT(large.peakKiB - small.peakKiB, 2 * 1024);
    std::cout << "batch peak resident memory: " << small.peakKiB << " KiB for one line, "
              << large.peakKiB << " KiB for 64 MiB and 200,000 lines\n";
}
#endif

}  // namespace

#endif  // !_WIN32
