// The lane operations 64 bytes wide on AVX-512 (F and BW), for the kernels of the AVX-512
// level, which include this inside their target region (src/kernels_avx512.cpp) after
// <immintrin.h>. Compares go straight into bit masks (atMostBits, equalBits). Header-only.
#pragma once

namespace vtr::detail::lanes_avx512 {

inline constexpr const char* kName = "AVX-512";

using Bytes64 = __m512i;

inline Bytes64 load(const std::uint8_t* p) {
    return _mm512_loadu_si512(p);
}
inline void store(std::uint8_t* p, Bytes64 x) {
    _mm512_storeu_si512(p, x);
}
inline Bytes64 splat(std::uint8_t v) {
    return _mm512_set1_epi8(static_cast<char>(v));
}
inline Bytes64 zero() {
    return _mm512_setzero_si512();
}
inline Bytes64 add(Bytes64 x, Bytes64 y) {
    return _mm512_add_epi8(x, y);
}
inline Bytes64 sub(Bytes64 x, Bytes64 y) {
    return _mm512_sub_epi8(x, y);
}
inline Bytes64 min(Bytes64 x, Bytes64 y) {
    return _mm512_min_epu8(x, y);
}
inline Bytes64 equal(Bytes64 x, Bytes64 y) {
    return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(x, y));
}
inline std::uint64_t topBits(Bytes64 x) {
    return _mm512_movepi8_mask(x);
}
// Bit i set where byte i of x is at most that of cap (unsigned).
inline std::uint64_t atMostBits(Bytes64 x, Bytes64 cap) {
    return _mm512_cmple_epu8_mask(x, cap);
}
// Bit i set where byte i of x equals that of y.
inline std::uint64_t equalBits(Bytes64 x, Bytes64 y) {
    return _mm512_cmpeq_epi8_mask(x, y);
}
// The 64 bytes that start `Blocks` 16-byte blocks into the 128 of lo then hi (Blocks 1 to 3).
template <int Blocks>
inline Bytes64 blocksFrom(Bytes64 lo, Bytes64 hi) {
    static_assert(Blocks >= 1 && Blocks <= 3);
    // The masked form with every lane taken: GCC 12 warns falsely about the plain one's
    // "undefined" pass-through vector.
    return _mm512_mask_alignr_epi64(lo, 0xFF, hi, lo, 2 * Blocks);
}
// The sum of the 64 bytes: eight sums of eight, added one by one (GCC 12 warns falsely about the
// "undefined" vectors inside its 512-bit folding intrinsics).
inline std::uint32_t sum(Bytes64 x) {
    alignas(64) std::uint64_t sums[8];
    _mm512_store_si512(sums, _mm512_sad_epu8(x, _mm512_setzero_si512()));
    std::uint64_t total = 0;
    for (const std::uint64_t part : sums) total += part;
    return static_cast<std::uint32_t>(total);
}

}  // namespace vtr::detail::lanes_avx512
