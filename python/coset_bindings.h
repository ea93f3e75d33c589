// The coset part of the extension, bound into the module by its definition in module.cpp.
#pragma once

#include <pybind11/pybind11.h>

namespace vtr::python {

// Adds coset_of, coset_histogram, coset_distances, coset_member, sample_cosets, CosetClasses
// and the coset constants to `m`.
void bindCosets(pybind11::module_& m);

}  // namespace vtr::python
