/*
 * Settles which vector level the process uses, from three limits: what the build carries, what the
 * processor runs and an optional cap by name. The order of kNamed defines which level is wider,
 * and kBuilt keeps the same order, so a scan from the front that overwrites its choice ends at the
 * widest level allowed.
 */
#include "src/isa.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "src/lanes/lanes.h"
#include "src/messages.h"

namespace vtr::detail {
namespace {

// The level of the build's own 16-byte lanes (src/lanes/lanes.h), where they are not plain C++.
constexpr bool kNativeIsScalar = std::string_view(lanes::kName) == lanes_scalar::kName;

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
// The position in this list is the level's rank, so entries must stay narrowest first.
constexpr std::array kNamed = {Isa::kScalar, Isa::kSse2, Isa::kAvx2, Isa::kAvx512};
constexpr Isa kNative = Isa::kSse2;
#elif defined(__aarch64__)
constexpr std::array kNamed = {Isa::kScalar, Isa::kNeon};
constexpr Isa kNative = Isa::kNeon;
#elif defined(__wasm__)
constexpr std::array kNamed = {Isa::kScalar, Isa::kSimd128};
constexpr Isa kNative = Isa::kSimd128;
#else
constexpr std::array kNamed = {Isa::kScalar};
constexpr Isa kNative = Isa::kScalar;
#endif

// Only the first n entries count: the unused ones are zero, which reads as kScalar, so the length
// travels with the array.
constexpr auto kBuilt = [] {
    std::array<Isa, 4> levels{};
    std::size_t n = 0;
    levels[n++] = Isa::kScalar;
    // Keeps scalar from being listed twice where the native lanes are plain C++.
    if (!kNativeIsScalar && kNative != Isa::kScalar) levels[n++] = kNative;
#if defined(VINTARO_X86_WIDE_LEVELS)
    levels[n++] = Isa::kAvx2;
    levels[n++] = Isa::kAvx512;
#endif
    return std::pair{levels, n};
}();

// Where `level` stands in this architecture's order.
std::size_t rank(Isa level) {
    // A level of another architecture gets kNamed.size(), above every possible cap.
    return static_cast<std::size_t>(std::find(kNamed.begin(), kNamed.end(), level) -
                                    kNamed.begin());
}

std::string namedList() {
    std::string list;
    for (const Isa level : kNamed) {
        if (!list.empty()) list += ", ";
        list += isaName(level);
    }
    return list;
}

}  // namespace

std::string_view isaName(Isa level) {
    switch (level) {
        case Isa::kScalar:
            return "scalar";
        case Isa::kSse2:
            return "sse2";
        case Isa::kAvx2:
            return "avx2";
        case Isa::kAvx512:
            return "avx512";
        case Isa::kNeon:
            return "neon";
        case Isa::kSimd128:
            return "simd128";
    }
    return "scalar";
}

std::span<const Isa> namedIsas() {
    return kNamed;
}

std::span<const Isa> builtIsas() {
    return {kBuilt.first.data(), kBuilt.second};
}

bool processorRuns(Isa level) {
#if defined(VINTARO_X86_WIDE_LEVELS)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (level == Isa::kAvx2) return avx2;
    if (level == Isa::kAvx512) {
        // The AVX-512 kernels are compiled with avx2 and popcnt enabled as well, so all four
        // features are required.
        return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
#endif
    // For the remaining levels, being built is taken as proof enough.
    const auto built = builtIsas();
    return std::find(built.begin(), built.end(), level) != built.end();
}

std::vector<Isa> runnableIsas() {
    std::vector<Isa> levels;
    for (const Isa level : builtIsas()) {
        if (processorRuns(level)) levels.push_back(level);
    }
    return levels;
}

Isa isaUnder(const char* cap) {
    // With no cap, the last rank lets every level through. On x86, "avx2" gives rank 2, which
    // shuts out avx512 at rank 3.
    std::size_t capRank = kNamed.size() - 1;
    if (cap != nullptr && *cap != '\0') {
        const auto named = std::find_if(kNamed.begin(), kNamed.end(), [cap](Isa level) {
            return isaName(level) == std::string_view(cap);
        });
        if (named == kNamed.end()) {
            throw std::invalid_argument(message::isaUnknown(kIsaVariable, cap, namedList()));
        }
        capRank = rank(*named);
    }
    // A cap may name a level that is not built; the widest built level below it is then used, down
    // to scalar.
    Isa chosen = Isa::kScalar;
    for (const Isa level : builtIsas()) {
        if (rank(level) <= capRank && processorRuns(level)) chosen = level;
    }
    return chosen;
}

Isa chosenIsa() {
    static const Isa level = isaUnder(std::getenv(kIsaVariable));
    return level;
}

}  // namespace vtr::detail
