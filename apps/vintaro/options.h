// The interactive program started with arguments: options parsed, then the chosen mode run, the
// interactive session or the batch. Everything it touches comes in as a parameter.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <variant>

#include "apps/vintaro/batch.h"

namespace vtr::app::solver {

// What the arguments ask for.
struct Invocation {
    std::filesystem::path table;
    std::filesystem::path lengthsTable;  // batch only; empty: none
    bool batch = false;
    std::string input;  // the batch's input file; empty (or "-") for the given input stream
    BatchSettings settings;
};

// The invocation, or the status to end with at once: 0 after --help or --version (written to
// `out`), kExitUsage after a usage error (one line on `err`). Touches no file.
std::variant<int, Invocation> parseOptions(int argc, const char* const* argv, std::ostream& out,
                                           std::ostream& err);

// Parses and runs. Returns the exit status.
int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace vtr::app::solver
