/*
 * Sets up the shared command-line options and turns the ways parsing can end into an exit status
 * or the signal to go on. The checks given to CLI11 answer with an empty string to accept a value
 * and with a message to refuse it.
 */
#include "apps/common/options.h"

#include <vintaro/vintaro.h>

#include <ostream>

#include "apps/common/status.h"

namespace vtr::app {

namespace {

// Thrown by --version's callback, so that it ends parsing as --help does.
struct VersionRequested {};

}  // namespace

void addCommonOptions(CLI::App& app, std::filesystem::path& table) {
    app.add_flag_callback(
        "--version", [] { throw VersionRequested{}; }, "Print the version and exit");
    app.add_option("--table", table,
                   "The phase-2 table file (default: phase2.table in the current directory)")
        ->type_name("PATH")
        ->check(refuseEmptyPath);
}

std::string refuseEmptyPath(const std::string& path) {
    return path.empty() ? std::string("expected a path, not \"\"") : std::string();
}

std::optional<unsigned> threadCount(std::string_view text) {
    const auto value = decimal<unsigned>(text);
    // So "1" and "1024" are read, while "0", "1025", "+4" and "4 " give nothing.
    if (!value || *value < 1 || *value > kMaxThreads) return std::nullopt;
    return value;
}

CLI::Option* addThreadsOption(CLI::App& app, std::string& text, const std::string& description) {
    // The text is stored, not the number, so callers can tell an absent option by its emptiness
    // and must convert it with threadCount themselves.
    return app.add_option("--threads", text, description)
        ->type_name("N")
        ->check(accepts(threadCount, "a whole number from 1 to " + std::to_string(kMaxThreads)));
}

std::optional<int> parseArguments(CLI::App& app, int argc, const char* const* argv,
                                  std::ostream& out, std::ostream& err) {
    try {
        app.parse(argc, argv);
    } catch (const VersionRequested&) {
        out << app.get_name() << ' ' << vtr::version() << "\nvector level: " << vtr::isa() << '\n';
        return kExitOk;
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it has to be caught first; the handler below
        // would report it as a usage error.
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace vtr::app
