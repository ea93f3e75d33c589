// The one seam for vector code: 16-byte lane operations (load, store, splat, wrapping add and
// subtract, unsigned minimum, equality, interleaving, top-bit mask, byte sum), as the namespace
// `lanes`. The implementation is chosen at build time: SSE2 on x86-64, NEON on AArch64,
// SIMD128 on WebAssembly built with -msimd128, plain C++ elsewhere and whenever VINTARO_PORTABLE
// is defined. The plain one is always available as
// `lanes_scalar`, so the tests can hold the vector one against it. Header-only.
#pragma once

#include "src/lanes/scalar.h"

#if !defined(VINTARO_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#include "src/lanes/sse2.h"
namespace vtr::detail {
namespace lanes = lanes_sse2;
}
#elif !defined(VINTARO_PORTABLE) && defined(__aarch64__) && defined(__ARM_NEON)
#include "src/lanes/neon.h"
namespace vtr::detail {
namespace lanes = lanes_neon;
}
#elif !defined(VINTARO_PORTABLE) && defined(__wasm_simd128__)
#include "src/lanes/wasm_simd128.h"
namespace vtr::detail {
namespace lanes = lanes_wasm_simd128;
}
#else
namespace vtr::detail {
namespace lanes = lanes_scalar;
}
#endif
