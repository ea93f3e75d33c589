// The puzzle's symmetries found from the move slots, and their action on coset numbers, from
// which CosetClasses (src/coset_classes.cpp) finds the classes. Pure computations over constant
// data; no I/O. Everything here may be shared between threads once built.
#pragma once

#include <vintaro/symmetry.h>

#include <array>
#include <cstdint>
#include <vector>

#include "src/constants.h"

namespace vtr::detail::symmetry {

// Coset numbers are u * kGroupCosets + d: u the four u-group invariants, d the four d-group ones.
inline constexpr std::uint32_t kGroupCosets = pow12(4);

// Every signed permutation of the 14 dials that maps the set of the slots' moves (each slot's
// effect and its multiples, which are the effect and its negation up to the amount) onto itself,
// found by a backtracking search over the dials in order. The identity comes first.
std::vector<Symmetry> findSymmetries(
    const std::array<std::array<std::int8_t, kDialCount>, kSlotCount>& effects);

// A symmetry's action on coset numbers: the image of coset u * 12^4 + d (u the four u-group
// invariants, d the four d-group ones, in base 12) is high[u] + low[d]. It exists because every
// symmetry maps the two groups' invariants onto the two groups' invariants, each taken whole
// and with one sign (checked when built: std::logic_error otherwise).
struct CosetAction {
    std::vector<std::uint32_t> high;  // 12^4 entries
    std::vector<std::uint32_t> low;   // 12^4 entries
    std::uint32_t operator()(std::uint32_t coset) const {
        return high[coset / kGroupCosets] + low[coset % kGroupCosets];
    }
};
CosetAction cosetAction(const Symmetry& symmetry);

}  // namespace vtr::detail::symmetry
