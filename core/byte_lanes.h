// Counting the bytes that pass a vector compare, 16 at a time (SSE2, part of every x86-64
// processor). Header-only.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstdint>

namespace vintaro_core {

// N counters that sum compare results (0xFF per matching byte) in byte lanes and add the lanes
// up before they can wrap. A plain counting loop over bytes would have its increments of one
// counter wait on each other.
template <int N>
class LaneCounters {
  public:
    LaneCounters() {
        for (__m128i& lane : lanes_) lane = _mm_setzero_si128();
    }

    // Adds one vector of compare results to counter i.
    void add(int i, __m128i matches) { lanes_[i] = _mm_sub_epi8(lanes_[i], matches); }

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
            const __m128i sums = _mm_sad_epu8(lanes_[i], _mm_setzero_si128());
            counts_[i] +=
                static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
            lanes_[i] = _mm_setzero_si128();
        }
        steps_ = 0;
    }

    __m128i lanes_[N];
    int steps_ = 0;
    std::array<std::uint32_t, N> counts_{};
};

}  // namespace vintaro_core
