// The coset part of the extension, bound into the module by its definition in module.cpp.
#pragma once

#include <pybind11/pybind11.h>
#include <vintaro/puzzle.h>

// Adds coset_of, coset_histogram, coset_distances, coset_member, CosetClasses and the coset
// constants to `m`; `scrambleOf` reads a scramble as the rest of the module does.
void bindCosets(pybind11::module_& m, vtr::Scramble (*scrambleOf)(pybind11::handle));
