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

}  // namespace

unsigned hardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t, std::size_t)>& work) {
    if (threads == 0) threads = hardwareThreads();
    if (count == 0) return;
    // Small ranges taken from a shared counter balance solves of unequal cost; 64 ranges per
    // thread keep the counter's traffic negligible beside a solve.
    const std::size_t grain = std::max<std::size_t>(1, count / (std::size_t{threads} * 64));
    const auto ranges = (count + grain - 1) / grain;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, ranges));
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t r; (r = next.fetch_add(1, std::memory_order_relaxed)) < ranges;) {
            work(r * grain, std::min(count, (r + 1) * grain));
        }
    };
    JoiningThreads helpers;
    helpers.threads.reserve(threads - 1);
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.threads.emplace_back(run);
    } catch (...) {
        // The started threads join when `helpers` goes; their ranges are done by then.
        next.store(ranges);
        throw;
    }
    run();
}

}  // namespace vtr::detail
