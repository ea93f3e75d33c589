#include "src/isa.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/lanes/lanes.h"

namespace vtr::detail {
namespace {

// The level of the build's own 16-byte lanes (src/lanes/lanes.h), where they are not plain C++.
constexpr bool kNativeIsScalar = std::string_view(lanes::kName) == lanes_scalar::kName;

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
constexpr std::array kNamed = {VectorLevel::kScalar, VectorLevel::kSse2, VectorLevel::kAvx2,
                               VectorLevel::kAvx512};
constexpr VectorLevel kNative = VectorLevel::kSse2;
#elif defined(__aarch64__)
constexpr std::array kNamed = {VectorLevel::kScalar, VectorLevel::kNeon};
constexpr VectorLevel kNative = VectorLevel::kNeon;
#elif defined(__wasm__)
constexpr std::array kNamed = {VectorLevel::kScalar, VectorLevel::kSimd128};
constexpr VectorLevel kNative = VectorLevel::kSimd128;
#else
constexpr std::array kNamed = {VectorLevel::kScalar};
constexpr VectorLevel kNative = VectorLevel::kScalar;
#endif

constexpr auto kBuilt = [] {
    std::array<VectorLevel, 4> levels{};
    std::size_t n = 0;
    levels[n++] = VectorLevel::kScalar;
    if (!kNativeIsScalar && kNative != VectorLevel::kScalar) levels[n++] = kNative;
#if defined(VINTARO_X86_WIDE_LEVELS)
    levels[n++] = VectorLevel::kAvx2;
    levels[n++] = VectorLevel::kAvx512;
#endif
    return std::pair{levels, n};
}();

// Where `level` stands in this architecture's order.
std::size_t rank(VectorLevel level) {
    return static_cast<std::size_t>(std::find(kNamed.begin(), kNamed.end(), level) -
                                    kNamed.begin());
}

std::string namedList() {
    std::string list;
    for (const VectorLevel level : kNamed) {
        if (!list.empty()) list += ", ";
        list += levelName(level);
    }
    return list;
}

}  // namespace

std::string_view levelName(VectorLevel level) {
    switch (level) {
        case VectorLevel::kScalar:
            return "scalar";
        case VectorLevel::kSse2:
            return "sse2";
        case VectorLevel::kAvx2:
            return "avx2";
        case VectorLevel::kAvx512:
            return "avx512";
        case VectorLevel::kNeon:
            return "neon";
        case VectorLevel::kSimd128:
            return "simd128";
    }
    return "scalar";
}

std::span<const VectorLevel> namedLevels() {
    return kNamed;
}

std::span<const VectorLevel> builtLevels() {
    return {kBuilt.first.data(), kBuilt.second};
}

bool processorRuns(VectorLevel level) {
#if defined(VINTARO_X86_WIDE_LEVELS)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (level == VectorLevel::kAvx2) return avx2;
    if (level == VectorLevel::kAvx512) {
        return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
#endif
    const auto built = builtLevels();
    return std::find(built.begin(), built.end(), level) != built.end();
}

std::vector<VectorLevel> runnableLevels() {
    std::vector<VectorLevel> levels;
    for (const VectorLevel level : builtLevels()) {
        if (processorRuns(level)) levels.push_back(level);
    }
    return levels;
}

VectorLevel levelUnder(const char* cap) {
    std::size_t capRank = kNamed.size() - 1;
    if (cap != nullptr && *cap != '\0') {
        const auto named = std::find_if(kNamed.begin(), kNamed.end(), [cap](VectorLevel level) {
            return levelName(level) == std::string_view(cap);
        });
        if (named == kNamed.end()) {
            throw std::invalid_argument(std::string(kLevelVariable) + " is \"" + cap +
                                        "\", not one of " + namedList());
        }
        capRank = rank(*named);
    }
    VectorLevel chosen = VectorLevel::kScalar;
    for (const VectorLevel level : builtLevels()) {
        if (rank(level) <= capRank && processorRuns(level)) chosen = level;
    }
    return chosen;
}

VectorLevel chosenLevel() {
    static const VectorLevel level = levelUnder(std::getenv(kLevelVariable));
    return level;
}

}  // namespace vtr::detail
