// 64-bit hashes of byte strings, for telling the table from anything else of its length: XXH3
// where the build found xxhash.h (used header-only), and a plain one, always built, elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vintaro_core {

// XXH3, 64 bits, seed 0. Only where xxhash.h was found (VINTARO_HAVE_XXHASH).
std::uint64_t xxh3Hash(const std::uint8_t* data, std::size_t size);

// A plain hash in portable C++: four lanes of 64-bit multiply-rotate rounds over 32-byte
// stripes (the round and the final mix of XXH64), bytes read as little-endian everywhere.
std::uint64_t plainHash(const std::uint8_t* data, std::size_t size);

// Whether xxh3Hash is built in.
bool haveXxh3();

}  // namespace vintaro_core
