// Vintaro as a library: optimal solutions of the 14-dial puzzle (each dial 0..11) for programs
// that embed the solver. This header brings the whole public API; nothing in it prints or ends
// the process, and every type documents what may be shared between threads.
#pragma once

#include <vintaro/coset.h>
#include <vintaro/draws.h>
#include <vintaro/notation.h>
#include <vintaro/puzzle.h>
#include <vintaro/solver.h>
#include <vintaro/statistics.h>

#include <string_view>

namespace vtr {

// The library's version, "X.Y.Z".
std::string_view version();

}  // namespace vtr
