// Spreading independent work over threads: the one loop behind every face that solves many
// scrambles at once. The caller keeps results in index order, so what it writes does not
// depend on the thread count. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace vtr::detail {

// The number of threads "all cores" means here: at least 1.
unsigned hardwareThreads();

// Calls work(begin, end) for consecutive index ranges covering [0, count) exactly once, on up
// to `threads` threads (0 means hardwareThreads()), the calling thread among them, and returns
// when all are done. `work` must not throw. Throws std::system_error when a thread cannot be
// started, after the threads already started have finished.
void parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace vtr::detail
