// Python's arguments as the library's values, for every binding file: integers of any kind,
// scramble and invariant sequences, numpy arrays of many scrambles, moves, paths, thread counts.
// Every fault is the exception Python code expects, naming the argument: TypeError for a value
// of the wrong kind, ValueError for one out of range or of the wrong size. An exception that the
// value raises itself (its __index__, its __fspath__) comes through as it is.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <vintaro/coset.h>
#include <vintaro/notation.h>
#include <vintaro/puzzle.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vtr::python {

// Looks up what the conversions take from numpy. Called once as the module is imported, never
// lazily: a lookup that imports numpy lets go of the GIL, and a second thread that waited for
// it while holding the GIL would wait for good.
void importNumpy();

// The name of a value's type, as messages give it.
std::string typeName(pybind11::handle value);
// str(value).
std::string textOf(pybind11::handle value);
// A str as UTF-8; one that UTF-8 cannot hold (a lone surrogate) raises UnicodeEncodeError.
std::string utf8Of(const pybind11::str& text);
// A sequence that is not text (str or bytes).
bool isSequence(pybind11::handle value);
// True and False, Python's or numpy's.
bool isBoolean(pybind11::handle value);

// A Python integer (numpy integers too, anything with __index__), or TypeError naming `what`.
// Booleans, Python's and numpy's, are the integers 1 and 0.
pybind11::int_ integerOf(pybind11::handle value, const std::string& what);
// An integer of any size and sign reduced into 0..11, as the programs read dials.
int reducedOf(pybind11::handle value, const std::string& what);
// An integer in lo..hi, else ValueError "`what` must lie in lo..hi, not VALUE".
long long boundedOf(pybind11::handle value, const std::string& what, long long lo, long long hi);
// A thread count: None is 0, all cores.
unsigned threadsOf(pybind11::handle value);
// A stop length, clamped to what changes an answer: every stop of 0 or less asks for optimal
// lengths, and every stop beyond the longest solution for the first solution found.
int stopOf(pybind11::handle value);
// A file's path as the system sees it: str and os.PathLike as os.fsencode makes them bytes,
// bytes as they are; None is no path. A NUL is kept, for the library to refuse.
std::optional<std::filesystem::path> pathOf(pybind11::handle value);

// Any sequence of 14 integers (a numpy row too), each reduced into 0..11.
Scramble scrambleOf(pybind11::handle value);
// A coset's invariants: a sequence of 8 integers, each reduced into 0..11.
Coset invariantsOf(pybind11::handle value);
// A sequence of (slot name, amount) pairs; amounts of any size and sign reduced into 0..11.
std::vector<Move> movesOf(pybind11::handle value);

// The value of an argument that was renamed, its old name kept as a keyword alias: the one given,
// or `unset` (the default of both) when neither was, which is a TypeError for a required one.
// TypeError when both were given.
pybind11::handle renamedArgument(const std::string& function, pybind11::handle value,
                                 const std::string& name, pybind11::handle old,
                                 const std::string& oldName, pybind11::handle unset,
                                 bool required = false);

// Many scrambles, and how to read rows [begin, end) of them into `out` (with the GIL held).
struct Rows {
    pybind11::ssize_t count = 0;
    std::function<void(pybind11::ssize_t begin, pybind11::ssize_t end, Scramble* out)> copy;
};
// An (n, 14) integer array, or anything numpy makes one of; what numpy cannot make an integer
// array of but scrambleOf takes row by row (integers beyond 64 bits, rows of unequal kinds) is
// read row by row, and a fault names its row.
Rows rowsOf(pybind11::handle scrambles);

}  // namespace vtr::python
