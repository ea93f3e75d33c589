// The kernels on the build's own 16-byte lanes (src/lanes/lanes.h): SSE2 on x86-64, NEON on
// AArch64, and whatever the lane seam picks elsewhere; unused where those are the plain ones.
#include "src/kernels_prelude.h"

namespace vtr::detail::level_native {
namespace lanes = vtr::detail::lanes;
namespace lanes16 = vtr::detail::lanes;
}  // namespace vtr::detail::level_native

#define VINTARO_LEVEL_NAMESPACE level_native
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#define VINTARO_LEVEL Isa::kSse2
#elif defined(__aarch64__)
#define VINTARO_LEVEL Isa::kNeon
#elif defined(__wasm__)
#define VINTARO_LEVEL Isa::kSimd128
#else
#define VINTARO_LEVEL Isa::kScalar
#endif
#include "src/kernels_body.h"
