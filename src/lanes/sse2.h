// The 16-byte lane operations on SSE2, part of every x86-64 processor. Header-only.
//
// With VINTARO_LANES_SIMDE the same code goes through SIMDe's SSE2 layer instead of the
// compiler's intrinsics; on x86-64 SIMDe maps each call to the same instruction (measured: the
// benchmark's figures do not differ), elsewhere it emulates them.
#pragma once

#include <cstdint>

#if defined(VINTARO_LANES_SIMDE)
#include <simde/x86/sse2.h>
#define VINTARO_SSE2(name) simde##name
#define VINTARO_M128I simde__m128i
#else
#include <emmintrin.h>
#define VINTARO_SSE2(name) name
#define VINTARO_M128I __m128i
#endif

namespace vtr::detail::lanes_sse2 {

#if defined(VINTARO_LANES_SIMDE)
inline constexpr const char* kName = "SSE2 through SIMDe";
#else
inline constexpr const char* kName = "SSE2";
#endif

using Bytes16 = VINTARO_M128I;

inline Bytes16 load(const std::uint8_t* p) {
    return VINTARO_SSE2(_mm_loadu_si128)(reinterpret_cast<const Bytes16*>(p));
}
inline Bytes16 loadAligned(const std::uint8_t* p) {
    return VINTARO_SSE2(_mm_load_si128)(reinterpret_cast<const Bytes16*>(p));
}
inline void store(std::uint8_t* p, Bytes16 x) {
    VINTARO_SSE2(_mm_storeu_si128)(reinterpret_cast<Bytes16*>(p), x);
}
inline void storeAligned(std::uint8_t* p, Bytes16 x) {
    VINTARO_SSE2(_mm_store_si128)(reinterpret_cast<Bytes16*>(p), x);
}

inline Bytes16 splat(std::uint8_t v) {
    return VINTARO_SSE2(_mm_set1_epi8)(static_cast<char>(v));
}
inline Bytes16 zero() {
    return VINTARO_SSE2(_mm_setzero_si128)();
}

inline Bytes16 add(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_add_epi8)(x, y);
}
inline Bytes16 sub(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_sub_epi8)(x, y);
}
inline Bytes16 min(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_min_epu8)(x, y);
}
inline Bytes16 equal(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_cmpeq_epi8)(x, y);
}

inline Bytes16 interleaveLow(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_unpacklo_epi8)(x, y);
}
inline Bytes16 interleaveHigh(Bytes16 x, Bytes16 y) {
    return VINTARO_SSE2(_mm_unpackhi_epi8)(x, y);
}

inline unsigned topBits(Bytes16 x) {
    return static_cast<unsigned>(VINTARO_SSE2(_mm_movemask_epi8)(x));
}

inline std::uint32_t sum(Bytes16 x) {
    const Bytes16 sums = VINTARO_SSE2(_mm_sad_epu8)(x, zero());
    return static_cast<std::uint32_t>(VINTARO_SSE2(_mm_cvtsi128_si32)(sums) +
                                      VINTARO_SSE2(_mm_extract_epi16)(sums, 4));
}

}  // namespace vtr::detail::lanes_sse2

#undef VINTARO_SSE2
#undef VINTARO_M128I
