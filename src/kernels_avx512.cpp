// The kernels 64 bytes wide, for x86-64 processors with AVX-512 F and BW: compiled with the
// compiler's target attribute, so that the rest of the build keeps the baseline instruction
// set, and chosen at run time (src/isa.h).
#include "src/kernels_prelude.h"

#if defined(VINTARO_X86_WIDE_LEVELS)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx2,popcnt"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx2,popcnt")
#endif

#include "src/lanes/avx512.h"

namespace vtr::detail::level_avx512 {
namespace lanes = lanes_avx512;
namespace lanes16 = lanes_sse2;
}  // namespace vtr::detail::level_avx512

#define VINTARO_LEVEL_NAMESPACE level_avx512
#define VINTARO_LEVEL Isa::kAvx512
#define VINTARO_LEVEL_MASKS 1
#define VINTARO_LEVEL_WIDE_RUNS 1
#include "src/kernels_body.h"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
