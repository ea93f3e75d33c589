// Ctrl-C during a long call of the extension, for every binding file. Asked between pieces of
// work while the GIL is released: about every 10 ms it takes the GIL and lets Python run its
// signal handlers. True once a handler raised (KeyboardInterrupt); the exception is then set in
// this thread, and the call stops and raises it (py::error_already_set) once it holds the GIL
// again, returning nothing.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>

namespace vtr::python {

class SignalCheck {
  public:
    bool operator()() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(10)) return false;
        last_ = now;
        const pybind11::gil_scoped_acquire hold;
        return PyErr_CheckSignals() != 0;
    }

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace vtr::python
