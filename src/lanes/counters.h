// Counting the bytes that pass a vector compare, 16 at a time, on the lane seam. Header-only.
#pragma once

#include <array>
#include <cstdint>

#include "src/lanes/lanes.h"

namespace vtr::detail {

// N counters that sum compare results (0xFF per matching byte) in byte lanes and add the lanes
// up before they can wrap. A plain counting loop over bytes would have its increments of one
// counter wait on each other.
template <int N>
class LaneCounters {
  public:
    LaneCounters() {
        for (lanes::Bytes16& lane : lanes_) lane = lanes::zero();
    }

    // Adds one vector of compare results to counter i.
    void add(int i, lanes::Bytes16 matches) { lanes_[i] = lanes::sub(lanes_[i], matches); }

    // Ends one round of adds (at most one per counter).
    void step() {
        if (++steps_ == 255) flush();
    }

    std::uint32_t total(int i) {
        flush();
        return counts_[i];
    }

  private:
    void flush() {
        for (int i = 0; i < N; ++i) {
            counts_[i] += lanes::sum(lanes_[i]);
            lanes_[i] = lanes::zero();
        }
        steps_ = 0;
    }

    lanes::Bytes16 lanes_[N];
    int steps_ = 0;
    std::array<std::uint32_t, N> counts_{};
};

}  // namespace vtr::detail
