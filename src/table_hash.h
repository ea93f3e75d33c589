// The 64-bit hash that tells the table from anything else of its length: XXH3, from xxhash.h
// used header-only, the same on every platform. Where the build found no xxhash.h there is no
// hash, and the table is checked against a generated one instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vtr::detail {

// XXH3, 64 bits, seed 0; nothing in a build without xxhash.h.
std::optional<std::uint64_t> xxh3Hash(const std::uint8_t* data, std::size_t size);

// The same of two pieces one after the other, as if they were one, without copying them.
std::optional<std::uint64_t> xxh3Hash(const std::uint8_t* first, std::size_t firstSize,
                                      const std::uint8_t* second, std::size_t secondSize);

}  // namespace vtr::detail
