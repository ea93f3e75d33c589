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
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "coset_bindings.h"
#include "held_by.h"
#include "signal_check.h"
#include "statistics_bindings.h"

namespace py = pybind11;
using vtr::python::heldBy;
using vtr::python::SignalCheck;

namespace {

// What the module takes from numpy, looked up once as the module is imported. Nothing is looked
// up lazily on first use: a lookup that imports numpy lets go of the GIL, and a second thread
// that waits for the first lookup while holding the GIL would then wait for good. Kept for the
// interpreter's life.
struct Numpy {
    PyObject* asarray = nullptr;
    PyObject* boolType = nullptr;
};
Numpy numpy;

std::string typeName(py::handle value) {
    return Py_TYPE(value.ptr())->tp_name;
}

// str(value).
std::string textOf(py::handle value) {
    PyObject* text = PyObject_Str(value.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text).cast<std::string>();
}

// A str as UTF-8; a str that UTF-8 cannot hold (a lone surrogate) raises UnicodeEncodeError,
// which says where.
std::string utf8Of(const py::str& text) {
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) throw py::error_already_set();
    return {bytes, static_cast<std::size_t>(size)};
}

// A Python integer (numpy integers too, anything with __index__), or TypeError naming `what`.
// Booleans, Python's and numpy's, are the integers 1 and 0 everywhere (numpy's have lost
// __index__). An exception raised by __index__ itself is passed on as it is.
py::int_ integerOf(py::handle value, const char* what) {
    if (PyObject_TypeCheck(value.ptr(), reinterpret_cast<PyTypeObject*>(numpy.boolType))) {
        return py::int_(PyObject_IsTrue(value.ptr()));
    }
    // An array of one or more dimensions holds values, not one integer, whatever its __index__
    // makes of a single item.
    const bool array =
        py::isinstance<py::array>(value) && py::reinterpret_borrow<py::array>(value).ndim() > 0;
    if (array || !PyIndex_Check(value.ptr())) {
        throw py::type_error(std::string(what) + " must be an integer, not " + typeName(value));
    }
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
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
    const py::int_ integer = integerOf(value, what);
    const auto twelve = py::reinterpret_steal<py::int_>(PyLong_FromLong(12));
    PyObject* rest = PyNumber_Remainder(integer.ptr(), twelve.ptr());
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
        const std::optional<int> slot = vtr::slotOf(utf8Of(name));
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

// A thread count; the library runs no more threads than it has work for, nor than its limit.
unsigned threadsOf(py::handle value) {
    if (value.is_none()) return 0;
    return static_cast<unsigned>(boundedOf(value, "threads", 0, UINT_MAX));
}

// The table path as the system will see it: str and os.PathLike as os.fsencode makes them
// bytes, bytes as they are. A NUL is kept, for the library to refuse.
std::optional<std::filesystem::path> tablePathOf(py::handle value) {
    if (value.is_none()) return std::nullopt;
    PyObject* fspath = PyOS_FSPath(value.ptr());
    if (fspath == nullptr) throw py::error_already_set();
    auto text = py::reinterpret_steal<py::object>(fspath);
#if defined(_WIN32)
    if (py::isinstance<py::bytes>(text)) {
        text = py::module_::import("os").attr("fsdecode")(text);
    }
    Py_ssize_t size = 0;
    wchar_t* wide = PyUnicode_AsWideCharString(text.ptr(), &size);
    if (wide == nullptr) throw py::error_already_set();
    std::filesystem::path path(std::wstring(wide, static_cast<std::size_t>(size)));
    PyMem_Free(wide);
    return path;
#else
    if (py::isinstance<py::str>(text)) {
        PyObject* bytes = PyUnicode_EncodeFSDefault(text.ptr());
        if (bytes == nullptr) throw py::error_already_set();
        text = py::reinterpret_steal<py::object>(bytes);
    }
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(text.ptr(), &data, &size) != 0) throw py::error_already_set();
    return std::filesystem::path(std::string(data, static_cast<std::size_t>(size)));
#endif
}

// Rows [begin, end) of an (n, 14) integer array of element type T as reduced scrambles. Each
// item is copied as bytes from where it lies: an array over a buffer may put it at any address.
template <typename T>
void copyRows(const py::array& array, py::ssize_t begin, py::ssize_t end, vtr::Scramble* out) {
    const auto* base = static_cast<const char*>(array.data());
    const py::ssize_t rowStride = array.strides(0);
    const py::ssize_t dialStride = array.strides(1);
    std::array<long long, vtr::kDialCount> values{};
    for (py::ssize_t i = begin; i < end; ++i) {
        for (int j = 0; j < vtr::kDialCount; ++j) {
            T v;
            std::memcpy(&v, base + i * rowStride + j * dialStride, sizeof v);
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

// Any sequence of 14 integers, each reduced into 0..11 like the programs read them.
vtr::Scramble scrambleOf(py::handle value);

// Many scrambles, and how to read rows of them into `out`.
struct Rows {
    py::ssize_t count = 0;
    std::function<void(py::ssize_t begin, py::ssize_t end, vtr::Scramble* out)> copy;
};

// Rows of an (n, 14) numpy integer array in native byte order.
Rows integerRows(py::array array) {
    const py::dtype dtype = array.dtype();
    if (!dtype.attr("isnative").cast<bool>()) {
        array = array.attr("astype")(dtype.attr("newbyteorder")("="));
    }
    // Booleans are read as the integers 0 and 1.
    const bool sign = dtype.kind() == 'i';
    using Copy = void (*)(const py::array&, py::ssize_t, py::ssize_t, vtr::Scramble*);
    Copy copy = nullptr;
    switch (dtype.itemsize()) {
        case 1:
            copy = sign ? copyRows<std::int8_t> : copyRows<std::uint8_t>;
            break;
        case 2:
            copy = sign ? copyRows<std::int16_t> : copyRows<std::uint16_t>;
            break;
        case 4:
            copy = sign ? copyRows<std::int32_t> : copyRows<std::uint32_t>;
            break;
        case 8:
            copy = sign ? copyRows<std::int64_t> : copyRows<std::uint64_t>;
            break;
        default:
            throw py::type_error("scrambles of dtype " + textOf(dtype) + " are not supported");
    }
    return {array.shape(0), [array, copy](py::ssize_t begin, py::ssize_t end, vtr::Scramble* out) {
                copy(array, begin, end, out);
            }};
}

// Rows read one by one as solve reads a scramble: Python integers of any size, objects with
// __index__. A fault names its row.
Rows sequenceRows(py::handle scrambles) {
    const auto rows = py::reinterpret_borrow<py::sequence>(scrambles);
    return {static_cast<py::ssize_t>(rows.size()),
            [rows](py::ssize_t begin, py::ssize_t end, vtr::Scramble* out) {
                for (py::ssize_t i = begin; i < end; ++i) {
                    const py::object row = rows[static_cast<std::size_t>(i)];
                    const std::string at = "scrambles[" + std::to_string(i) + "]: ";
                    try {
                        *out++ = scrambleOf(row);
                    } catch (const py::type_error& e) {
                        throw py::type_error(at + e.what());
                    } catch (const py::value_error& e) {
                        throw py::value_error(at + e.what());
                    }
                }
            }};
}

// The rows of an (n, 14) integer array, or of anything numpy makes one of. What numpy cannot
// make an integer array of, but solve takes row by row (integers beyond 64 bits, rows of unequal
// kinds), is read row by row; no rows at all are no scrambles, whatever numpy would make of them.
Rows rowsOf(py::handle scrambles) {
    py::array array;
    if (py::isinstance<py::array>(scrambles)) {
        array = py::reinterpret_borrow<py::array>(scrambles);
    } else {
        if (isSequence(scrambles) && PySequence_Size(scrambles.ptr()) == 0) return {0, {}};
        try {
            array = py::reinterpret_steal<py::array>(
                PyObject_CallFunctionObjArgs(numpy.asarray, scrambles.ptr(), nullptr));
            if (!array) throw py::error_already_set();
        } catch (py::error_already_set& e) {
            // Rows of unequal lengths: each row says what is wrong with it.
            if (!e.matches(PyExc_ValueError) || !isSequence(scrambles)) throw;
            return sequenceRows(scrambles);
        }
        if (array.dtype().kind() == 'O' && isSequence(scrambles)) return sequenceRows(scrambles);
    }
    const char kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'b' && kind != 'O') {
        throw py::type_error("scrambles must be an integer array, not dtype " +
                             textOf(array.dtype()));
    }
    if (array.ndim() != 2 || array.shape(1) != vtr::kDialCount) {
        if (kind == 'O' && array.ndim() == 0) {
            throw py::type_error("scrambles must be an integer array, not dtype object");
        }
        throw py::value_error("scrambles must have shape (n, 14), not " +
                              textOf(array.attr("shape")));
    }
    return kind == 'O' ? sequenceRows(array) : integerRows(array);
}

vtr::Scramble scrambleOf(py::handle value) {
    // A numpy row is read as numpy arrays are, without a Python object per dial.
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        if (array.ndim() == 0) {
            throw py::type_error(
                "a scramble must be a sequence of 14 integers, not a numpy array of shape ()");
        }
        const char kind = array.dtype().kind();
        if (array.ndim() == 1 && (kind == 'i' || kind == 'u' || kind == 'b')) {
            if (array.shape(0) != vtr::kDialCount) {
                throw py::value_error("a scramble has 14 dials, not " +
                                      std::to_string(array.shape(0)));
            }
            vtr::Scramble scramble;
            integerRows(array.attr("reshape")(1, vtr::kDialCount)).copy(0, 1, &scramble);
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

// Lengths of all rows, converted a block at a time and solved with the GIL released. A signal
// whose handler raises stops the call between runs of scrambles; the exception is raised and
// nothing is returned.
py::array_t<std::int8_t> lengthsOf(const vtr::Solver& solver, py::handle scrambles, int stop,
                                   py::handle threads) {
    const unsigned threadCount = threadsOf(threads);
    const Rows rows = rowsOf(scrambles);
    const py::ssize_t count = rows.count;
    py::array_t<std::int8_t> lengths(count);
    std::int8_t* out = lengths.mutable_data();
    constexpr py::ssize_t kBlock = 1 << 16;
    std::vector<vtr::Scramble> block(static_cast<std::size_t>(std::min(count, kBlock)));
    for (py::ssize_t begin = 0; begin < count; begin += kBlock) {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        const py::ssize_t end = std::min(count, begin + kBlock);
        const auto size = static_cast<std::size_t>(end - begin);
        rows.copy(begin, end, block.data());
        bool done = false;
        {
            SignalCheck signals;
            const py::gil_scoped_release release;
            done =
                solver.lengthsWithin(std::span(block.data(), size), stop,
                                     std::span(out + begin, size), threadCount, std::ref(signals));
        }
        if (!done) throw py::error_already_set();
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

    // numpy, its array API and what the module calls of it, now rather than on first use (see
    // Numpy). Making an array looks up the array API.
    const py::module_ np = py::module_::import("numpy");
    numpy.asarray = py::object(np.attr("asarray")).release().ptr();
    numpy.boolType = py::object(np.attr("bool_")).release().ptr();
    static_cast<void>(py::array_t<std::int8_t>(0));

    // An OSError whose text is the message alone (OSError's own would read "[Errno 13] ..." once
    // errno is set). The class lives as long as the interpreter: the module holds it, and so
    // does this pointer.
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    scope["__name__"] = "vintaro";
    py::exec(R"(
class TableFileError(OSError):
    """The table file is damaged, or cannot be opened, read or written. str() names the file
    and the reason; filename is the path, strerror the reason, and errno the system's error
    number where the system gave one (None for a file that is short or not the table)."""

    def __str__(self):
        return str(self.args[0]) if self.args else ""


class LengthsTableError(OSError):
    """The lengths table file cannot be used or made: unreadable, short, damaged, unwritable,
    or too little memory or disk space (the message says how much is needed). The message and
    the attribute filename name the file."""

    def __str__(self):
        return str(self.args[0]) if self.args else ""
)",
             scope);
    static PyObject* tableFileError = scope["TableFileError"].ptr();
    Py_INCREF(tableFileError);
    m.attr("TableFileError") = py::handle(tableFileError);
    static PyObject* lengthsTableError = scope["LengthsTableError"].ptr();
    Py_INCREF(lengthsTableError);
    m.attr("LengthsTableError") = py::handle(lengthsTableError);
    py::register_exception_translator([](std::exception_ptr p) {
        // Text the user reads; a path need not be valid UTF-8: its bytes are kept readable
        // either way.
        const auto decoded = [](const std::string& text) {
            return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(
                text.data(), static_cast<py::ssize_t>(text.size()), "backslashreplace"));
        };
        // An error of `type` with the exception's text and its file as filename.
        const auto made = [&](PyObject* type, const std::string& what,
                              const std::filesystem::path& path) {
            const py::object error = py::handle(type)(decoded(what));
            error.attr("filename") =
                py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefault(path.c_str()));
            return error;
        };
        try {
            if (p) std::rethrow_exception(p);
        } catch (const vtr::TableFileError& e) {
            const py::object error = made(tableFileError, e.what(), e.path());
            const std::error_condition condition = e.code().default_error_condition();
            if (e.code() && condition.category() == std::generic_category()) {
                error.attr("errno") = condition.value();
            }
            error.attr("strerror") = decoded(e.reason());
            PyErr_SetObject(tableFileError, error.ptr());
        } catch (const vtr::LengthsTableError& e) {
            const py::object error = made(lengthsTableError, e.what(), e.path());
            PyErr_SetObject(lengthsTableError, error.ptr());
        }
    });

    // Each class is held by a shared_ptr, through which every method reaches its object: an
    // instance that __init__ never made (made by __new__ alone) is then a TypeError.
    py::class_<vtr::MoveSlot, std::shared_ptr<vtr::MoveSlot>>(
        m, "MoveSlot", "One of the 30 move slots: its name and its effect.")
        .def_property_readonly(
            "name",
            [](py::handle self) {
                return std::string(heldBy<vtr::MoveSlot>(self, "MoveSlot")->name);
            },
            "The slot's name, such as 'UDDD u'.")
        .def_property_readonly(
            "effect",
            [](py::handle self) {
                const auto slot = heldBy<vtr::MoveSlot>(self, "MoveSlot");
                return std::vector<int>(slot->effect.begin(), slot->effect.end());
            },
            "What one unit of the move does to d0..d13: a list of 14 ints, each +1, -1 or 0.")
        .def("__repr__", [](py::handle self) {
            const auto slot = heldBy<vtr::MoveSlot>(self, "MoveSlot");
            return "MoveSlot(" + py::repr(py::str(std::string(slot->name))).cast<std::string>() +
                   ")";
        });

    py::tuple slots(vtr::kSlotCount);
    for (int i = 0; i < vtr::kSlotCount; ++i) slots[i] = py::cast(vtr::moveSlots()[i]);
    m.attr("MOVES") = slots;

    const auto solution = [](py::handle self) { return heldBy<vtr::Solution>(self, "Solution"); };
    py::class_<vtr::Solution, std::shared_ptr<vtr::Solution>>(
        m, "Solution", "An optimal solution of one scramble.")
        .def_property_readonly(
            "length", [=](py::handle self) { return solution(self)->length; },
            "The number of moves, 0..14.")
        .def_property_readonly(
            "phase1", [=](py::handle self) { return solution(self)->phase1; },
            "How many of them are phase-1 moves.")
        .def_property_readonly(
            "moves", [=](py::handle self) { return pairsOf(solution(self)->moves); },
            "The moves in slot order: a list of (slot name, amount 1..11) pairs.")
        .def_property_readonly(
            "text", [=](py::handle self) { return solution(self)->text; },
            "The moves as the interactive program prints them, such as "
            "'DUDD u UUDU d3 DUDU u4''.")
        .def("__repr__", [=](py::handle self) {
            const auto s = solution(self);
            return "Solution(length=" + std::to_string(s->length) +
                   ", phase1=" + std::to_string(s->phase1) +
                   ", text=" + py::repr(py::str(s->text)).cast<std::string>() + ")";
        });

    const auto solver = [](py::handle self) { return heldBy<vtr::Solver>(self, "Solver"); };
    py::class_<vtr::Solver, std::shared_ptr<vtr::Solver>>(
        m, "Solver",
        R"(Solver(table_path: str | bytes | os.PathLike | None = None, lengths_table: str | bytes | os.PathLike | None = None)

The solver with its phase-2 table, and a lengths table when asked for one.

Solver() generates the table in memory (a few milliseconds) and touches no file.
Solver(table_path) loads the table from that file, or generates it and writes the file
when nothing is there (whole or not at all, as the programs do). A damaged file, or one
that cannot be opened, read or written, raises TableFileError naming the path and the
reason; something that is there but cannot be opened is never replaced. An empty path,
or one with a NUL character, raises ValueError.

lengths_table names a lengths table file: optimal lengths (optimal_lengths, and
lengths_within with a stop of 0 or less) are then read from it, many times faster, and
solve() finds its solution knowing the length; every result is the same as without it.
The file is checked when the Solver is made; when it is not there it is built (about a
minute on two cores, with 2.6 GB of memory) and written whole (2.6 GB of disk), and later
Solvers, in any process, map it and share it. LengthsTableError names the file and the
cause when it cannot be used or made.
A Solver may be used from several threads at once.)")
        .def(py::init([](py::handle tablePath, py::handle lengthsTable) {
                 const std::optional<std::filesystem::path> path = tablePathOf(tablePath);
                 const std::optional<std::filesystem::path> lengths = tablePathOf(lengthsTable);
                 const py::gil_scoped_release release;
                 vtr::SolverOptions options;
                 if (path && path->empty()) {
                     throw std::invalid_argument("the table file's path is empty");
                 }
                 if (path) options.table = *path;
                 if (lengths) options.lengthsTable = *lengths;
                 return std::make_shared<vtr::Solver>(options);
             }),
             py::arg("table_path") = py::none(), py::arg("lengths_table") = py::none(),
             "__init__(table_path: str | bytes | os.PathLike | None = None, lengths_table: str | "
             "bytes | os.PathLike | None = None) -> None\n\nSee the class.")
        .def_property_readonly(
            "lengths_source",
            [=](py::handle self) -> py::object {
                switch (solver(self)->lengthsSource()) {
                    case vtr::LengthsSource::kLoaded:
                        return py::str("loaded");
                    case vtr::LengthsSource::kBuilt:
                        return py::str("built");
                    case vtr::LengthsSource::kNone:
                        break;
                }
                return py::none();
            },
            "None without a lengths table; 'loaded' when it was mapped from its file, 'built' "
            "when this Solver built and wrote the file.")
        .def(
            "solve",
            [=](py::handle self, py::handle scramble) {
                const auto held = solver(self);
                const vtr::Scramble s = scrambleOf(scramble);
                const py::gil_scoped_release release;
                return held->solve(s);
            },
            py::arg("scramble"), R"(solve(scramble: Sequence[int]) -> Solution

The scramble's optimal solution.

scramble: any sequence of 14 integers (Python or numpy), reduced into 0..11.
Raises ValueError unless there are 14, TypeError for a value that is not an integer
(booleans are the integers 1 and 0).)")
        .def(
            "optimal_lengths",
            [=](py::handle self, py::handle scrambles, py::handle threads) {
                return lengthsOf(*solver(self), scrambles, 0, threads);
            },
            py::arg("scrambles"), py::arg("threads") = py::none(),
            R"(optimal_lengths(scrambles: numpy.ndarray | Sequence[Sequence[int]], threads: int | None = None) -> numpy.ndarray

The optimal length of every row of an (n, 14) integer array, as an int8 array.

Values of any integer dtype (or bool) are reduced into 0..11; rows that numpy cannot
make an integer array of (Python integers beyond 64 bits) are read as solve reads them.
The work runs without the GIL on up to `threads` threads (None or 0: all cores; at most
1024, and no more than rows); the result is the same for every count. Ctrl-C stops it.)")
        .def(
            "lengths_within",
            [=](py::handle self, py::handle scrambles, py::handle stop, py::handle threads) {
                const auto held = solver(self);
                // Every stop of 0 or less asks for optimal lengths, and every stop beyond the
                // longest solution for the first one found: clamping changes no answer.
                const py::int_ integer = integerOf(stop, "stop");
                int overflow = 0;
                const long long s = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
                const int clamped =
                    overflow != 0 ? overflow * 1000 : static_cast<int>(std::clamp(s, -1LL, 1000LL));
                return lengthsOf(*held, scrambles, clamped, threads);
            },
            py::arg("scrambles"), py::arg("stop"), py::arg("threads") = py::none(),
            R"(lengths_within(scrambles: numpy.ndarray | Sequence[Sequence[int]], stop: int, threads: int | None = None) -> numpy.ndarray

Lengths as vintaro_stats finds them with a stop length, as an int8 array.

Each row's search ends at the first solution of at most `stop` moves, else gives the
optimal length; stop 0 (or less) gives optimal lengths. Otherwise as optimal_lengths.)");

    m.def(
        "isa", [] { return std::string(vtr::isa()); },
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
        "parse_moves", [](const py::str& text) { return pairsOf(vtr::parseMoves(utf8Of(text))); },
        py::arg("text"), R"(parse_moves(text: str) -> list[tuple[str, int]]

Move text, such as Solution.text, read back into (name, amount) pairs.

Moves are separated by white space; ValueError names the first fault.)");

    m.def(
        "scramble_from_moves",
        [](const py::str& text) {
            const vtr::Scramble s = vtr::scrambleFromMoves(utf8Of(text));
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
                // Signal handlers run every 16,384 draws, a few milliseconds apart.
                if (i % 16'384 == 16'383 && PyErr_CheckSignals() != 0) {
                    throw py::error_already_set();
                }
                const vtr::Scramble s = draws.next();
                data = std::copy(s.begin(), s.end(), data);
            }
            return out;
        },
        py::arg("n"), py::arg("seed"),
        R"(random_scrambles(n: int, seed: int) -> numpy.ndarray

An (n, 14) int64 array of the first n scrambles vintaro_stats draws with `seed`.

The statistics program seeds MT19937 with the calendar time in seconds; the same seed
here gives the same scrambles in the same order. seed lies in 0..2**32-1. Ctrl-C stops it.)");

    bindCosets(m, scrambleOf);
    bindStatistics(m);
}
