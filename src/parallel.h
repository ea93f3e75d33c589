// Spreading independent work over threads: the one loop behind every face that solves many
// scrambles at once. The caller keeps results in index order, so what it writes does not
// depend on the thread count. Safe to call from any thread.
#pragma once

#include <cstddef>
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

// Calls work(begin, end) for consecutive index ranges covering [0, count) exactly once, on up
// to `threads` threads (0 means hardwareThreads()), the calling thread among them, and returns
// when all are done. No more threads run than kMostThreads or than there are indices. `work`
// must not throw. Throws std::system_error when a thread cannot be started, after the threads
// already started have finished.
//
// `stopRequested`, when given, is called on the calling thread between the ranges it works on.
// Once it returns true (or throws), no thread takes another range; parallelFor returns false
// (or passes the exception on) when the ranges in progress are done. Otherwise returns true.
// Ranges hold at most `mostRange` indices.
bool parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work,
                 const std::function<bool()>& stopRequested = {},
                 std::size_t mostRange = kMostRange);

}  // namespace vtr::detail
