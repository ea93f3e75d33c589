// The lane operations 32 bytes wide on AVX2, for the kernels of the AVX2 level, which include
// this inside their target region (src/kernels_avx2.cpp) after <immintrin.h>. Header-only.
#pragma once

namespace vtr::detail::lanes_avx2 {

inline constexpr const char* kName = "AVX2";

using Bytes32 = __m256i;

inline Bytes32 load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const Bytes32*>(p));
}
inline void store(std::uint8_t* p, Bytes32 x) {
    _mm256_storeu_si256(reinterpret_cast<Bytes32*>(p), x);
}
inline Bytes32 splat(std::uint8_t v) {
    return _mm256_set1_epi8(static_cast<char>(v));
}
inline Bytes32 zero() {
    return _mm256_setzero_si256();
}
inline Bytes32 add(Bytes32 x, Bytes32 y) {
    return _mm256_add_epi8(x, y);
}
inline Bytes32 sub(Bytes32 x, Bytes32 y) {
    return _mm256_sub_epi8(x, y);
}
inline Bytes32 min(Bytes32 x, Bytes32 y) {
    return _mm256_min_epu8(x, y);
}
inline Bytes32 equal(Bytes32 x, Bytes32 y) {
    return _mm256_cmpeq_epi8(x, y);
}
inline std::uint32_t topBits(Bytes32 x) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}
// The 32 bytes that start `Blocks` 16-byte blocks into the 64 of lo then hi (Blocks 1).
template <int Blocks>
inline Bytes32 blocksFrom(Bytes32 lo, Bytes32 hi) {
    static_assert(Blocks == 1);
    return _mm256_permute2x128_si256(lo, hi, 0x21);
}
inline std::uint32_t sum(Bytes32 x) {
    const __m256i sums = _mm256_sad_epu8(x, _mm256_setzero_si256());
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half) + _mm_extract_epi16(half, 4));
}

}  // namespace vtr::detail::lanes_avx2
