// Vintaro as a library: optimal solutions of the 14-dial puzzle (each dial 0..11) for programs
// that embed the solver. This header brings the whole public API; nothing in it prints or ends
// the process, and every type documents what may be shared between threads.
#pragma once

#include <vintaro/coset.h>
#include <vintaro/draws.h>
#include <vintaro/error.h>
#include <vintaro/instruction.h>
#include <vintaro/notation.h>
#include <vintaro/puzzle.h>
#include <vintaro/solver.h>
#include <vintaro/statistics.h>
#include <vintaro/symmetry.h>

#include <string_view>

namespace vtr {

// The library's version, "X.Y.Z".
std::string_view version();

// The vector level the solver runs at, by the name VINTARO_ISA gives it: "scalar", "sse2",
// "avx2" or "avx512" on x86-64, "scalar" or "neon" on AArch64, "scalar" or "simd128" in
// WebAssembly (the portable build has "scalar" alone). Chosen once per process, at the first call
// of this or the first table or solve: the widest level that the build carries and the processor
// runs, capped by the environment variable VINTARO_ISA when it is set (a level the processor lacks
// is capped down to one it has). Every level gives the same results. std::invalid_argument, naming
// the variable, when VINTARO_ISA names no level of the architecture.
std::string_view isa();

}  // namespace vtr
