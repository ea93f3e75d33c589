#include "src/table_hash.h"

#if defined(VINTARO_HAVE_XXHASH)
// The plain C version everywhere: the table is hashed once per start, in about a tenth of a
// millisecond, and this keeps every build on the same code.
#define XXH_VECTOR XXH_SCALAR
#define XXH_INLINE_ALL
#include <xxhash.h>
#endif

namespace vtr::detail {

std::optional<std::uint64_t> xxh3Hash(const std::uint8_t* data, std::size_t size) {
#if defined(VINTARO_HAVE_XXHASH)
    return XXH3_64bits(data, size);
#else
    static_cast<void>(data);
    static_cast<void>(size);
    return std::nullopt;
#endif
}

}  // namespace vtr::detail
