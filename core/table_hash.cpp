/*
 * Computes two unrelated 64-bit hashes of a byte string. The portable one is always compiled; the
 * XXH3 one needs the build's macro, and without it a stub returns 0, so callers need haveXxh3 to
 * tell that from a real hash.
 */
#include "core/table_hash.h"

#include <bit>
#include <cstring>

#if defined(VINTARO_HAVE_XXHASH)
#if defined(VINTARO_PORTABLE)
// Must precede the include, because xxhash.h picks its vector code while it is being compiled.
#define XXH_VECTOR XXH_SCALAR
#endif
#define XXH_INLINE_ALL
#include <xxhash.h>
#endif

namespace vintaro_core {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t read64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    // Puts p[0] in the lowest byte, so big-endian machines compute the same hash.
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t r = 0;
        for (int i = 0; i < 8; ++i) r = r << 8 | p[7 - i];
        v = r;
    }
    return v;
}

std::uint64_t round(std::uint64_t acc, std::uint64_t input) {
    return std::rotl(acc + input * kPrime2, 31) * kPrime1;
}

}  // namespace

std::uint64_t plainHash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t lane[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) lane[k] = round(lane[k], read64(data + i + 8 * k));
    }
    std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) +
                      std::rotl(lane[3], 18);
    for (std::uint64_t v : lane) h = (h ^ round(0, v)) * kPrime1 + kPrime4;
    h += size;
    // Bytes after the last full stripe go in singly: size 70 leaves 6. XXH64 takes wider steps
    // here, so results can differ from it.
    for (; i < size; ++i) h = std::rotl(h ^ (data[i] * kPrime5), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

#if defined(VINTARO_HAVE_XXHASH)
std::uint64_t xxh3Hash(const std::uint8_t* data, std::size_t size) {
    return XXH3_64bits(data, size);
}
bool haveXxh3() {
    return true;
}
#else
std::uint64_t xxh3Hash(const std::uint8_t*, std::size_t) {
    return 0;
}
bool haveXxh3() {
    return false;
}
#endif

}  // namespace vintaro_core
