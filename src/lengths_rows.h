// The lengths table's rows of 12 entries (one per value of d8), as both its building and its
// solving read them: 6 bytes, entry j in bits 4j..4j+3 of a little-endian 48-bit word, taken
// apart into two words of six byte lanes, the even entries and the odd ones, so that plain 64-bit
// arithmetic takes the minimum or the sum of six entries at once. Inline helpers; no state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vtr::detail::lengths {

inline constexpr std::uint64_t kRowMask = 0xFFFF'FFFF'FFFF;  // 48 bits
inline constexpr std::uint64_t kLow = 0x0F0F'0F0F'0F0F;      // the low nibble of six byte lanes
inline constexpr std::uint64_t kTop = 0x8080'8080'8080;      // the top bit of six byte lanes
inline constexpr std::uint64_t kOnes = 0x0101'0101'0101;

// A row's 48 bits, read and written as exactly its 6 bytes (the neighbouring rows may belong to
// another thread).
inline std::uint64_t loadRow(const std::uint8_t* p) {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + 4, 2);
    return low | std::uint64_t{high} << 32;
}

inline void storeRow(std::uint8_t* p, std::uint64_t row) {
    const auto low = static_cast<std::uint32_t>(row);
    const auto high = static_cast<std::uint16_t>(row >> 32);
    std::memcpy(p, &low, 4);
    std::memcpy(p + 4, &high, 2);
}

// The row with entry j moved to place j + s (mod 12).
inline std::uint64_t rotateUp(std::uint64_t row, int s) {
    return s == 0 ? row : ((row << (4 * s)) | (row >> (48 - 4 * s))) & kRowMask;
}

// Lane-wise minimum of six byte lanes; b's lanes must be below 128.
inline std::uint64_t laneMin(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t atLeast = ((a | kTop) - b) & kTop;  // 0x80 where a >= b
    const std::uint64_t mask = atLeast | (atLeast - (atLeast >> 7));
    return a ^ ((a ^ b) & mask);
}

// The smallest of six byte lanes.
inline int smallestLane(std::uint64_t lanes) {
    int low = 0xFF;
    for (int i = 0; i < 6; ++i) low = std::min(low, static_cast<int>(lanes >> (8 * i) & 0xFF));
    return low;
}

}  // namespace vtr::detail::lengths
