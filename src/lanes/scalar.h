// The 16-byte lane operations in plain C++: what every compiler accepts, and the reference the
// vector implementations are tested against. Header-only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace vtr::detail::lanes_scalar {

inline constexpr const char* kName = "scalar";

struct Bytes16 {
    std::array<std::uint8_t, 16> b;
};

template <typename F>
inline Bytes16 eachByte(Bytes16 x, Bytes16 y, F f) {
    Bytes16 r;
    for (int i = 0; i < 16; ++i) r.b[i] = static_cast<std::uint8_t>(f(x.b[i], y.b[i]));
    return r;
}

inline Bytes16 load(const std::uint8_t* p) {
    Bytes16 r;
    std::memcpy(r.b.data(), p, 16);
    return r;
}
inline Bytes16 loadAligned(const std::uint8_t* p) {
    return load(p);
}
inline void store(std::uint8_t* p, Bytes16 x) {
    std::memcpy(p, x.b.data(), 16);
}
inline void storeAligned(std::uint8_t* p, Bytes16 x) {
    store(p, x);
}

inline Bytes16 splat(std::uint8_t v) {
    Bytes16 r;
    r.b.fill(v);
    return r;
}
inline Bytes16 zero() {
    return splat(0);
}

// Byte-wise, wrapping.
inline Bytes16 add(Bytes16 x, Bytes16 y) {
    return eachByte(x, y, [](int a, int b) { return a + b; });
}
inline Bytes16 sub(Bytes16 x, Bytes16 y) {
    return eachByte(x, y, [](int a, int b) { return a - b; });
}
// Byte-wise unsigned minimum.
inline Bytes16 min(Bytes16 x, Bytes16 y) {
    return eachByte(x, y, [](int a, int b) { return a < b ? a : b; });
}
// 0xFF where the bytes are equal, 0 elsewhere.
inline Bytes16 equal(Bytes16 x, Bytes16 y) {
    return eachByte(x, y, [](int a, int b) { return a == b ? 0xFF : 0; });
}

// Bytes 0..7 of x and y interleaved: x0 y0 x1 y1 ... x7 y7; High does the same with 8..15.
inline Bytes16 interleaveLow(Bytes16 x, Bytes16 y) {
    Bytes16 r;
    for (int i = 0; i < 8; ++i) {
        r.b[2 * i] = x.b[i];
        r.b[2 * i + 1] = y.b[i];
    }
    return r;
}
inline Bytes16 interleaveHigh(Bytes16 x, Bytes16 y) {
    Bytes16 r;
    for (int i = 0; i < 8; ++i) {
        r.b[2 * i] = x.b[8 + i];
        r.b[2 * i + 1] = y.b[8 + i];
    }
    return r;
}

// Bit i set where byte i has its top bit set. Eight bytes at a time: the multiply gathers the
// eight top bits, each shifted to its place, into the highest byte.
inline unsigned topBits(Bytes16 x) {
    unsigned m = 0;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t word = 0;
        for (int i = 7; i >= 0; --i) word = word << 8 | x.b[8 * half + i];
        const std::uint64_t tops = (word >> 7) & 0x0101010101010101ULL;
        m |= static_cast<unsigned>((tops * 0x0102040810204080ULL) >> 56) << (8 * half);
    }
    return m;
}

// The sum of the 16 bytes.
inline std::uint32_t sum(Bytes16 x) {
    std::uint32_t s = 0;
    for (std::uint8_t v : x.b) s += v;
    return s;
}

}  // namespace vtr::detail::lanes_scalar
