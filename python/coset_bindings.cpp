// The coset part of the extension: a coset's invariants, its counts of optimal lengths and its
// distances, a coset's members, and the classes of cosets under the symmetries, handed to the
// library as convert.h reads them.
#include "coset_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <vintaro/coset.h>
#include <vintaro/draws.h>
#include <vintaro/symmetry.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "convert.h"
#include "held_by.h"
#include "signal_check.h"

namespace py = pybind11;

namespace vtr::python {

namespace {

// Invariants go back to Python as a tuple of ints. Making one creates Python objects, so the GIL
// must be held; bindings that release it call this only after taking it back.
py::tuple tupleOf(const vtr::Coset& coset) {
    py::tuple out(vtr::kInvariantCount);
    for (int i = 0; i < vtr::kInvariantCount; ++i) out[i] = coset[i];
    return out;
}

// One counter per thread, made on the thread's first coset and kept: its working memory is
// allocated once, not per call.
vtr::CosetCounter& threadCounter() {
    // Calls run without the GIL, so two Python threads can be counting at the same moment; a
    // counter per thread keeps them off each other's working memory. The reference is for the
    // calling thread alone.
    thread_local vtr::CosetCounter counter;
    return counter;
}

// Class numbers first..end-1 of `classes`: ValueError unless 0 <= first <= end <= its count.
std::pair<std::uint64_t, std::uint64_t> classNumbers(const vtr::CosetClasses& classes,
                                                     py::handle first, py::handle end) {
    const auto count = static_cast<long long>(classes.count());
    const long long from = boundedOf(first, "first", 0, count);
    // The lower bound of `end` is the value just read for `first`, so a reversed pair is reported
    // against `end`: first=5, end=3 fails because end must lie in 5..count. Equal numbers pass and
    // mean no classes.
    return {from, boundedOf(end, "end", from, count)};
}

}  // namespace

// The longer computations below keep one order: arguments are read into C++ values under the GIL,
// the library runs without it, and Python results are built once it is held again. A new binding
// that releases the GIL must not touch a py:: object in between.
void bindCosets(py::module_& m) {
    m.attr("COSET_COUNT") = vtr::kCosetCount;
    m.attr("COSET_SIZE") = vtr::kCosetSize;

    // Dials are reduced before the coset is taken, so -1 counts as 11, by (-1 % 12 + 12) % 12.
    m.def(
        "coset_of", [](py::handle scramble) { return tupleOf(vtr::cosetOf(scrambleOf(scramble))); },
        py::arg("scramble"), R"(coset_of(scramble: Sequence[int]) -> tuple[int, ...]

The coset of a scramble: its eight invariants, d1, d3, d5, d7 minus d4 and d9, d10, d12,
d13 minus d11, each 0..11.)");

    m.def(
        "coset_histogram",
        [](py::handle invariants) {
            const vtr::Coset coset = invariantsOf(invariants);
            vtr::LengthCounts counts;
            {
                // The inner braces end the release before the tuple is made; `counts` is declared
                // outside them to outlive it.
                py::gil_scoped_release release;
                counts = threadCounter().lengths(coset);
            }
            py::tuple out(counts.size());
            for (std::size_t i = 0; i < counts.size(); ++i) out[i] = counts[i];
            return out;
        },
        py::arg("invariants"), R"(coset_histogram(invariants: Sequence[int]) -> tuple[int, ...]

How many of the coset's 12**6 positions have each optimal length 0..12: 13 counts that add
up to 12**6. Runs without the GIL, about 10 ms.)");

    m.def(
        "coset_distances",
        [](py::handle invariants) {
            const vtr::Coset coset = invariantsOf(invariants);
            py::array_t<std::uint8_t> out(vtr::kCosetSize);
            // The array is allocated and its pointer taken while the GIL is held. The library then
            // writes straight into numpy's memory, with no copy, and no other Python code can see
            // the array until it is returned.
            std::uint8_t* data = out.mutable_data();
            {
                py::gil_scoped_release release;
                threadCounter().distances(coset, {data, vtr::kCosetSize});
            }
            return out;
        },
        py::arg("invariants"), R"(coset_distances(invariants: Sequence[int]) -> numpy.ndarray

The optimal length of each of the coset's 12**6 positions, as a uint8 array indexed by the
position's phase-2 coordinates c0..c5 read as a base-12 number (see coset_member).)");

    m.def(
        "coset_member",
        [](py::handle invariants, py::handle index) {
            const vtr::Coset coset = invariantsOf(invariants);
            // The upper bound is the last valid index, which also makes the narrowing to 32 bits
            // below lossless.
            const auto position = boundedOf(index, "index", 0, vtr::kCosetSize - 1);
            const vtr::Scramble s = vtr::cosetMember(coset, static_cast<std::uint32_t>(position));
            // pybind11/stl.h turns the vector into a Python list.
            return std::vector<int>(s.begin(), s.end());
        },
        py::arg("invariants"), py::arg("index"),
        R"(coset_member(invariants: Sequence[int], index: int) -> list[int]

The position of the coset at `index` of coset_distances: 14 dials 0..11.)");

    m.def(
        "sample_cosets",
        [](py::handle seed, py::handle first, py::handle end) {
            const auto s = static_cast<std::uint32_t>(boundedOf(seed, "seed", 0, UINT32_MAX));
            const long long f = boundedOf(first, "first", 0, LLONG_MAX);
            std::vector<vtr::Coset> cosets;
            // No more than a list holds, nor the cosets' vector; their memory is asked for at
            // once (MemoryError), before any draw.
            const auto most = static_cast<long long>(
                std::min<std::size_t>(cosets.max_size(), PY_SSIZE_T_MAX / sizeof(PyObject*)));
            // f + most would overflow for a `first` near LLONG_MAX, so the limit is then LLONG_MAX
            // itself; e - f still stays below `most`.
            const long long e =
                boundedOf(end, "end", f, f > LLONG_MAX - most ? LLONG_MAX : f + most);
            try {
                // With all the room reserved here, push_back never reallocates in the loop that
                // runs without the GIL.
                cosets.reserve(static_cast<std::size_t>(e - f));
            } catch (const std::bad_alloc&) {
                PyErr_SetString(PyExc_MemoryError, ("no memory for " + std::to_string(e - f) +
                                                    " cosets from first to end")
                                                       .c_str());
                // Takes up the MemoryError just set, so that Python gets the message with the
                // count.
                throw py::error_already_set();
            }
            // Ctrl-C is heard every 4,096 draws, also among those passed over; the exception it
            // raises is then set, and nothing is returned.
            bool interrupted = false;
            {
                // Declared before the release, so it is destroyed after the GIL has been taken
                // back.
                vtr::python::SignalCheck signals;
                py::gil_scoped_release release;
                const auto heard = [&signals](long long i) {
                    // True first at i = 4095, then at 8191; the signal check is not called for
                    // other draws. Both loops pass the absolute draw number, so the rhythm carries
                    // over from one to the next.
                    return (i & 0xFFF) == 0xFFF && signals();
                };
                vtr::ScrambleDraws draws(s);
                // Each draw advances the generator, so draw f is reached only by making those
                // before it: first=2, end=5 drops draws 0 and 1 and keeps 2, 3 and 4.
                for (long long i = 0; i < f && !interrupted; ++i) {
                    draws.next();
                    interrupted = heard(i);
                }
                // An interrupt during the skipped draws also keeps this loop from starting.
                for (long long i = f; i < e && !interrupted; ++i) {
                    cosets.push_back(vtr::cosetOf(draws.next()));
                    interrupted = heard(i);
                }
            }
            // Raised outside the block because handling a Python exception needs the GIL. The
            // cosets drawn so far are dropped.
            if (interrupted) throw py::error_already_set();
            py::list out;
            for (const vtr::Coset& c : cosets) out.append(tupleOf(c));
            return out;
        },
        py::arg("seed"), py::arg("first"), py::arg("end"),
        R"(sample_cosets(seed: int, first: int, end: int) -> list[tuple[int, ...]]

The cosets of the scrambles first..end-1 that vintaro_stats draws with `seed` (those of
random_scrambles(end, seed)[first:]): uniform over all 12**8 cosets. The draws before
`first` are made and passed over, without keeping them. ValueError unless
0 <= first <= end and seed lies in 0..2**32-1. Ctrl-C stops it.)");

    py::class_<vtr::CosetClasses, std::shared_ptr<vtr::CosetClasses>>(m, "CosetClasses",
                                                                      R"(CosetClasses()

The classes of cosets under the puzzle's 32 symmetries, in a fixed order: by representative,
the coset of smallest number (invariants read as a base-12 number) in each class.
Enumerating them takes a fraction of a second. len() is the number of classes.)")
        .def(py::init([] {
                 // Enumeration touches no Python object, so other threads may run meanwhile; the
                 // GIL is back before pybind11 stores the pointer in the new instance.
                 py::gil_scoped_release release;
                 return std::make_shared<vtr::CosetClasses>();
             }),
             "__init__() -> None\n\nSee the class.")
        .def("__len__",
             [](py::handle self) {
                 return heldBy<vtr::CosetClasses>(self, "CosetClasses")->count();
             })
        .def(
            "range",
            [](py::handle self, py::handle first, py::handle end) {
                const auto c = heldBy<vtr::CosetClasses>(self, "CosetClasses");
                // Checking here makes a bad number a ValueError that names its argument, before
                // the library's own range check can refuse it.
                const auto [from, to] = classNumbers(*c, first, end);
                std::vector<vtr::CosetClasses::Class> classes;
                {
                    py::gil_scoped_release release;
                    classes = c->range(from, to);
                }
                py::list out;
                for (const auto& k : classes) {
                    out.append(py::make_tuple(tupleOf(k.representative), k.size));
                }
                return out;
            },
            py::arg("first"), py::arg("end"),
            R"(range(first: int, end: int) -> list[tuple[tuple[int, ...], int]]

The classes numbered first..end-1, in order, each as (representative's invariants, number of
cosets in the class). ValueError unless 0 <= first <= end <= len(self).)")
        .def(
            "cosets",
            [](py::handle self, py::handle first, py::handle end) {
                const auto c = heldBy<vtr::CosetClasses>(self, "CosetClasses");
                const auto [from, to] = classNumbers(*c, first, end);
                // No inner block is needed: the sum is a plain integer, worked out before the
                // release ends, and pybind11 makes it a Python int after the lambda has returned.
                py::gil_scoped_release release;
                return c->cosets(from, to);
            },
            py::arg("first"), py::arg("end"), R"(cosets(first: int, end: int) -> int

How many cosets the classes numbered first..end-1 hold: their sizes added up.)");
}

}  // namespace vtr::python
