// The library's errors as the exceptions of vintaro.exceptions, for every binding file: the one
// place where a C++ error becomes a Python one.
#pragma once

#include <stdexcept>

namespace vtr::python {

// Imports the exception classes from the package's own Python file, vintaro.exceptions, and
// registers how the library's errors become them. Called once as the module is imported.
void registerErrors();

// A report that merge_statistics refuses before the library's merge reads it (a field missing or
// out of range): raised as vintaro.ReportError, as the merge's own refusals are.
class ReportRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vtr::python
