// The command-line conventions both programs share, on CLI11: --help and --version on standard
// output with status 0, a usage error as one line on standard error with status 2, and
// --table PATH. Only built where CLI11 is found.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace vintaro_face {

// An App named `program` with -h/--help, --version and --table (stored in `table`, which keeps
// its value when the option is not given).
void addCommonOptions(CLI::App& app, std::filesystem::path& table);

// Parses argv. Returns nothing when the program should go on, or the status to end with at
// once: 0 after --help or --version (written to `out`), kExitUsage after a usage error (one line
// "program: message" on `err`).
std::optional<int> parseArguments(CLI::App& app, int argc, const char* const* argv,
                                  std::ostream& out, std::ostream& err);

}  // namespace vintaro_face
