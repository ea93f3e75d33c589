// The vector levels: the widths of vector code this build carries, which of them the processor
// runs, and the one the process uses. The level is chosen once, at the first call of
// chosenIsa(): the widest level the processor runs, capped by the environment variable
// VINTARO_ISA when it is set. Every level gives the same results; they differ in speed only.
#pragma once

#include <span>
#include <string_view>
#include <vector>

// Where the build carries the x86-64 levels wider than SSE2, compiled with the compiler's target
// attributes beside the baseline code, so that one program runs on every x86-64 processor.
#if defined(__x86_64__) && !defined(VINTARO_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define VINTARO_X86_WIDE_LEVELS 1
#endif

namespace vtr::detail {

// Ordered within each architecture from the narrowest up: scalar < sse2 < avx2 < avx512 on
// x86-64, scalar < neon on AArch64, scalar < simd128 on WebAssembly.
enum class Isa : int { kScalar, kSse2, kAvx2, kAvx512, kNeon, kSimd128 };

// The environment variable that caps the level.
inline constexpr const char* kIsaVariable = "VINTARO_ISA";

// Its value's spelling: "scalar", "sse2", "avx2", "avx512", "neon", "simd128".
std::string_view isaName(Isa level);

// The levels this architecture names, narrowest first: what VINTARO_ISA may say.
std::span<const Isa> namedIsas();

// The levels this build carries, narrowest first (scalar always; the portable build has no
// other).
std::span<const Isa> builtIsas();

// Whether this processor runs `level` (a built level).
bool processorRuns(Isa level);

// The built levels this processor runs, narrowest first.
std::vector<Isa> runnableIsas();

// The widest built level that this processor runs and that does not exceed `cap`, a value as
// VINTARO_ISA gives it. An unset or empty cap means none. std::invalid_argument, naming the
// variable and the values it takes, when `cap` names no level of this architecture.
Isa isaUnder(const char* cap);

// The process's level: isaUnder(the value of VINTARO_ISA), read at the first call and kept
// (a call that throws keeps nothing, so the next one reads the variable again).
Isa chosenIsa();

}  // namespace vtr::detail
