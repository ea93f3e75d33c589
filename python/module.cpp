// The extension behind the Python package "vintaro": the public library's solver, move slots,
// move text and scramble draws, with numpy arrays for many scrambles at once. Everything is
// converted here and handed to the library; nothing is computed twice.
#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

std::string typeName(py::handle value) {
    return Py_TYPE(value.ptr())->tp_name;
}

// str(value).
std::string textOf(py::handle value) {
    PyObject* text = PyObject_Str(value.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text).cast<std::string>();
}

// A Python integer (numpy integers too, anything with __index__), or TypeError naming `what`.
py::int_ integerOf(py::handle value, const char* what) {
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) {
        PyErr_Clear();
        throw py::type_error(std::string(what) + " must be an integer, not " + typeName(value));
    }
    return py::reinterpret_steal<py::int_>(index);
}

// Reduced into 0..11 by Python's own arithmetic, so integers of any size and sign are taken;
// plain ints that fit in a long long take a shorter way to the same value.
long long reducedOf(py::handle value, const char* what) {
    if (PyLong_CheckExact(value.ptr())) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow == 0) return (v % 12 + 12) % 12;
    }
    static PyObject* const twelve = PyLong_FromLong(12);  // kept for the interpreter's life
    const py::int_ integer = integerOf(value, what);
    PyObject* rest = PyNumber_Remainder(integer.ptr(), twelve);
    if (rest == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(rest).cast<long long>();
}

// An integer in lo..hi, else ValueError naming `what`.
long long boundedOf(py::handle value, const char* what, long long lo, long long hi) {
    const py::int_ integer = integerOf(value, what);
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
    if (overflow != 0 || v < lo || v > hi) {
        throw py::value_error(std::string(what) + " must lie in " + std::to_string(lo) + ".." +
                              std::to_string(hi) + ", not " + textOf(integer));
    }
    return v;
}

bool isSequence(py::handle value) {
    return PySequence_Check(value.ptr()) && !py::isinstance<py::str>(value) &&
           !py::isinstance<py::bytes>(value);
}

std::vector<vtr::Move> movesOf(py::handle value) {
    if (!isSequence(value)) {
        throw py::type_error("moves must be a sequence of (name, amount) pairs, not " +
                             typeName(value));
    }
    std::vector<vtr::Move> moves;
    for (py::handle pair : py::reinterpret_borrow<py::sequence>(value)) {
        if (!isSequence(pair)) {
            throw py::type_error("a move must be a (name, amount) pair, not " + typeName(pair));
        }
        const auto items = py::reinterpret_borrow<py::sequence>(pair);
        if (items.size() != 2) {
            throw py::value_error("a move is a (name, amount) pair, not " +
                                  std::to_string(items.size()) + " items");
        }
        const py::object name = items[0];
        if (!py::isinstance<py::str>(name)) {
            throw py::type_error("a move's name must be a str, not " + typeName(name));
        }
        const std::optional<int> slot = vtr::slotOf(name.cast<std::string>());
        if (!slot) {
            throw py::value_error("no move slot is named " + py::repr(name).cast<std::string>());
        }
        moves.push_back({*slot, static_cast<int>(reducedOf(items[1], "a move's amount"))});
    }
    return moves;
}

py::list pairsOf(const std::vector<vtr::Move>& moves) {
    py::list out;
    for (const vtr::Move& m : moves) out.append(py::make_tuple(std::string(m.name()), m.amount));
    return out;
}

unsigned threadsOf(py::handle value) {
    if (value.is_none()) return 0;
    return static_cast<unsigned>(boundedOf(value, "threads", 0, UINT_MAX));
}

// Rows [begin, end) of an (n, 14) integer array of element type T as reduced scrambles.
template <typename T>
void copyRows(const py::array& array, py::ssize_t begin, py::ssize_t end, vtr::Scramble* out) {
    const auto view = array.unchecked<T, 2>();
    std::array<long long, vtr::kDialCount> values{};
    for (py::ssize_t i = begin; i < end; ++i) {
        for (int j = 0; j < vtr::kDialCount; ++j) {
            const T v = view(i, j);
            // Unsigned values are reduced first so that those beyond the signed range stay right.
            if constexpr (std::is_signed_v<T>) {
                values[j] = v;
            } else {
                values[j] = static_cast<long long>(v % 12);
            }
        }
        *out++ = vtr::reduce(values);
    }
}

using RowCopy = void (*)(const py::array&, py::ssize_t, py::ssize_t, vtr::Scramble*);

// The scrambles as an (n, 14) numpy integer array in native byte order, and how to read it.
std::pair<py::array, RowCopy> integerRows(py::handle scrambles) {
    py::array array = py::module_::import("numpy").attr("asarray")(scrambles);
    const py::dtype dtype = array.dtype();
    const char kind = dtype.kind();
    if (kind != 'i' && kind != 'u') {
        throw py::type_error("scrambles must be an integer array, not dtype " + textOf(dtype));
    }
    if (array.ndim() != 2 || array.shape(1) != vtr::kDialCount) {
        throw py::value_error("scrambles must have shape (n, 14), not " +
                              textOf(array.attr("shape")));
    }
    if (!dtype.attr("isnative").cast<bool>()) {
        array = array.attr("astype")(dtype.attr("newbyteorder")("="));
    }
    const bool sign = kind == 'i';
    switch (dtype.itemsize()) {
        case 1:
            return {array, sign ? copyRows<std::int8_t> : copyRows<std::uint8_t>};
        case 2:
            return {array, sign ? copyRows<std::int16_t> : copyRows<std::uint16_t>};
        case 4:
            return {array, sign ? copyRows<std::int32_t> : copyRows<std::uint32_t>};
        case 8:
            return {array, sign ? copyRows<std::int64_t> : copyRows<std::uint64_t>};
        default:
            throw py::type_error("scrambles of dtype " + textOf(dtype) + " are not supported");
    }
}

// Any sequence of 14 integers, each reduced into 0..11 like the programs read them.
vtr::Scramble scrambleOf(py::handle value) {
    // A numpy row is read as numpy arrays are, without a Python object per dial.
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        const char kind = array.dtype().kind();
        if (array.ndim() == 1 && (kind == 'i' || kind == 'u')) {
            if (array.shape(0) != vtr::kDialCount) {
                throw py::value_error("a scramble has 14 dials, not " +
                                      std::to_string(array.shape(0)));
            }
            const auto [rows, copy] = integerRows(array.attr("reshape")(1, vtr::kDialCount));
            vtr::Scramble scramble;
            copy(rows, 0, 1, &scramble);
            return scramble;
        }
    }
    if (!isSequence(value)) {
        throw py::type_error("a scramble must be a sequence of 14 integers, not " +
                             typeName(value));
    }
    const auto seq = py::reinterpret_borrow<py::sequence>(value);
    const std::size_t size = seq.size();
    if (size != vtr::kDialCount) {
        throw py::value_error("a scramble has 14 dials, not " + std::to_string(size));
    }
    std::array<long long, vtr::kDialCount> values{};
    for (std::size_t i = 0; i < size; ++i) values[i] = reducedOf(seq[i], "a dial");
    return vtr::reduce(values);
}

// Lengths of all rows, converted a block at a time and solved with the GIL released.
py::array_t<std::int8_t> lengthsOf(const vtr::Solver& solver, py::handle scrambles, int stop,
                                   py::handle threads) {
    const unsigned threadCount = threadsOf(threads);
    const auto [array, copy] = integerRows(scrambles);
    const py::ssize_t count = array.shape(0);
    py::array_t<std::int8_t> lengths(count);
    std::int8_t* out = lengths.mutable_data();
    constexpr py::ssize_t kBlock = 1 << 16;
    std::vector<vtr::Scramble> block(static_cast<std::size_t>(std::min(count, kBlock)));
    for (py::ssize_t begin = 0; begin < count; begin += kBlock) {
        const py::ssize_t end = std::min(count, begin + kBlock);
        const auto size = static_cast<std::size_t>(end - begin);
        copy(array, begin, end, block.data());
        py::gil_scoped_release release;
        solver.lengthsWithin(std::span(block.data(), size), stop, std::span(out + begin, size),
                             threadCount);
    }
    return lengths;
}

const char* const kModuleDoc =
    "The extension behind the package vintaro: import vintaro, not this module.";

}  // namespace

PYBIND11_MODULE(_vintaro, m) {
    m.doc() = kModuleDoc;
    // The signatures below are written in Python's terms at the head of each docstring.
    py::options options;
    options.disable_function_signatures();
    m.attr("__version__") = std::string(vtr::version());

    // An OSError whose text is the message alone (OSError's own would read "[Errno None] None:
    // ..." once filename is set). The class lives as long as the interpreter: the module holds
    // it, and so does this pointer.
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    scope["__name__"] = "vintaro";
    py::exec(R"(
class TableFileError(OSError):
    """The table file is damaged or unreadable, or could not be written. The message and the
    attribute filename name the file."""

    def __str__(self):
        return str(self.args[0]) if self.args else ""
)",
             scope);
    static PyObject* tableFileError = scope["TableFileError"].ptr();
    Py_INCREF(tableFileError);
    m.attr("TableFileError") = py::handle(tableFileError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const vtr::TableFileError& e) {
            // A path need not be valid UTF-8: its bytes are kept readable either way.
            const std::string what = e.what();
            const auto message = py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(
                what.data(), static_cast<py::ssize_t>(what.size()), "backslashreplace"));
            const py::object error = py::handle(tableFileError)(message);
            error.attr("filename") =
                py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefault(e.path().c_str()));
            PyErr_SetObject(tableFileError, error.ptr());
        }
    });

    py::class_<vtr::MoveSlot>(m, "MoveSlot", "One of the 30 move slots: its name and its effect.")
        .def_property_readonly(
            "name", [](const vtr::MoveSlot& s) { return std::string(s.name); },
            "The slot's name, such as 'UDDD u'.")
        .def_property_readonly(
            "effect",
            [](const vtr::MoveSlot& s) {
                return std::vector<int>(s.effect.begin(), s.effect.end());
            },
            "What one unit of the move does to d0..d13: a list of 14 ints, each +1, -1 or 0.")
        .def("__repr__", [](const vtr::MoveSlot& s) {
            return "MoveSlot(" + py::repr(py::str(std::string(s.name))).cast<std::string>() + ")";
        });

    py::tuple slots(vtr::kSlotCount);
    for (int i = 0; i < vtr::kSlotCount; ++i) slots[i] = py::cast(vtr::moveSlots()[i]);
    m.attr("MOVES") = slots;

    py::class_<vtr::Solution>(m, "Solution", "An optimal solution of one scramble.")
        .def_readonly("length", &vtr::Solution::length, "The number of moves, 0..14.")
        .def_readonly("phase1", &vtr::Solution::phase1, "How many of them are phase-1 moves.")
        .def_property_readonly(
            "moves", [](const vtr::Solution& s) { return pairsOf(s.moves); },
            "The moves in slot order: a list of (slot name, amount 1..11) pairs.")
        .def_readonly("text", &vtr::Solution::text,
                      "The moves as the interactive program prints them, such as "
                      "'DUDD u UUDU d3 DUDU u4''.")
        .def("__repr__", [](const vtr::Solution& s) {
            return "Solution(length=" + std::to_string(s.length) +
                   ", phase1=" + std::to_string(s.phase1) +
                   ", text=" + py::repr(py::str(s.text)).cast<std::string>() + ")";
        });

    py::class_<vtr::Solver>(m, "Solver", R"(Solver(table_path: str | os.PathLike | None = None)

The solver with its phase-2 table.

Solver() generates the table in memory (a few milliseconds) and touches no file.
Solver(table_path) loads the table from that file, or generates it and writes the file
when there is none (whole or not at all, as the programs do). A damaged or unreadable
file, or one that cannot be written, raises TableFileError naming the path.
A Solver may be used from several threads at once.)")
        .def(py::init([](std::optional<std::filesystem::path> tablePath) {
                 py::gil_scoped_release release;
                 return tablePath ? std::make_unique<vtr::Solver>(*tablePath)
                                  : std::make_unique<vtr::Solver>();
             }),
             py::arg("table_path") = py::none(),
             "__init__(table_path: str | os.PathLike | None = None) -> None\n\nSee the class.")
        .def(
            "solve",
            [](const vtr::Solver& solver, py::handle scramble) {
                const vtr::Scramble s = scrambleOf(scramble);
                py::gil_scoped_release release;
                return solver.solve(s);
            },
            py::arg("scramble"), R"(solve(scramble: Sequence[int]) -> Solution

The scramble's optimal solution.

scramble: any sequence of 14 integers (Python or numpy), reduced into 0..11.
Raises ValueError unless there are 14, TypeError for a value that is not an integer.)")
        .def(
            "optimal_lengths",
            [](const vtr::Solver& solver, py::handle scrambles, py::handle threads) {
                return lengthsOf(solver, scrambles, 0, threads);
            },
            py::arg("scrambles"), py::arg("threads") = py::none(),
            R"(optimal_lengths(scrambles: numpy.ndarray, threads: int | None = None) -> numpy.ndarray

The optimal length of every row of an (n, 14) integer array, as an int8 array.

Values of any integer dtype are reduced into 0..11. The work runs without the GIL on
`threads` threads (None or 0: all cores); the result is the same for every count.)")
        .def(
            "lengths_within",
            [](const vtr::Solver& solver, py::handle scrambles, py::handle stop,
               py::handle threads) {
                // Every stop of 0 or less asks for optimal lengths, and every stop beyond the
                // longest solution for the first one found: clamping changes no answer.
                const py::int_ integer = integerOf(stop, "stop");
                int overflow = 0;
                const long long s = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
                const int clamped =
                    overflow != 0 ? overflow * 1000 : static_cast<int>(std::clamp(s, -1LL, 1000LL));
                return lengthsOf(solver, scrambles, clamped, threads);
            },
            py::arg("scrambles"), py::arg("stop"), py::arg("threads") = py::none(),
            R"(lengths_within(scrambles: numpy.ndarray, stop: int, threads: int | None = None) -> numpy.ndarray

Lengths as vintaro_stats finds them with a stop length, as an int8 array.

Each row's search ends at the first solution of at most `stop` moves, else gives the
optimal length; stop 0 (or less) gives optimal lengths. Otherwise as optimal_lengths.)");

    m.def(
        "isa", [] { return std::string(vtr::vectorLevel()); },
        R"(isa() -> str

The vector level the solver runs at: 'scalar', 'sse2', 'avx2' or 'avx512' on x86-64,
'scalar' or 'neon' on AArch64.

Chosen once per process, at the first call of this or the first Solver or solve: the widest
level the processor runs, capped by the environment variable VINTARO_ISA when it is set. Every
level gives the same results. ValueError when VINTARO_ISA names no level.)");

    m.def(
        "apply",
        [](py::handle scramble, py::handle moves) {
            const vtr::Scramble after = vtr::applyMoves(scrambleOf(scramble), movesOf(moves));
            return std::vector<int>(after.begin(), after.end());
        },
        py::arg("scramble"), py::arg("moves"),
        R"(apply(scramble: Sequence[int], moves: Sequence[tuple[str, int]]) -> list[int]

The scramble after the moves, as 14 ints 0..11.

moves: a sequence of (slot name, amount) pairs, such as Solution.moves; amounts of any
sign and size are reduced into 0..11. apply(x, solver.solve(x).moves) is all zeros.)");

    m.def(
        "parse_moves",
        [](const py::str& text) { return pairsOf(vtr::parseMoves(text.cast<std::string>())); },
        py::arg("text"), R"(parse_moves(text: str) -> list[tuple[str, int]]

Move text, such as Solution.text, read back into (name, amount) pairs.

Moves are separated by white space; ValueError names the first fault.)");

    m.def(
        "scramble_from_moves",
        [](const py::str& text) {
            const vtr::Scramble s = vtr::scrambleFromMoves(text.cast<std::string>());
            return std::vector<int>(s.begin(), s.end());
        },
        py::arg("text"), R"(scramble_from_moves(text: str) -> list[int]

The scramble that the moves of `text` make from all zeros, as 14 ints 0..11.

A scramble written as the moves that make it, read into its dials; as a line of move text
in vintaro --batch. ValueError names the first fault, as parse_moves does.)");

    m.def(
        "random_scrambles",
        [](py::handle count, py::handle seed) {
            const auto n = static_cast<py::ssize_t>(boundedOf(count, "n", 0, PY_SSIZE_T_MAX / 14));
            vtr::ScrambleDraws draws(
                static_cast<std::uint32_t>(boundedOf(seed, "seed", 0, UINT32_MAX)));
            py::array_t<std::int64_t> out({n, py::ssize_t{vtr::kDialCount}});
            std::int64_t* data = out.mutable_data();
            for (py::ssize_t i = 0; i < n; ++i) {
                const vtr::Scramble s = draws.next();
                data = std::copy(s.begin(), s.end(), data);
            }
            return out;
        },
        py::arg("n"), py::arg("seed"),
        R"(random_scrambles(n: int, seed: int) -> numpy.ndarray

An (n, 14) int64 array of the first n scrambles vintaro_stats draws with `seed`.

The statistics program seeds MT19937 with the calendar time in seconds; the same seed
here gives the same scrambles in the same order. seed lies in 0..2**32-1.)");
}
