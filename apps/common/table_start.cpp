/*
 * Turns the library's table results and exceptions into the programs' messages and exit statuses.
 * startSolver gets the phase-2 table, prints its message, and hands the solver to addLengthsTable
 * when a lengths table was asked for. Each error path flushes the normal output before it writes
 * its line, so the two streams read in order on a terminal.
 */
#include "apps/common/table_start.h"

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "apps/common/build_progress.h"
#include "apps/common/status.h"

namespace vtr::app {

const char* tableMessage(bool found) {
    return found ? kTableFoundMessage : kTableGeneratingMessage;
}

int reportTableFileError(std::ostream& out, std::ostream& err, const std::filesystem::path& file) {
    out.flush();
    err << "Something wrong with file " << file.string() << "!\n";
    return kExitTableFile;
}

int reportTableFileError(std::ostream& out, std::ostream& err, std::string_view program,
                         const TableFileError& error) {
    out.flush();
    err << program << ": " << error.what() << '\n';
    return kExitTableFile;
}

std::string stageWords(BuildStage stage, std::uint64_t fileBytes) {
    switch (stage) {
        case BuildStage::kCounting:
            return "counting";
        case BuildStage::kWriting: {
            char size[32];
            // Decimal gigabytes with one digit: 2600000000 bytes read "2.6 GB".
            std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(fileBytes) / 1e9);
            return std::string("writing ") + size;
        }
        case BuildStage::kChecking:
            return "checking";
    }
    return "";
}

namespace {

// The lengths table error's one line, after what was written so far.
void reportLengthsTableError(std::string_view program, std::ostream& out, std::ostream& err,
                             const LengthsTableError& e) {
    out.flush();
    err << program << ": " << e.what() << '\n';
}

}  // namespace

int endingOnLengthsTableFailure(std::string_view program, std::ostream& out, std::ostream& err,
                                const std::function<int()>& body) {
    try {
        // Only LengthsTableError is handled; other exceptions pass through to the caller.
        return body();
    } catch (const LengthsTableError& e) {
        reportLengthsTableError(program, out, err, e);
        return kExitTableFile;
    }
}

std::optional<Solver> addLengthsTable(const Solver& solver, std::ostream& out, std::ostream& err,
                                      const LengthsRequest& lengths) {
    // Stays empty until the first progress or stage call, so a run in which neither comes draws no
    // bar, and the bar's clock starts with that call.
    std::optional<BuildProgress> bar;
    SolverOptions options;
    options.lengthsTable = lengths.file;
    if (lengths.showProgress) {
        const auto theBar = [&]() -> BuildProgress& {
            if (!bar) {
                bar.emplace(err, lengths.program, lengths.file.string(),
                            BuildProgress::steadySeconds);
            }
            return *bar;
        };
        // The copied theBar still refers to the local bar and to err and lengths, so the callbacks
        // may run only while this function does.
        options.buildProgress = [=](double done) { theBar().update(done); };
        options.buildStage = [=](BuildStage stage, std::uint64_t fileBytes) {
            theBar().stage(stageWords(stage, fileBytes));
        };
    }
    // What was written so far comes first on a terminal, ahead of the bar.
    out.flush();
    try {
        // Built from the given solver plus the options; the argument itself is const and stays as
        // it was.
        Solver with(solver, options);
        return with;
    } catch (const LengthsTableError& e) {
        // Destroying the bar blanks its line, which has to happen before the error is written or
        // the message would land behind the bar.
        bar.reset();
        reportLengthsTableError(lengths.program, out, err, e);
        return std::nullopt;
    }
}

std::optional<Solver> startSolver(std::ostream& out, std::ostream& err, const TableChoice& table,
                                  const LengthsRequest& lengths) {
    try {
        Solver solver(SolverOptions{.table = table.file});
        out << tableMessage(solver.source() == TableSource::kLoaded);
        if (lengths.file.empty()) return solver;
        // A lengths table error is caught and reported inside this call, so the handler below
        // deals with the phase-2 table file alone.
        return addLengthsTable(solver, out, err, lengths);
    } catch (const TableFileError& e) {
        // Something there that could not be opened reads as a first start whose write failed:
        // nothing was found on file.
        out << tableMessage(e.step() == TableFileError::Step::kRead);
        // The statuses these two return are dropped: the caller learns of the failure from the
        // empty result and picks the exit status itself.
        if (table.program.empty()) {
            reportTableFileError(out, err, table.file);
        } else {
            reportTableFileError(out, err, table.program, e);
        }
        return std::nullopt;
    }
}

}  // namespace vtr::app
