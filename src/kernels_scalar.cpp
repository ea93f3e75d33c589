// The kernels in plain C++, the level every build has.
#include "src/kernels_prelude.h"

namespace vtr::detail::level_scalar {
namespace lanes = lanes_scalar;
namespace lanes16 = lanes_scalar;
}  // namespace vtr::detail::level_scalar

#define VINTARO_LEVEL_NAMESPACE level_scalar
#define VINTARO_LEVEL Isa::kScalar
#include "src/kernels_body.h"
