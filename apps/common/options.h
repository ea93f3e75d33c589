// The command-line conventions both programs share, on CLI11: --help and --version on standard
// output with status 0, a usage error as one line on standard error with status 2, --table PATH,
// --threads N, and the strict reading of option values. Only built where CLI11 is found.
#pragma once

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vtr::app {

// The most threads --threads takes, in both programs.
inline constexpr unsigned kMaxThreads = 1024;

// A decimal integer of type T, all of `text`: no sign but a leading '-' for signed types, no
// blanks, no other base.
template <typename T>
std::optional<T> decimal(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// A --threads value: a decimal count from 1 to kMaxThreads.
std::optional<unsigned> threadCount(std::string_view text);

// A check for CLI11 that accepts what `parse` reads and otherwise says what was expected.
template <typename Parse>
std::function<std::string(const std::string&)> accepts(Parse parse, std::string expected) {
    return [parse, expected](const std::string& text) {
        return parse(text) ? std::string() : "expected " + expected + ", not \"" + text + "\"";
    };
}

// Adds -h/--help, --version (the version line, then "vector level: " and the level in use) and
// --table (stored in `table`, which keeps its value when the
// option is not given).
void addCommonOptions(CLI::App& app, std::filesystem::path& table);

// A check for CLI11 of a file option (--table, --lengths-table): an empty path names no file.
std::string refuseEmptyPath(const std::string& path);

// Adds --threads T, its text stored in `text` (empty when not given) and checked by threadCount.
CLI::Option* addThreadsOption(CLI::App& app, std::string& text, const std::string& description);

// Parses argv. Returns nothing when the program should go on, or the status to end with at
// once: 0 after --help or --version (written to `out`), kExitUsage after a usage error (one line
// "program: message" on `err`).
std::optional<int> parseArguments(CLI::App& app, int argc, const char* const* argv,
                                  std::ostream& out, std::ostream& err);

}  // namespace vtr::app
