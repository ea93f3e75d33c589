// The public library at its edges: many-scramble calls asked for absurd thread counts or told to
// stop part-way, and objects used after they were moved from.
#include <gtest/gtest.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "src/parallel.h"
#include "tests/support/support.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#endif

namespace {

const vtr::Solver& solver() {
    static const vtr::Solver s;
    return s;
}

std::vector<vtr::Scramble> draws(std::size_t count, std::uint32_t seed) {
    vtr::ScrambleDraws d(seed);
    std::vector<vtr::Scramble> scrambles(count);
    for (vtr::Scramble& s : scrambles) s = d.next();
    return scrambles;
}

std::vector<std::int8_t> lengthsOneByOne(const std::vector<vtr::Scramble>& scrambles) {
    std::vector<std::int8_t> lengths;
    for (const vtr::Scramble& s : scrambles) {
        lengths.push_back(static_cast<std::int8_t>(solver().optimalLength(s)));
    }
    return lengths;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

#if !defined(_WIN32)
// Any thread count, up to the largest an unsigned holds, gives the same lengths on at most 1024
// threads: in a process whose address space leaves room for some 1,500 thread stacks, where one
// thread per scramble (thousands) could not start.
TEST(ManyAtOnce, AnyThreadCountRunsOnFewThreadsWithTheSameLengths) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' run-time needs an unlimited address space";
    if (*vtr::test::kProgramEmulator != '\0') {
        GTEST_SKIP() << "under an emulator the address-space limit binds the emulator too";
    }
    const std::vector<vtr::Scramble> scrambles = draws(3000, 17);
    const std::vector<std::int8_t> expected = lengthsOneByOne(scrambles);
    long sizeKiB = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) sizeKiB = std::stol(line.substr(7));
    }
    if (sizeKiB < 0) GTEST_SKIP() << "no /proc/self/status to read the address space's size from";
    for (const unsigned threads : {3000u, 65536u, UINT_MAX}) {
        SCOPED_TRACE(threads);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // 12 GiB more than now: 1536 stacks of 8 MiB, where 3000 threads would take 24 GiB.
            const rlim_t limit = static_cast<rlim_t>(sizeKiB + (12L << 20)) * 1024;
            const rlimit space{limit, limit};
            if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(3);
            std::vector<std::int8_t> lengths(scrambles.size(), -1);
            try {
                solver().optimalLengths(scrambles, lengths, threads);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(lengths == expected ? 0 : 1);
        }
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(0, WEXITSTATUS(raw)) << "1: other lengths, 2: an exception (no thread), 3: no "
                                          "limit";
    }
}
#endif

#if defined(__linux__)
// The threads of this process now, from the kernel's list of them.
std::size_t liveThreads() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}
#endif

// A many-scramble call starts one thread per 16 scrambles at most, whatever count it is asked
// for: counted by the threads themselves as they begin, and, on Linux, never more alive in the
// kernel's list of the process's threads whenever the calling thread asks whether to stop.
TEST(ManyAtOnce, StartsNoMoreThreadsThanBlocksOfSixteenScrambles) {
    struct Row {
        std::size_t scrambles;
        unsigned threads;
        std::size_t most;  // threads at most, the calling one among them
    };
    // 188 blocks of 16 in 3000 scrambles (the last one short).
    const Row rows[] = {{1, 8, 1},    {16, 8, 1},        {17, 8, 2},           {40, 2, 2},
                        {3000, 2, 2}, {3000, 1024, 188}, {3000, UINT_MAX, 188}};
#if defined(__linux__)
    // Some run-times start a helper thread of their own at the process's first thread start
    // (ThreadSanitizer does): one started and joined here keeps it out of the counts below.
    std::thread([] {}).join();
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.scrambles << " scrambles, " << row.threads);
        const std::vector<vtr::Scramble> scrambles(row.scrambles, vtr::Scramble{});
        std::vector<std::int8_t> lengths(scrambles.size(), -1);
        const std::uint64_t before = vtr::detail::threadsStarted();
#if defined(__linux__)
        const std::size_t alive = liveThreads();
        std::size_t mostAlive = 0;
        solver().optimalLengths(scrambles, lengths, row.threads, [&] {
            mostAlive = std::max(mostAlive, liveThreads() - alive + 1);
            return false;
        });
        EXPECT_LE(mostAlive, row.most);
#else
        solver().optimalLengths(scrambles, lengths, row.threads);
#endif
        const std::uint64_t started = vtr::detail::threadsStarted() - before;
        EXPECT_LE(started + 1, row.most);
        // Work enough for more than one thread is spread over more than one.
        if (row.most > 1) {
            EXPECT_GE(started, 1u);
        }
        EXPECT_EQ(std::vector<std::int8_t>(scrambles.size(), 0), lengths);
    }
}

// Stopped by its callback, a call returns false having solved only part of the scrambles, each of
// those right; never stopped, it returns true with every length, as without a callback. The
// callback runs on the calling thread, between the runs of scrambles that thread solves.
TEST(ManyAtOnce, StopRequestEndsTheCallEarly) {
    const std::vector<vtr::Scramble> scrambles = draws(5000, 23);
    const std::vector<std::int8_t> expected = lengthsOneByOne(scrambles);
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        // One thread works through the scrambles in order and asks after each run; with more,
        // the others may have begun a few runs meanwhile.
        const int stopAt = threads == 1 ? 3 : 1;
        const auto caller = std::this_thread::get_id();
        int calls = 0;
        bool elsewhere = false;
        std::vector<std::int8_t> lengths(scrambles.size(), -1);
        EXPECT_FALSE(solver().optimalLengths(scrambles, lengths, threads, [&] {
            elsewhere |= std::this_thread::get_id() != caller;
            return ++calls == stopAt;
        }));
        EXPECT_EQ(stopAt, calls);
        EXPECT_FALSE(elsewhere);
        const auto written =
            std::count_if(lengths.begin(), lengths.end(), [](std::int8_t n) { return n >= 0; });
        EXPECT_GE(written, stopAt);
        EXPECT_LT(written, static_cast<long>(scrambles.size()) / 2);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i] >= 0) {
                ASSERT_EQ(expected[i], lengths[i]) << i;
            }
        }
        if (threads == 1) {
            EXPECT_TRUE(std::all_of(lengths.begin(), lengths.begin() + written,
                                    [](std::int8_t n) { return n >= 0; }));
        }

        std::vector<std::int8_t> all(scrambles.size(), -1);
        EXPECT_TRUE(solver().lengthsWithin(scrambles, 0, all, threads, [] { return false; }));
        EXPECT_EQ(expected, all);
    }
}

// An exception from the callback stops the call the same way and comes out of it.
TEST(ManyAtOnce, ExceptionFromTheStopRequestIsPassedOn) {
    const std::vector<vtr::Scramble> scrambles = draws(2000, 29);
    std::vector<std::int8_t> lengths(scrambles.size(), -1);
    for (const unsigned threads : {1u, 3u}) {
        EXPECT_THROW(solver().optimalLengths(scrambles, lengths, threads,
                                             []() -> bool { throw std::range_error("stop"); }),
                     std::range_error);
    }
}

// A moved-from source of draws has no engine: next() on it says so, and it draws again once
// another is moved into it.
TEST(Draws, MovedFromObjectThrowsAndCanBeMovedIntoAgain) {
    vtr::ScrambleDraws first(5489);
    vtr::ScrambleDraws second(std::move(first));
    EXPECT_THROW(static_cast<void>(first.next()),
                 std::logic_error);  // NOLINT(bugprone-use-after-move)
    vtr::ScrambleDraws third(1);
    third = std::move(second);
    EXPECT_THROW(static_cast<void>(second.next()),
                 std::logic_error);  // NOLINT(bugprone-use-after-move)
    first = vtr::ScrambleDraws(5489);
    EXPECT_EQ(first.next(), third.next());
}

}  // namespace
