// The extension behind the Python package "vintaro": the bindings of the public library's
// solver, move slots, move text and scramble draws, with numpy arrays for many scrambles at once;
// the cosets and the statistics are bound in their own files. Arguments are converted by
// convert.h and the library's errors translated by errors.h; nothing is computed twice.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <vintaro/vintaro.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert.h"
#include "coset_bindings.h"
#include "errors.h"
#include "held_by.h"
#include "signal_check.h"
#include "statistics_bindings.h"

namespace py = pybind11;
using namespace vtr::python;

namespace {

// Every Solver of the module is made here, with the GIL released: with the table file or the
// table made in memory, and with the lengths table file or none. Ctrl-C while the lengths table is
// built stops the build (nothing is written) and raises KeyboardInterrupt.
std::shared_ptr<vtr::Solver> solverWith(const std::optional<std::filesystem::path>& table,
                                        const std::optional<std::filesystem::path>& lengthsTable) {
    // The library takes an empty path for "no file"; here an empty path is a mistake.
    if (table && table->empty()) throw std::invalid_argument("the table file's path is empty");
    // Both path checks run with the GIL released by the caller, so they throw a plain C++
    // std::invalid_argument, which pybind11 turns into a ValueError once the GIL is back. Nothing
    // before the acquire at the end of this function may touch a Python object.
    if (lengthsTable && lengthsTable->empty()) {
        throw std::invalid_argument("the lengths table file's path is empty");
    }
    // A path that was not given leaves its option as SolverOptions starts it, so Solver() keeps
    // the table in memory and makes no use of a lengths table.
    vtr::SolverOptions options;
    if (table) options.table = *table;
    if (lengthsTable) options.lengthsTable = *lengthsTable;
    SignalCheck signalled;
    // Set by the stop callback below and read again in the catch, where it tells a stop that a
    // Python signal handler caused from any other error.
    bool interrupted = false;
    // The flag latches. PyErr_CheckSignals reports a signal once, and SignalCheck answers false
    // for the next 10 ms, so without the latch a second question after Ctrl-C would get "go on"
    // although an exception is already set.
    options.buildStop = [&] { return interrupted = interrupted || signalled(); };
    try {
        return std::make_shared<vtr::Solver>(options);
    } catch (const vtr::LengthsTableError& e) {
        // Both conditions must hold before the error is swapped for the Python exception:
        // error_already_set needs an exception that is set, and only `interrupted` says that there
        // is one. Any other LengthsTableError goes on to the translator in errors.cpp.
        if (e.cause() != vtr::LengthsTableError::Cause::kStopped || !interrupted) throw;
    }
    // The signal handler's exception is set in this thread.
    const py::gil_scoped_acquire hold;
    // error_already_set fetches the pending exception as it is constructed, so the GIL must be
    // held by now. Unwinding gives it up again, and then the caller's gil_scoped_release takes it
    // back in its destructor.
    throw py::error_already_set();
}

// A move for the hands, as Python sees it: the library's instruction and the move's text.
struct PyInstruction {
    // Kept beside the step because the step alone does not give the text back: equality compares
    // both, while the hash and the repr start from this text.
    std::string move;
    vtr::Instruction step;
};

// formatMoves works on a run of moves, so the single move is passed as a span of length 1 over the
// caller's object. That span is used only within this expression.
std::shared_ptr<PyInstruction> instructionOf(const vtr::Move& move) {
    return std::make_shared<PyInstruction>(
        PyInstruction{vtr::formatMoves({&move, 1}), vtr::instruction(move)});
}

// The list has one Instruction per move in the order of `moves`, so item i here belongs to item i
// of pairsOf for the same solution.
py::list instructionsOf(const std::vector<vtr::Move>& moves) {
    py::list out;
    for (const vtr::Move& m : moves) out.append(py::cast(instructionOf(m)));
    return out;
}

// One move: a (name, amount) pair as Solution.moves holds them, or the text of one move.
vtr::Move oneMoveOf(py::handle value) {
    // Text and pairs are told apart by type first. A str is itself a sequence, so it must not fall
    // through to the code for pairs.
    if (py::isinstance<py::str>(value)) {
        const std::vector<vtr::Move> moves =
            vtr::parseMoves(utf8Of(py::reinterpret_borrow<py::str>(value)));
        // parseMoves accepts any number of moves, so the count is checked here. Text holding two
        // moves gives "one move expected, 2 found", and the check also keeps the index 0 below
        // within the vector.
        if (moves.size() != 1) {
            throw py::value_error("one move expected, " + std::to_string(moves.size()) + " found");
        }
        return moves[0];
    }
    // The pair is wrapped in a list of one so that it passes through movesOf, the same reader that
    // apply uses; both functions then accept and refuse the same pairs.
    py::list one;
    one.append(value);
    return movesOf(one)[0];
}

// A new list is made on every call. Python code that changes Solution.moves therefore changes its
// own list and not the Solution.
py::list pairsOf(const std::vector<vtr::Move>& moves) {
    py::list out;
    for (const vtr::Move& m : moves) out.append(py::make_tuple(std::string(m.name()), m.amount));
    return out;
}

// Lengths of all rows, converted a block at a time and solved with the GIL released. A signal
// whose handler raises stops the call between runs of scrambles; the exception is raised and
// nothing is returned.
py::array_t<std::int8_t> lengthsOf(const vtr::Solver& solver, py::handle scrambles, int stop,
                                   py::handle threads) {
    // All arguments are converted before the first block is solved, so a bad one raises before any
    // work is done.
    const unsigned threadCount = threadsOf(threads);
    const Rows rows = rowsOf(scrambles);
    const py::ssize_t count = rows.count;
    py::array_t<std::int8_t> lengths(count);
    // The raw pointer is taken once, under the GIL. The solver then writes the results straight
    // into the numpy buffer without calling Python, and `lengths` keeps that buffer alive until
    // the return.
    std::int8_t* out = lengths.mutable_data();
    constexpr py::ssize_t kBlock = 1 << 16;
    // The block is sized for the smaller of the two limits, so a call with few rows allocates
    // little. With no rows it is empty, the loop does not run and an empty array is returned.
    std::vector<vtr::Scramble> block(static_cast<std::size_t>(std::min(count, kBlock)));
    for (py::ssize_t begin = 0; begin < count; begin += kBlock) {
        // Each block gets a new SignalCheck, whose 10 ms start when it is made, so a block that
        // finishes sooner never runs the handlers. This check between blocks lets Ctrl-C through
        // even then.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        // The last block may be short: 150,000 rows are solved as 65,536, 65,536 and 18,928. Only
        // the first `size` entries of the reused `block` belong to the current rows.
        const py::ssize_t end = std::min(count, begin + kBlock);
        const auto size = static_cast<std::size_t>(end - begin);
        // The rows are copied into C++ scrambles while the GIL is held, so the threads that solve
        // them do not read the caller's Python data.
        rows.copy(begin, end, block.data());
        bool done = false;
        {
            // The inner scope matters: `release` ends with it, so the GIL is held again when
            // error_already_set is thrown below. std::ref passes this very object, which keeps the
            // time of its last check in one place.
            SignalCheck signals;
            const py::gil_scoped_release release;
            done =
                solver.lengthsWithin(std::span(block.data(), size), stop,
                                     std::span(out + begin, size), threadCount, std::ref(signals));
        }
        // A false result is taken to mean that `signals` returned true, and in that case the
        // handler's exception is already set in this thread.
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
    // This holds for as long as `options` lives, which is to the end of the module's
    // initialisation. The functions added by bindCosets and bindStatistics therefore need their
    // signatures written by hand in their docstrings too.
    options.disable_function_signatures();
    m.attr("__version__") = std::string(vtr::version());

    importNumpy();
    // vintaro.exceptions is imported while this module is still being initialised, so that file
    // cannot rely on any name defined below. If the import fails, the import of this module fails
    // with it.
    registerErrors();
    // The default of a required argument that was renamed: it may come under its old name.
    const py::object unset = py::module_::import("builtins").attr("object")();

    // Each class is held by a shared_ptr, through which every method reaches its object: an
    // instance that __init__ never made (made by __new__ alone) is then a TypeError.
    py::class_<vtr::MoveSlot, std::shared_ptr<vtr::MoveSlot>>(
        m, "MoveSlot", "One of the 30 move slots: its name and its effect.")
        .def_property_readonly(
            "name",
            [](py::handle self) {
                // The getters take a bare handle instead of a MoveSlot reference, so that heldBy
                // makes the check and words the TypeError, also for an instance whose __init__
                // never ran.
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
            // Python's own repr supplies the quotes and the escapes, giving for example
            // MoveSlot('UDDD u').
            const auto slot = heldBy<vtr::MoveSlot>(self, "MoveSlot");
            return "MoveSlot(" + py::repr(py::str(std::string(slot->name))).cast<std::string>() +
                   ")";
        });

    py::tuple slots(vtr::kSlotCount);
    // py::cast finds the Python type through pybind11's registry, so MoveSlot must be bound before
    // this line; a cast of an unregistered class throws.
    for (int i = 0; i < vtr::kSlotCount; ++i) slots[i] = py::cast(vtr::moveSlots()[i]);
    m.attr("MOVES") = slots;

    // The one way from a Python object to its PyInstruction. The shared_ptr it returns is a
    // temporary that lives to the end of the full expression, and the getters return by value, so
    // no result refers into an object that may be gone.
    const auto step = [](py::handle self) { return heldBy<PyInstruction>(self, "Instruction"); };
    py::class_<PyInstruction, std::shared_ptr<PyInstruction>>(
        m, "Instruction",
        "A move as the hands make it, everything as seen from the front: the four pins up or "
        "down, one wheel turned some steps one way.")
        .def_property_readonly(
            "move", [=](py::handle self) { return step(self)->move; },
            "The move's text, such as \"UDDD u4'\".")
        .def_property_readonly(
            "pins",
            [=](py::handle self) {
                py::tuple pins(4);
                for (int i = 0; i < 4; ++i) pins[i] = step(self)->step.pinsUp[i] ? "up" : "down";
                return pins;
            },
            "The pins top-left, top-right, bottom-left, bottom-right: 'up' or 'down' each.")
        .def_property_readonly(
            "wheel",
            [=](py::handle self) { return std::string(vtr::cornerName(step(self)->step.wheel)); },
            "The corner whose wheel to turn: 'top-left', 'top-right', 'bottom-left' or "
            "'bottom-right'.")
        .def_property_readonly(
            "steps", [=](py::handle self) { return step(self)->step.steps; },
            "How many positions to turn it, 1..6.")
        .def_property_readonly(
            "direction",
            [=](py::handle self) {
                return std::string(vtr::directionName(step(self)->step.direction));
            },
            "'clockwise' or 'anticlockwise'.")
        .def_property_readonly(
            "text", [=](py::handle self) { return vtr::instructionText(step(self)->step); },
            "The instruction as one sentence, as vintaro --batch --explain writes it.")
        .def("__eq__",
             [=](py::handle self, py::handle other) -> py::object {
                 // NotImplemented, and not False or an error, lets Python try the other operand's
                 // comparison and then fall back to identity, so comparing an Instruction with a
                 // number gives False.
                 if (!py::isinstance<PyInstruction>(other))
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 // isinstance also accepts an `other` made by __new__ alone; step() then raises
                 // TypeError instead of reading it.
                 const auto a = step(self);
                 const auto b = step(other);
                 return py::bool_(a->move == b->move && a->step == b->step);
             })
        .def("__hash__", [=](py::handle self) { return py::hash(py::str(step(self)->move)); })
        .def("__repr__", [=](py::handle self) {
            // Move text may contain an apostrophe, and Python's repr then chooses double quotes:
            // the text UDDD u4' appears as "UDDD u4'".
            return "Instruction(" + py::repr(py::str(step(self)->move)).cast<std::string>() + ": " +
                   vtr::instructionText(step(self)->step) + ")";
        });

    // Gives a pointer to a const Solution, so the getters can read the solution but not change it.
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
            "instructions", [=](py::handle self) { return instructionsOf(solution(self)->moves); },
            "Each move as the hands make it: a list of Instruction, one per move of moves.")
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

    // As for Solution, the pointer is to const: every method bound below can call only const
    // members of the Solver, which is shared between threads.
    const auto solver = [](py::handle self) { return heldBy<vtr::Solver>(self, "Solver"); };
    py::class_<vtr::Solver, std::shared_ptr<vtr::Solver>>(
        m, "Solver",
        R"(Solver(table: str | bytes | os.PathLike | None = None, lengths_table: str | bytes | os.PathLike | None = None)

The solver with its phase-2 table, and a lengths table when asked for one.

Solver() generates the table in memory (a few milliseconds) and touches no file.
Solver(table) loads the table from that file, or generates it and writes the file
when nothing is there (whole or not at all, as the programs do). A damaged file, or one
that cannot be opened, read or written, raises TableFileError naming the path and the
reason; something that is there but cannot be opened is never replaced. An empty path,
or one with a NUL character, raises ValueError.

lengths_table names a lengths table file: optimal lengths (optimal_lengths, and
lengths_within with a stop of 0 or less) are then read from it, many times faster, and
solve() finds its solution knowing the length; every result is the same as without it.
The file is checked when the Solver is made; when it is not there it is built (about a
minute on two cores, with 2.6 GB of memory) and written whole (2.6 GB of disk), and later
Solvers, in any process, map it and share it. Ctrl-C during the build stops it within about
a second and raises KeyboardInterrupt; nothing is written. LengthsTableError names the file
and the cause when it cannot be used or made; an empty path raises ValueError.
table_path, the old name of table, is taken too.
A Solver may be used from several threads at once.)")
        .def(py::init([](py::handle table, py::handle lengthsTable, py::handle tablePath) {
                 const std::optional<std::filesystem::path> path = pathOf(renamedArgument(
                     "Solver", table, "table", tablePath, "table_path", py::none()));
                 const std::optional<std::filesystem::path> lengths = pathOf(lengthsTable);
                 // The paths are plain C++ values by now, so the GIL can be released for the whole
                 // construction. It is held again when the lambda returns and pybind11 puts the
                 // shared_ptr into the new instance.
                 const py::gil_scoped_release release;
                 return solverWith(path, lengths);
             }),
             py::arg("table") = py::none(), py::arg("lengths_table") = py::none(), py::kw_only(),
             py::arg("table_path") = py::none(),
             "__init__(table: str | bytes | os.PathLike | None = None, lengths_table: str | "
             "bytes | os.PathLike | None = None) -> None\n\nSee the class.")
        .def_property_readonly(
            "lengths_source",
            [=](py::handle self) -> py::object {
                // There is no default case. kNone leaves the switch and ends at the final return,
                // and so would an enumerator added to LengthsSource without a case here: it would
                // read as None.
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
            "None without a lengths table; 'loaded' when it was opened from its file, 'built' "
            "when this Solver built and wrote the file.")
        .def(
            "solve",
            [=](py::handle self, py::handle scramble) {
                // `held` owns a share of the Solver, which therefore outlives the search whatever
                // other threads do with the Python object. The scramble is read before the release
                // because that needs the GIL, and the GIL is back before the result is converted.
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
                // A stop of 0 asks for optimal lengths. The temporary shared_ptr from solver(self)
                // lives until lengthsOf returns; storing only the reference in a statement of its
                // own would lose that hold.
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
                return lengthsOf(*held, scrambles, stopOf(stop), threads);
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
            // C++ leaves open which argument is converted first, so when both the scramble and the
            // moves are bad, either error may be the one raised.
            const vtr::Scramble after = vtr::applyMoves(scrambleOf(scramble), movesOf(moves));
            return std::vector<int>(after.begin(), after.end());
        },
        py::arg("scramble"), py::arg("moves"),
        R"(apply(scramble: Sequence[int], moves: Sequence[tuple[str, int]]) -> list[int]

The scramble after the moves, as 14 ints 0..11.

moves: a sequence of (slot name, amount) pairs, such as Solution.moves; amounts of any
sign and size are reduced into 0..11. apply(x, solver.solve(x).moves) is all zeros.)");

    // Taking py::str makes pybind11 refuse a number or a list with TypeError before the lambda
    // runs, so only text reaches the parser.
    m.def(
        "parse_moves", [](const py::str& text) { return pairsOf(vtr::parseMoves(utf8Of(text))); },
        py::arg("text"), R"(parse_moves(text: str) -> list[tuple[str, int]]

Move text, such as Solution.text, read back into (name, amount) pairs.

Moves are separated by white space; ValueError names the first fault.)");

    m.def(
        "instruction", [](py::handle move) { return instructionOf(oneMoveOf(move)); },
        py::arg("move"), R"(instruction(move: tuple[str, int] | str) -> Instruction

The move as the hands make it: which pins up, which wheel, how many steps, which way.

move: a (slot name, amount) pair, such as an item of Solution.moves, or the text of one
move, such as "UDDD u4'". ValueError for an amount of 0 (reduced into 0..11, as apply
reduces it) or text that is not one move.)");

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

    // The lambda captures `unset` as a bare handle that owns no reference. The default values
    // given to py::arg below own the object and keep it alive as long as the function exists.
    m.def(
        "random_scrambles",
        [unset = py::handle(unset)](py::handle count, py::handle seed, py::handle n) {
            // At most what numpy makes one array of.
            constexpr auto kMost =
                PY_SSIZE_T_MAX / static_cast<py::ssize_t>(vtr::kDialCount * sizeof(std::int64_t));
            // `unset` is a fresh object, so a None passed by the caller differs from a count left
            // out. The bound follows from the array's size: 14 values of 8 bytes make 112 bytes a
            // row, and kMost is the largest row count whose bytes still fit in py::ssize_t.
            const auto rows = static_cast<py::ssize_t>(
                boundedOf(renamedArgument("random_scrambles", count, "count", n, "n", unset, true),
                          "count", 0, kMost));
            // The range check ends at UINT32_MAX, so the cast loses nothing and two different
            // accepted seeds cannot become the same one.
            vtr::ScrambleDraws draws(
                static_cast<std::uint32_t>(boundedOf(seed, "seed", 0, UINT32_MAX)));
            py::array_t<std::int64_t> out({rows, py::ssize_t{vtr::kDialCount}});
            std::int64_t* data = out.mutable_data();
            for (py::ssize_t i = 0; i < rows; ++i) {
                // Signal handlers run every 16,384 draws, a few milliseconds apart.
                if (i % 16'384 == 16'383 && PyErr_CheckSignals() != 0) {
                    // The first check comes at row index 16,383, so a shorter request is drawn
                    // without one. The half-filled array is dropped as the exception leaves.
                    throw py::error_already_set();
                }
                // One generator yields the rows in turn, so row i depends on all the draws before
                // it. The loop cannot skip rows or be split among threads by index without
                // changing the result.
                const vtr::Scramble s = draws.next();
                // std::copy returns the position after the last value written, so `data` moves on
                // one row of 14 at a time through the array, which numpy lays out row after row.
                data = std::copy(s.begin(), s.end(), data);
            }
            return out;
        },
        py::arg("count") = unset, py::arg("seed"), py::kw_only(), py::arg("n") = unset,
        R"(random_scrambles(count: int, seed: int) -> numpy.ndarray

A (count, 14) int64 array of the first count scrambles vintaro_stats draws with `seed`.

The statistics program seeds MT19937 with the calendar time in seconds; the same seed
here gives the same scrambles in the same order. seed lies in 0..2**32-1. n, the old name
of count, is taken too. Ctrl-C stops it.)");

    // Both calls come after registerErrors, so the exception classes and the translator are in
    // place for everything they bind.
    bindCosets(m);
    bindStatistics(m);
}
