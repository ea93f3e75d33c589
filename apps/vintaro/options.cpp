/*
 * Turns the command line into an Invocation and runs the mode it asks for. parseOptions settles
 * what the arguments alone can decide; runWithOptions then sends a call without --batch to the
 * session and the others to runBatchMode. There the input is opened first, then the solver is
 * built, then the lengths table is added if one is named, and only then are lines read. A stage
 * that fails returns an exit status, and the later ones do not start.
 */
#include "apps/vintaro/options.h"

#include <vintaro/vintaro.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "apps/common/clock.h"
#include "apps/common/options.h"
#include "apps/common/status.h"
#include "apps/common/table_start.h"
#include "apps/common/terminal.h"
#include "apps/vintaro/batch.h"
#include "apps/vintaro/session.h"
#include "src/table.h"

namespace vtr::app::solver {

namespace {

constexpr const char* kProgram = "vintaro";

int usageError(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n';
    return kExitUsage;
}

int runBatchMode(const Invocation& call, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string& input = call.input;
    const std::filesystem::path& table = call.table;
    const BatchSettings& settings = call.settings;
    // The input is opened before the table is touched: a wrong name is a usage error that does
    // nothing else.
    std::ifstream file;
    std::istream* source = &in;
    if (!input.empty() && input != "-") {
        // With an error code the check does not throw: a missing name gives false and goes on to
        // the open below, which reports it.
        std::error_code ec;
        if (std::filesystem::is_directory(input, ec)) {
            return usageError(err, "--input: " + input + " is a directory");
        }
        // Binary mode hands the line reader the file's own bytes, with no line-end translation on
        // any platform.
        file.open(input, std::ios::binary);
        if (!file)
            return usageError(err, "--input: cannot open " + input + ": " + std::strerror(errno));
        source = &file;
    }
    // Held in an optional so that it can be built inside the try block and still outlive it.
    std::optional<Solver> solver;
    try {
        solver.emplace(SolverOptions{.table = table});
    } catch (const TableFileError& e) {
        return reportTableFileError(out, err, kProgram, e);
    }
    if (!call.lengthsTable.empty()) {
        // The solver is replaced by the one returned; an empty result ends the run before any line
        // is read.
        solver =
            addLengthsTable(*solver, out, err, {call.lengthsTable, "vintaro", settings.progress});
        if (!solver) return kExitTableFile;
    }
    // Holds the solver by reference and is called from several threads at once, so the solver must
    // stay in place until runBatch returns.
    const SolveFunction solve = [&](const vtr::Scramble& s) { return solver->solve(s); };
    return runBatch(*source, out, err, solve, settings);
}

}  // namespace

std::variant<int, Invocation> parseOptions(int argc, const char* const* argv, std::ostream& out,
                                           std::ostream& err) {
    CLI::App app(
        "Optimal solutions for the 14-dial puzzle: type a scramble, get the moves. With --batch, "
        "solves every line of its input and exits.",
        "vintaro");
    Invocation call;
    call.table = vtr::detail::kTableFileName;
    addCommonOptions(app, call.table);

    // Kept as text so that "not given" stays distinct from a number; it is converted once parsing
    // has succeeded.
    std::string threads;
    std::string format = "text";
    CLI::Option* batchFlag = app.add_flag(
        "--batch", call.batch,
        "Solve every scramble of standard input (or of --input), one line of 14 integers each; "
        "write one record per line in input order, then exit");
    // needs() makes the option a usage error without --batch, so a session never silently ignores
    // it.
    app.add_option("--input", call.input, "Read the batch from FILE instead of standard input")
        ->type_name("FILE")
        ->needs(batchFlag);
    app.add_option("--format", format, "Batch records as text (the default), csv or jsonl")
        ->check(CLI::IsMember({"text", "csv", "jsonl"}).description(""))
        ->type_name("FORMAT")
        ->needs(batchFlag);
    app.add_flag("--explain", call.settings.explain,
                 "After each solution, each move as the hands make it: with --format text one "
                 "line per move under the record, with jsonl an \"instructions\" array")
        ->needs(batchFlag);
    addThreadsOption(app, threads, "Batch solving threads (default: all cores)")->needs(batchFlag);
    app.add_option("--lengths-table", call.lengthsTable,
                   "Optimal lengths from this lengths table file, the solutions found knowing "
                   "them; built and written when missing (2.6 GB, about a minute)")
        ->type_name("PATH")
        ->check(refuseEmptyPath)
        ->needs(batchFlag);
    if (const auto status = parseArguments(app, argc, argv, out, err)) {
        return *status;
    }
#ifndef VINTARO_WITH_JSON
    // Refused here because, without JSON support, recordText returns an empty string for this
    // format and the batch would write no records.
    if (format == "jsonl") {
        return usageError(err, "--format jsonl: this build has no JSON support (nlohmann-json)");
    }
#endif
    // Checked after parsing, since the two options may come in either order.
    if (call.settings.explain && format == "csv") {
        return usageError(err,
                          "--explain: CSV records have no place for it; use --format text "
                          "or jsonl");
    }
    const std::map<std::string, BatchFormat> formats = {
        {"text", BatchFormat::kText}, {"csv", BatchFormat::kCsv}, {"jsonl", BatchFormat::kJsonl}};
    // at() finds its key: the IsMember check admits just these three names, and the default is one
    // of them.
    call.settings.format = formats.at(format);
    // No --threads gives 0, which the batch takes as all cores. The dereference requires text that
    // threadCount accepts.
    call.settings.threads = threads.empty() ? 0 : *threadCount(threads);
    return call;
}

int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    auto parsed = parseOptions(argc, argv, out, err);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    Invocation& call = std::get<Invocation>(parsed);
    if (!call.batch) return runSession(in, out, err, processMillis, {call.table, kProgram});
    // Set before the batch starts, because both the lengths table step and the batch's progress
    // line read it.
    call.settings.progress = standardErrorIsTerminal();
    // CSV records end in CRLF of their own.
    if (call.settings.format == BatchFormat::kCsv && &out == &std::cout) writeStandardOutputAsIs();
    return endingOnLengthsTableFailure(kProgram, out, err,
                                       [&] { return runBatchMode(call, in, out, err); });
}

}  // namespace vtr::app::solver
