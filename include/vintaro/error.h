// The library's errors: one base, vtr::Error, holding what every error has (what it concerns, its
// cause and the reason in words), and the causes the library names itself beside the system's.
// TableFileError, LengthsTableError (vintaro/solver.h) and ReportError (vintaro/statistics.h)
// derive from it. Arguments outside their ranges are std::invalid_argument, as in the standard
// library. Plain values; safe from any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

namespace vtr {

// The causes that are the library's own. An error whose cause the system gave carries the
// system's code instead (compared with std::errc values on every platform).
enum class Errc {
    kShortFile = 1,  // a file ends before what it must hold
    kNotTable,       // a table file as long as the phase-2 table that is not it
    kDamaged,        // a lengths table file whose bytes are not a lengths table's
    kNoDisk,         // too little free disk space to write a file
    kNoMemory,       // too little memory or address space
    kNotCreated,     // a file could not be made, and the system did not say why
    kBadReport,      // a statistics report that cannot be what a run made
    kBadMoveText,    // text that is not move text
    kBadLine,        // a line that holds no scramble
    kStopped,        // work stopped when asked to, before its end
};

// The category of vtr::Errc, named "vintaro".
const std::error_category& errorCategory();
std::error_code make_error_code(Errc errc);

// What every error of the library has. what() reads "SUBJECT: REASON".
class Error : public std::runtime_error {
  public:
    Error(std::string subject, std::error_code code, std::string reason);
    // What the error concerns, in words: "table file phase2.table", "lengths table PATH", the name
    // of a statistics report.
    const std::string& subject() const { return subject_; }
    // The cause: the system's error where the system gave one, otherwise a vtr::Errc.
    const std::error_code& code() const { return code_; }
    // The cause in words, lower case, as the programs print it.
    const std::string& reason() const { return reason_; }

  private:
    std::string subject_;
    std::error_code code_;
    std::string reason_;
};

}  // namespace vtr

namespace std {
template <>
struct is_error_code_enum<vtr::Errc> : true_type {};
}  // namespace std
