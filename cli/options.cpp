/*
 * Adds the shared options to a CLI11 app and reduces every outcome of parsing that is caught here
 * to an optional exit status. An empty result means the caller goes on.
 */
#include "cli/options.h"

#include <ostream>

#include "cli/face.h"

namespace vintaro_face {

namespace {

// Thrown by --version's callback, so that it ends parsing as --help does.
struct VersionRequested {};

}  // namespace

void addCommonOptions(CLI::App& app, std::filesystem::path& table) {
    app.add_flag_callback(
        "--version", [] { throw VersionRequested{}; }, "Print the version and exit");
    // The app holds a reference to `table`, which must outlive parsing.
    app.add_option("--table", table,
                   "The phase-2 table file (default: phase2.table in the current directory)")
        ->type_name("PATH");
}

std::optional<int> parseArguments(CLI::App& app, int argc, const char* const* argv,
                                  std::ostream& out, std::ostream& err) {
    try {
        app.parse(argc, argv);
    } catch (const VersionRequested&) {
        out << app.get_name() << ' ' << version() << '\n';
        return kExitOk;
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it has to be caught before that one or help would
        // end as a usage error.
        out << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace vintaro_face
