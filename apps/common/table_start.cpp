#include "apps/common/table_start.h"

#include <ostream>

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

std::optional<Solver> startSolver(std::ostream& out, std::ostream& err, const TableChoice& table) {
    try {
        Solver solver(table.file);
        out << tableMessage(solver.source() == TableSource::kLoaded);
        return solver;
    } catch (const TableFileError& e) {
        // Something there that could not be opened reads as a first start whose write failed:
        // nothing was found on file.
        out << tableMessage(e.step() == TableFileError::Step::kRead);
        if (table.program.empty()) {
            reportTableFileError(out, err, table.file);
        } else {
            reportTableFileError(out, err, table.program, e);
        }
        return std::nullopt;
    }
}

}  // namespace vtr::app
