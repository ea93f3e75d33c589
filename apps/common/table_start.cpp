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

std::optional<Solver> startSolver(std::ostream& out, std::ostream& err,
                                  const std::filesystem::path& tableFile) {
    try {
        Solver solver(tableFile);
        out << tableMessage(solver.source() == TableSource::kLoaded);
        return solver;
    } catch (const TableFileError& e) {
        out << tableMessage(e.step() == TableFileError::Step::kRead);
        reportTableFileError(out, err, tableFile);
        return std::nullopt;
    }
}

}  // namespace vtr::app
