// The library's errors as the exceptions of vintaro.exceptions (see errors.h): TableFileError and
// LengthsTableError (OSErrors, with the file's path as filename), ReportError (a ValueError), and
// any other error of the library as their base, vintaro.Error.
// Everything else keeps pybind11's translation (std::invalid_argument is a ValueError, and so on).
#include "errors.h"

#include <pybind11/pybind11.h>
#include <vintaro/error.h>
#include <vintaro/solver.h>
#include <vintaro/statistics.h>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace py = pybind11;

namespace vtr::python {

namespace {

// The classes, imported once and kept for the interpreter's life.
struct Classes {
    PyObject* tableFileError = nullptr;
    PyObject* lengthsTableError = nullptr;
    PyObject* reportError = nullptr;
    PyObject* error = nullptr;
};
Classes classes;

// Text the user reads. A path need not be valid UTF-8: its bytes are kept readable either way.
py::str decoded(const std::string& text) {
    return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(
        text.data(), static_cast<py::ssize_t>(text.size()), "backslashreplace"));
}

// Raises `error`, an instance of `type`.
void raise(PyObject* type, const py::object& error) {
    PyErr_SetObject(type, error.ptr());
}

// An error of `type` with the exception's text, and the file as its filename.
py::object fileError(PyObject* type, const std::string& what, const std::filesystem::path& path) {
    const py::object error = py::handle(type)(decoded(what));
    error.attr("filename") =
        py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefault(path.c_str()));
    return error;
}

void translate(std::exception_ptr p) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const TableFileError& e) {
        const py::object error = fileError(classes.tableFileError, e.what(), e.path());
        const std::error_condition condition = e.code().default_error_condition();
        if (e.code() && condition.category() == std::generic_category()) {
            error.attr("errno") = condition.value();
        }
        error.attr("strerror") = decoded(e.reason());
        raise(classes.tableFileError, error);
    } catch (const LengthsTableError& e) {
        raise(classes.lengthsTableError, fileError(classes.lengthsTableError, e.what(), e.path()));
    } catch (const ReportError& e) {
        raise(classes.reportError, py::handle(classes.reportError)(decoded(e.what())));
    } catch (const ReportRefused& e) {
        raise(classes.reportError, py::handle(classes.reportError)(decoded(e.what())));
    } catch (const Error& e) {
        raise(classes.error, py::handle(classes.error)(decoded(e.what())));
    }
}

}  // namespace

void registerErrors() {
    const py::module_ exceptions = py::module_::import("vintaro.exceptions");
    classes.tableFileError = py::object(exceptions.attr("TableFileError")).release().ptr();
    classes.lengthsTableError = py::object(exceptions.attr("LengthsTableError")).release().ptr();
    classes.reportError = py::object(exceptions.attr("ReportError")).release().ptr();
    classes.error = py::object(exceptions.attr("Error")).release().ptr();
    py::register_exception_translator(translate);
}

}  // namespace vtr::python
