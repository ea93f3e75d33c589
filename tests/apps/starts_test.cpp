// First starts of both programs run side by side or killed part-way: every start succeeds, and
// the directory holds no table file or the whole table, whatever the moment of the kill. The
// programs run as built, each in a process of its own (tests/support/process.h); the kills at
// chosen system calls trace the program with ptrace, and skip where that is refused.
#include <gtest/gtest.h>

#if defined(_WIN32)

TEST(Reliability, NeedsPosix) {
    GTEST_SKIP() << "these tests run the programs as POSIX processes (fork, signals, ptrace); "
                    "Windows has none of them";
}

#else

#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtr::test;

// =============================================================================================
// Simultaneous first starts.

TEST(SimultaneousFirstStarts, AllSucceedAndLeaveOneWholeTable) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        Gate gate;
        std::vector<std::pair<const QuickStart*, Child> > children;
        for (int i = 0; i < 8; ++i) {
            const QuickStart* program = kBothPrograms[i % 2];
            children.emplace_back(program,
                                  start({program->exe, dir.path(), program->input, {}}, &gate));
        }
        gate.open();
        int generating = 0;
        for (auto& [program, child] : children) {
            const Outcome outcome = finish(child);
            EXPECT_EQ(outcome.status, 0) << program->name;
            EXPECT_EQ(outcome.err, "") << program->name;
            const std::string out = withoutTimes(outcome.out);
            if (out == program->output(kGenerating)) {
                ++generating;
            } else {
                EXPECT_EQ(out, program->output(kFound)) << program->name;
            }
        }
        // The directory was empty, so at least the first to look found no file.
        EXPECT_GE(generating, 1);
        EXPECT_EQ(describe(dir.path()).listing, kOnlyTheTable);
    }
}

// =============================================================================================
// First starts killed part-way.

// The start after a killed one, in the directory it left: it succeeds, reading the table if one
// was left or writing it otherwise, and adds no file but the table.
void expectNextStartSucceeds(const QuickStart& program, const fs::path& dir, const DirState& left) {
    const Outcome outcome = run(program, dir);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(withoutTimes(outcome.out), program.output(left.hasTable ? kFound : kGenerating));
    const DirState after = describe(dir);
    EXPECT_TRUE(after.tableWhole);
    std::string expected = left.listing;
    if (!left.hasTable) expected.insert(0, kOnlyTheTable);
    EXPECT_EQ(after.listing, expected);
}

// A point of a traced run named so that it carries over to another run of the same program: the
// k-th stop at this entry or exit of this system call. Runs of one program do not all make the
// same system calls: the C library may add one now and then (glibc's mkstemp, in about one run
// in 20, draws the random bits of its name a second time, through getrandom), so the n-th stop
// of one run need not be the n-th of the next. Where the kernel does not name the calls, the
// k-th stop is the k-th of the run.
struct Landmark {
    long call;
    bool entry;
    int occurrence;
    auto operator<=>(const Landmark&) const = default;
};

// Names the stops of one run in turn.
class Landmarks {
  public:
    Landmark next(const SyscallStop& stop) {
        return {stop.call, stop.entry, ++seen_[{stop.call, stop.entry}]};
    }

  private:
    std::map<std::pair<long, bool>, int> seen_;
};

// Kills a first start at system calls throughout its run: around every change it makes to the
// directory, and at regular steps in between. Killed at any point, the directory holds no table
// file or the whole table, and the next start succeeds. The state is also checked at every
// stop of an undisturbed run, which is what a kill there would leave.
TEST(KilledFirstStart, LeavesNoTableOrTheWholeTableAtEverySystemCall) {
    TempDir probe;
    std::vector<DirState> seen;          // seen[n - 1]: the directory while stopped at stop n
    std::map<Landmark, int> probeStops;  // the stop of the undisturbed run at each landmark
    Landmarks probeLandmarks;
    const Traced whole = runTraced(VINTARO_EXE, probe.path(), [&](const SyscallStop& stop) {
        seen.push_back(describe(probe.path()));
        probeStops.emplace(probeLandmarks.next(stop), stop.n);
        return false;
    });
    if (whole.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(describe(probe.path()).listing, kOnlyTheTable);

    std::set<int> killAt = {1, whole.stops};
    bool sawTemporary = false;
    for (int n = 1; n <= whole.stops; ++n) {
        const DirState& state = seen[n - 1];
        EXPECT_TRUE(!state.hasTable || state.tableWhole) << "at stop " << n << ":\n"
                                                         << state.listing;
        sawTemporary |= state.listing.find("phase2.table.XXXXXX") != std::string::npos;
        if (n % 16 == 0) killAt.insert(n);
        if (n > 1 && state.listing != seen[n - 2].listing) {
            // The system call between stops n - 1 and n changed the directory: kill before it,
            // after it, and one step later.
            killAt.insert({n - 1, n, std::min(n + 1, whole.stops)});
        }
    }
    // The run went through the temporary file to the table, so the kills cover the writing.
    EXPECT_TRUE(sawTemporary);
    // A start that changes the directory at many system calls (one per block written, say)
    // would make too many kills; every stop is checked above, so keep an even sample.
    constexpr std::size_t kMostKills = 64;
    if (killAt.size() > kMostKills) {
        const std::vector<int> all(killAt.begin(), killAt.end());
        killAt.clear();
        for (std::size_t i = 0; i < kMostKills; ++i) {
            killAt.insert(all[i * (all.size() - 1) / (kMostKills - 1)]);
        }
    }

    std::map<std::string, std::unique_ptr<TempDir> > leftStates;
    for (const int stop : killAt) {
        // Killed at the first of its stops that the probe also made, at or after the probe's
        // stop `stop`: that very stop where this run made the same calls so far, the next stop
        // both made where this run left out the probe's call at `stop`. Calls that only this
        // run makes are passed over.
        auto dir = std::make_unique<TempDir>();
        Landmarks landmarks;
        const Traced killed = runTraced(VINTARO_EXE, dir->path(), [&](const SyscallStop& at) {
            const auto found = probeStops.find(landmarks.next(at));
            return found != probeStops.end() && found->second >= stop;
        });
        ASSERT_TRUE(killed.killed) << "stop " << stop;
        const DirState left = describe(dir->path());
        EXPECT_TRUE(!left.hasTable || left.tableWhole) << "killed at stop " << stop << ":\n"
                                                       << left.listing;
        leftStates.emplace(left.listing, std::move(dir));
    }
    // Starts from equal leftovers behave alike: one next start per distinct leftover.
    for (const auto& [listing, dir] : leftStates) {
        SCOPED_TRACE("next start after a kill that left:\n" + listing);
        const DirState left = describe(dir->path());
        expectNextStartSucceeds(kInteractiveStart, dir->path(), left);
    }
}

// The statistics program killed after delays spread over the length of a whole first start.
TEST(KilledFirstStart, StatisticsStartKilledAfterAnyDelayLeavesNoTableOrTheWholeTable) {
    const auto begin = std::chrono::steady_clock::now();
    {
        TempDir dir;
        expectFirstStart(kStatsStart, run(kStatsStart, dir.path()));
    }
    const auto length = std::chrono::steady_clock::now() - begin;
    constexpr int kSteps = 8;
    for (int step = 0; step <= kSteps; ++step) {
        const auto delay = length * step / kSteps;
        SCOPED_TRACE(
            "killed after " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) +
            " us");
        TempDir dir;
        Child child = start({kStatsStart.exe, dir.path(), kStatsStart.input, {}});
        std::this_thread::sleep_for(delay);
        ::kill(child.pid, SIGKILL);
        finish(child);
        const DirState left = describe(dir.path());
        EXPECT_TRUE(!left.hasTable || left.tableWhole) << left.listing;
        expectNextStartSucceeds(kStatsStart, dir.path(), left);
    }
}

}  // namespace

#endif  // !_WIN32
