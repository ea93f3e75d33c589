// The C++ object behind a bound instance, for every class of the extension. An instance made by
// __new__ alone, whose __init__ never ran (vintaro.Solver.__new__(vintaro.Solver)), holds none:
// TypeError, where reading it would read memory that was never initialised. The classes are
// bound with std::shared_ptr holders, through which every method reaches its object.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

namespace vtr::python {

template <typename T>
std::shared_ptr<const T> heldBy(pybind11::handle self, const char* name) {
    if (!pybind11::isinstance<T>(self)) {
        throw pybind11::type_error(std::string("expected a ") + name + ", not " +
                                   Py_TYPE(self.ptr())->tp_name);
    }
    try {
        return self.cast<std::shared_ptr<T>>();
    } catch (const pybind11::cast_error&) {
        throw pybind11::type_error(std::string("this ") + name +
                                   " was never initialised: it was made by __new__ alone");
    }
}

}  // namespace vtr::python
