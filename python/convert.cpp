// Python's arguments as the library's values (see convert.h). Integers go through Python's own
// arithmetic, so that values of any size are taken or refused by name and never reach a C++
// conversion that would fail with the binding layer's words.
#include "convert.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace py = pybind11;

namespace vtr::python {

namespace {

// What the conversions take from numpy, set by importNumpy and kept for the interpreter's life.
struct Numpy {
    PyObject* asarray = nullptr;
    PyObject* boolType = nullptr;
};
Numpy numpy;

// Rows [begin, end) of an (n, 14) integer array of element type T as reduced scrambles. Each
// item is copied as bytes from where it lies: an array over a buffer may put it at any address.
template <typename T>
void copyRows(const py::array& array, py::ssize_t begin, py::ssize_t end, Scramble* out) {
    const auto* base = static_cast<const char*>(array.data());
    const py::ssize_t rowStride = array.strides(0);
    const py::ssize_t dialStride = array.strides(1);
    std::array<long long, kDialCount> values{};
    for (py::ssize_t i = begin; i < end; ++i) {
        for (int j = 0; j < kDialCount; ++j) {
            T v;
            std::memcpy(&v, base + i * rowStride + j * dialStride, sizeof v);
            // Unsigned values are reduced first so that those beyond the signed range stay right.
            if constexpr (std::is_signed_v<T>) {
                values[j] = v;
            } else {
                values[j] = static_cast<long long>(v % 12);
            }
        }
        *out++ = reduce(values);
    }
}

// Rows of an (n, 14) numpy integer (or bool) array, read in native byte order.
Rows integerRows(py::array array) {
    const py::dtype dtype = array.dtype();
    if (!dtype.attr("isnative").cast<bool>()) {
        array = array.attr("astype")(dtype.attr("newbyteorder")("="));
    }
    // Booleans are read as the integers 0 and 1.
    const bool sign = dtype.kind() == 'i';
    using Copy = void (*)(const py::array&, py::ssize_t, py::ssize_t, Scramble*);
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
    return {array.shape(0), [array, copy](py::ssize_t begin, py::ssize_t end, Scramble* out) {
                copy(array, begin, end, out);
            }};
}

// Rows read one by one as scrambleOf reads one: Python integers of any size, objects with
// __index__. A fault names its row.
Rows sequenceRows(py::handle scrambles) {
    const auto rows = py::reinterpret_borrow<py::sequence>(scrambles);
    return {static_cast<py::ssize_t>(rows.size()),
            [rows](py::ssize_t begin, py::ssize_t end, Scramble* out) {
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

}  // namespace

void importNumpy() {
    const py::module_ np = py::module_::import("numpy");
    numpy.asarray = py::object(np.attr("asarray")).release().ptr();
    numpy.boolType = py::object(np.attr("bool_")).release().ptr();
    // Making an array looks up numpy's array API.
    static_cast<void>(py::array_t<std::int8_t>(0));
}

std::string typeName(py::handle value) {
    return Py_TYPE(value.ptr())->tp_name;
}

std::string textOf(py::handle value) {
    PyObject* text = PyObject_Str(value.ptr());
    if (text == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text).cast<std::string>();
}

std::string utf8Of(const py::str& text) {
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) throw py::error_already_set();
    return {bytes, static_cast<std::size_t>(size)};
}

bool isSequence(py::handle value) {
    return PySequence_Check(value.ptr()) && !py::isinstance<py::str>(value) &&
           !py::isinstance<py::bytes>(value);
}

bool isBoolean(py::handle value) {
    return PyBool_Check(value.ptr()) ||
           PyObject_TypeCheck(value.ptr(), reinterpret_cast<PyTypeObject*>(numpy.boolType));
}

py::int_ integerOf(py::handle value, const std::string& what) {
    // numpy's booleans have lost __index__.
    if (isBoolean(value)) return py::int_(PyObject_IsTrue(value.ptr()));
    // An array of one or more dimensions holds values, not one integer, whatever its __index__
    // makes of a single item.
    const bool array =
        py::isinstance<py::array>(value) && py::reinterpret_borrow<py::array>(value).ndim() > 0;
    if (array || !PyIndex_Check(value.ptr())) {
        throw py::type_error(what + " must be an integer, not " + typeName(value));
    }
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(index);
}

int reducedOf(py::handle value, const std::string& what) {
    // Plain ints that fit in a long long take a shorter way to the same value.
    if (PyLong_CheckExact(value.ptr())) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow == 0) return static_cast<int>((v % 12 + 12) % 12);
    }
    static PyObject* const twelve = PyLong_FromLong(12);  // kept for the interpreter's life
    const py::int_ integer = integerOf(value, what);
    PyObject* rest = PyNumber_Remainder(integer.ptr(), twelve);
    if (rest == nullptr) throw py::error_already_set();
    return static_cast<int>(PyLong_AsLong(py::reinterpret_steal<py::int_>(rest).ptr()));
}

long long boundedOf(py::handle value, const std::string& what, long long lo, long long hi) {
    const py::int_ integer = integerOf(value, what);
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
    if (overflow != 0 || v < lo || v > hi) {
        throw py::value_error(what + " must lie in " + std::to_string(lo) + ".." +
                              std::to_string(hi) + ", not " + textOf(integer));
    }
    return v;
}

unsigned threadsOf(py::handle value) {
    // The library runs no more threads than it has work for, nor than its limit.
    if (value.is_none()) return 0;
    return static_cast<unsigned>(boundedOf(value, "threads", 0, UINT_MAX));
}

int stopOf(py::handle value) {
    const py::int_ integer = integerOf(value, "stop");
    int overflow = 0;
    const long long stop = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
    return overflow != 0 ? overflow * 1000 : static_cast<int>(std::clamp(stop, -1LL, 1000LL));
}

py::handle renamedArgument(const std::string& function, py::handle value, const std::string& name,
                           py::handle old, const std::string& oldName, py::handle unset,
                           bool required) {
    if (!value.is(unset) && !old.is(unset)) {
        throw py::type_error(function + "() got " + name + " and its old name " + oldName +
                             ": give one");
    }
    const py::handle given = old.is(unset) ? value : old;
    if (required && given.is(unset)) {
        throw py::type_error(function + "() missing required argument '" + name + "'");
    }
    return given;
}

std::optional<std::filesystem::path> pathOf(py::handle value) {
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

Scramble scrambleOf(py::handle value) {
    // A numpy row is read as numpy arrays are, without a Python object per dial.
    if (py::isinstance<py::array>(value)) {
        const auto array = py::reinterpret_borrow<py::array>(value);
        if (array.ndim() == 0) {
            throw py::type_error(
                "a scramble must be a sequence of 14 integers, not a numpy array of shape ()");
        }
        const char kind = array.dtype().kind();
        if (array.ndim() == 1 && (kind == 'i' || kind == 'u' || kind == 'b')) {
            if (array.shape(0) != kDialCount) {
                throw py::value_error("a scramble has 14 dials, not " +
                                      std::to_string(array.shape(0)));
            }
            Scramble scramble;
            integerRows(array.attr("reshape")(1, kDialCount)).copy(0, 1, &scramble);
            return scramble;
        }
    }
    if (!isSequence(value)) {
        throw py::type_error("a scramble must be a sequence of 14 integers, not " +
                             typeName(value));
    }
    const auto seq = py::reinterpret_borrow<py::sequence>(value);
    const std::size_t size = seq.size();
    if (size != kDialCount) {
        throw py::value_error("a scramble has 14 dials, not " + std::to_string(size));
    }
    Scramble scramble{};
    for (std::size_t i = 0; i < size; ++i) scramble[i] = reducedOf(seq[i], "a dial");
    return scramble;
}

Coset invariantsOf(py::handle value) {
    if (!isSequence(value)) {
        throw py::type_error("invariants must be a sequence of 8 integers, not " + typeName(value));
    }
    const auto seq = py::reinterpret_borrow<py::sequence>(value);
    if (seq.size() != kInvariantCount) {
        throw py::value_error("a coset has 8 invariants, not " + std::to_string(seq.size()));
    }
    Coset coset{};
    for (int i = 0; i < kInvariantCount; ++i) {
        coset[i] = reducedOf(seq[static_cast<std::size_t>(i)], "an invariant");
    }
    return coset;
}

std::vector<Move> movesOf(py::handle value) {
    if (!isSequence(value)) {
        throw py::type_error("moves must be a sequence of (name, amount) pairs, not " +
                             typeName(value));
    }
    std::vector<Move> moves;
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
        const std::optional<int> slot = slotOf(utf8Of(name));
        if (!slot) {
            throw py::value_error("no move slot is named " + py::repr(name).cast<std::string>());
        }
        moves.push_back({*slot, reducedOf(items[1], "a move's amount")});
    }
    return moves;
}

Rows rowsOf(py::handle scrambles) {
    py::array array;
    if (py::isinstance<py::array>(scrambles)) {
        array = py::reinterpret_borrow<py::array>(scrambles);
    } else {
        // No rows at all are no scrambles, whatever numpy would make of them.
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
    if (array.ndim() != 2 || array.shape(1) != kDialCount) {
        if (kind == 'O' && array.ndim() == 0) {
            throw py::type_error("scrambles must be an integer array, not dtype object");
        }
        throw py::value_error("scrambles must have shape (n, 14), not " +
                              textOf(array.attr("shape")));
    }
    return kind == 'O' ? sequenceRows(array) : integerRows(array);
}

}  // namespace vtr::python
