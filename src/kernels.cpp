/*
 * Maps a vector level to its table of kernel functions, each defined in that level's own
 * namespace.
 */
#include "src/kernels.h"

namespace vtr::detail {
namespace level_scalar {
extern const Kernels kKernels;
}
namespace level_native {
extern const Kernels kKernels;
}
#if defined(VINTARO_X86_WIDE_LEVELS)
namespace level_avx2 {
extern const Kernels kKernels;
}
namespace level_avx512 {
extern const Kernels kKernels;
}
#endif

const Kernels& kernelsFor(Isa level) {
    switch (level) {
        case Isa::kScalar:
            return level_scalar::kKernels;
#if defined(VINTARO_X86_WIDE_LEVELS)
        case Isa::kAvx2:
            return level_avx2::kKernels;
        case Isa::kAvx512:
            return level_avx512::kKernels;
#endif
        // Takes the 16-byte levels, but also any wide level this build lacks, so callers must pass
        // only built levels.
        default:
            return level_native::kKernels;
    }
}

}  // namespace vtr::detail
