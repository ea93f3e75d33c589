// The 16-byte lane operations on NEON (AArch64's Advanced SIMD). Header-only.
#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace vtr::detail::lanes_neon {

inline constexpr const char* kName = "NEON";

using Bytes16 = uint8x16_t;

inline Bytes16 load(const std::uint8_t* p) {
    return vld1q_u8(p);
}
inline Bytes16 loadAligned(const std::uint8_t* p) {
    return vld1q_u8(p);
}
inline void store(std::uint8_t* p, Bytes16 x) {
    vst1q_u8(p, x);
}
inline void storeAligned(std::uint8_t* p, Bytes16 x) {
    vst1q_u8(p, x);
}

inline Bytes16 splat(std::uint8_t v) {
    return vdupq_n_u8(v);
}
inline Bytes16 zero() {
    return vdupq_n_u8(0);
}

inline Bytes16 add(Bytes16 x, Bytes16 y) {
    return vaddq_u8(x, y);
}
inline Bytes16 sub(Bytes16 x, Bytes16 y) {
    return vsubq_u8(x, y);
}
inline Bytes16 min(Bytes16 x, Bytes16 y) {
    return vminq_u8(x, y);
}
inline Bytes16 equal(Bytes16 x, Bytes16 y) {
    return vceqq_u8(x, y);
}

inline Bytes16 interleaveLow(Bytes16 x, Bytes16 y) {
    return vzip1q_u8(x, y);
}
inline Bytes16 interleaveHigh(Bytes16 x, Bytes16 y) {
    return vzip2q_u8(x, y);
}

// NEON has no byte mask move: each top bit is weighted by its place in its half and each half
// summed across.
inline unsigned topBits(Bytes16 x) {
    static constexpr std::uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                  1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits =
        vandq_u8(vcltq_s8(vreinterpretq_s8_u8(x), vdupq_n_s8(0)), vld1q_u8(kWeights));
    return vaddv_u8(vget_low_u8(bits)) | static_cast<unsigned>(vaddv_u8(vget_high_u8(bits))) << 8;
}

inline std::uint32_t sum(Bytes16 x) {
    return vaddlvq_u8(x);
}

}  // namespace vtr::detail::lanes_neon
