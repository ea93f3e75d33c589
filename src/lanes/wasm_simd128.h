// The 16-byte lane operations on WebAssembly SIMD128 (built with -msimd128). Header-only.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

namespace vtr::detail::lanes_wasm_simd128 {

inline constexpr const char* kName = "SIMD128";

using Bytes16 = v128_t;

inline Bytes16 load(const std::uint8_t* p) {
    return wasm_v128_load(p);
}
// WebAssembly loads take any address, but callers must still pass a 16-byte aligned p, since the
// SSE2 counterpart faults on others.
inline Bytes16 loadAligned(const std::uint8_t* p) {
    return wasm_v128_load(p);
}
inline void store(std::uint8_t* p, Bytes16 x) {
    wasm_v128_store(p, x);
}
inline void storeAligned(std::uint8_t* p, Bytes16 x) {
    wasm_v128_store(p, x);
}

inline Bytes16 splat(std::uint8_t v) {
    return wasm_u8x16_splat(v);
}
inline Bytes16 zero() {
    return wasm_i64x2_const(0, 0);
}

inline Bytes16 add(Bytes16 x, Bytes16 y) {
    return wasm_i8x16_add(x, y);
}
// Wraps modulo 256, so subtracting an equal() result of 0xFF adds 1 to that byte, which
// LaneCounters counts with.
inline Bytes16 sub(Bytes16 x, Bytes16 y) {
    return wasm_i8x16_sub(x, y);
}
// Has to be the unsigned form: a signed minimum would read 0x80 as -128 and pick it over 0x01.
inline Bytes16 min(Bytes16 x, Bytes16 y) {
    return wasm_u8x16_min(x, y);
}
inline Bytes16 equal(Bytes16 x, Bytes16 y) {
    return wasm_i8x16_eq(x, y);
}

inline Bytes16 interleaveLow(Bytes16 x, Bytes16 y) {
    // Indices 0 to 15 pick bytes of x, 16 to 31 bytes of y.
    return wasm_i8x16_shuffle(x, y, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline Bytes16 interleaveHigh(Bytes16 x, Bytes16 y) {
    return wasm_i8x16_shuffle(x, y, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

inline unsigned topBits(Bytes16 x) {
    return wasm_i8x16_bitmask(x);
}

// No sum of absolute differences here: bytes are added pairwise into 16 and then 32 bits.
inline std::uint32_t sum(Bytes16 x) {
    // No lane can overflow: a pair reaches at most 510, a group of four 1020, the total 4080.
    const Bytes16 quads = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(x));
    return wasm_u32x4_extract_lane(quads, 0) + wasm_u32x4_extract_lane(quads, 1) +
           wasm_u32x4_extract_lane(quads, 2) + wasm_u32x4_extract_lane(quads, 3);
}

}  // namespace vtr::detail::lanes_wasm_simd128
