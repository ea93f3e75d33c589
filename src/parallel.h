// Spreading independent work over threads: the one loop behind every face that solves many
// scrambles at once. The caller keeps results in index order, so what it writes does not
// depend on the thread count. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vtr::detail {

// The number of threads "all cores" means here: at least 1.
unsigned hardwareThreads();

// The most threads parallelFor runs on, whatever it is asked for.
inline constexpr unsigned kMostThreads = 1024;

// The most indices in one range handed out, unless a caller names another, so that the calling
// thread checks often whether to stop: an index is about one solve, 64 of them a few
// milliseconds.
inline constexpr std::size_t kMostRange = 64;

// The fewest scrambles a many-scramble call starts a thread for: starting one costs about as
// much as a few solves, and with a thread per scramble a call asked for a thousand threads
// would start them for a few thousand solves.
inline constexpr std::size_t kSolvesPerThread = 16;

// How a call's indices are handed out.
struct Spread {
    // The most indices in one range.
    std::size_t mostRange = kMostRange;
    // One thread per this many indices at most (the calling thread counts as one).
    std::size_t perThread = 1;
};

// Calls work(begin, end) for consecutive index ranges covering [0, count) exactly once, on up
// to `threads` threads (0 means hardwareThreads()), the calling thread among them, and returns
// when all are done. No more threads run than kMostThreads, or than one per `spread.perThread`
// indices (rounded up). `work` must not throw. Throws std::system_error when a thread cannot be
// started, after the threads already started have finished.
//
// `stopRequested`, when given, is called on the calling thread between the ranges it works on.
// Once it returns true (or throws), no thread takes another range; parallelFor returns false
// (or passes the exception on) when the ranges in progress are done. Otherwise returns true.
// Ranges hold at most `spread.mostRange` indices.
bool parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work,
                 const std::function<bool()>& stopRequested = {}, Spread spread = {});

// How many threads parallelFor has started in this process, each counted by the thread itself
// as it begins: what tests of a call's thread count read.
std::uint64_t threadsStarted();

}  // namespace vtr::detail
