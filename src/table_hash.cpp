#include "src/table_hash.h"

#if defined(VINTARO_HAVE_XXHASH)
// The portable build takes XXH3's plain C code, as it takes plain C++ lanes; the hash is the
// same either way.
#if defined(VINTARO_PORTABLE)
#define XXH_VECTOR XXH_SCALAR
#endif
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

std::optional<std::uint64_t> xxh3Hash(const std::uint8_t* first, std::size_t firstSize,
                                      const std::uint8_t* second, std::size_t secondSize) {
#if defined(VINTARO_HAVE_XXHASH)
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, first, firstSize);
    XXH3_64bits_update(&state, second, secondSize);
    return XXH3_64bits_digest(&state);
#else
    static_cast<void>(first);
    static_cast<void>(firstSize);
    static_cast<void>(second);
    static_cast<void>(secondSize);
    return std::nullopt;
#endif
}

}  // namespace vtr::detail
