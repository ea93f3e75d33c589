#include "src/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vtr::detail {
namespace {

// Threads joined when the object goes: std::jthread without the stop token, which not every
// standard library has (Emscripten's libc++ does not).
struct JoiningThreads {
    std::vector<std::thread> threads;
    JoiningThreads() = default;
    JoiningThreads(const JoiningThreads&) = delete;
    JoiningThreads& operator=(const JoiningThreads&) = delete;
    ~JoiningThreads() {
        for (std::thread& t : threads) t.join();
    }
};

std::atomic<std::uint64_t> started{0};

}  // namespace

std::uint64_t threadsStarted() {
    return started.load();
}

unsigned hardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t, std::size_t)>& work,
                 const std::function<bool()>& stopRequested, Spread spread) {
    if (threads == 0) threads = hardwareThreads();
    threads = std::min(threads, kMostThreads);
    if (count == 0) return true;
    // Small ranges taken from a shared counter balance solves of unequal cost; 64 ranges per
    // thread keep the counter's traffic negligible beside a solve.
    const std::size_t grain = std::clamp<std::size_t>(count / (std::size_t{threads} * 64), 1,
                                                      std::max<std::size_t>(1, spread.mostRange));
    const auto ranges = (count + grain - 1) / grain;
    const std::size_t perThread = std::max<std::size_t>(1, spread.perThread);
    threads = static_cast<unsigned>(
        std::min({std::size_t{threads}, ranges, (count + perThread - 1) / perThread}));
    std::atomic<std::size_t> next{0};
    const auto take = [&](std::size_t r) { work(r * grain, std::min(count, (r + 1) * grain)); };
    auto run = [&] {
        for (std::size_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < ranges;) take(r);
    };
    JoiningThreads helpers;
    helpers.threads.reserve(threads - 1);
    try {
        for (unsigned t = 1; t < threads; ++t) {
            helpers.threads.emplace_back([&] {
                started.fetch_add(1);
                run();
            });
        }
    } catch (...) {
        // The started threads join when `helpers` goes; their ranges are done by then.
        next.store(ranges);
        throw;
    }
    if (!stopRequested) {
        run();
        return true;
    }
    try {
        for (std::size_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < ranges;) {
            take(r);
            if (stopRequested()) {
                // The other threads end after their current range, and join when `helpers` goes.
                next.store(ranges);
                return false;
            }
        }
    } catch (...) {
        next.store(ranges);
        throw;
    }
    return true;
}

}  // namespace vtr::detail
