/*
 * Gives the library's failures one shape: an exception with a subject, an error code and a reason,
 * whose what() text is "subject: reason". The constructors of the table file and lengths table
 * errors first pass their cause through a helper that settles the code, while report errors carry
 * a fixed one. The library's own codes belong to a single category object, which supplies their
 * texts.
 */
#include <vintaro/error.h>
#include <vintaro/solver.h>
#include <vintaro/statistics.h>

#include "src/messages.h"

namespace vtr {

namespace {

class Category : public std::error_category {
  public:
    const char* name() const noexcept override { return "vintaro"; }
    std::string message(int value) const override {
        switch (static_cast<Errc>(value)) {
            case Errc::kShortFile:
                return "file too short";
            case Errc::kNotTable:
                return "not the table";
            case Errc::kDamaged:
                return "damaged";
            case Errc::kNoDisk:
                return "not enough disk space";
            case Errc::kNoMemory:
                return "not enough memory";
            case Errc::kNotCreated:
                return "cannot be created";
            case Errc::kBadReport:
                return "not a report of the run";
            case Errc::kBadMoveText:
                return "not move text";
            case Errc::kBadLine:
                return "not a scramble line";
            case Errc::kStopped:
                return "stopped";
        }
        // An error_code can hold any int, so a value outside the enum still gets a text, such as
        // "error 99".
        return "error " + std::to_string(value);
    }
};

// The two causes about the file's content override whatever code the caller passed; only a system
// failure lets that code through unchanged.
std::error_code tableCode(TableFileError::Cause cause, std::error_code code) {
    switch (cause) {
        case TableFileError::Cause::kShort:
            return Errc::kShortFile;
        case TableFileError::Cause::kNotTable:
            return Errc::kNotTable;
        case TableFileError::Cause::kSystem:
            break;
    }
    return code;
}

// Here a code from the caller wins over the cause, the reverse of tableCode. Without one,
// unreadable and unwritable both end as kNotCreated.
std::error_code lengthsCode(LengthsTableError::Cause cause, std::error_code code) {
    if (code) return code;
    switch (cause) {
        case LengthsTableError::Cause::kShort:
            return Errc::kShortFile;
        case LengthsTableError::Cause::kDamaged:
            return Errc::kDamaged;
        case LengthsTableError::Cause::kNoDisk:
            return Errc::kNoDisk;
        case LengthsTableError::Cause::kNoMemory:
            return Errc::kNoMemory;
        case LengthsTableError::Cause::kStopped:
            return Errc::kStopped;
        case LengthsTableError::Cause::kUnreadable:
        case LengthsTableError::Cause::kUnwritable:
            break;
    }
    return Errc::kNotCreated;
}

std::string lengthsReason(LengthsTableError::Cause cause, const std::string& detail) {
    std::string reason = detail::message::lengthsCause(cause);
    if (!detail.empty()) reason += ": " + detail;
    return reason;
}

}  // namespace

// Categories compare by address, so every code must refer to this one static object for equality
// to hold.
const std::error_category& errorCategory() {
    static const Category category;
    return category;
}

std::error_code make_error_code(Errc errc) {
    return {static_cast<int>(errc), errorCategory()};
}

// The base class is initialised before the members, so the what() text is built while subject and
// reason are still whole; only then are they moved.
Error::Error(std::string subject, std::error_code code, std::string reason)
    : std::runtime_error(subject + ": " + reason),
      subject_(std::move(subject)),
      code_(code),
      reason_(std::move(reason)) {}

// The reason is worded from the mapped code, not the raw one, so both agree. The mapping runs
// twice because the base's arguments are needed before any member exists.
TableFileError::TableFileError(const std::filesystem::path& path, Step step, Cause cause,
                               std::error_code code)
    : Error("table file " + path.string(), tableCode(cause, code),
            detail::message::tableReason(tableCode(cause, code))),
      path_(path),
      step_(step),
      cause_(cause) {}

LengthsTableError::LengthsTableError(const std::filesystem::path& path, Cause cause,
                                     const std::string& detail, std::error_code code)
    : Error("lengths table " + path.string(), lengthsCode(cause, code),
            lengthsReason(cause, detail)),
      path_(path),
      cause_(cause) {}

ReportError::ReportError(std::size_t position, const std::string& name, const std::string& reason)
    : Error(name, Errc::kBadReport, reason), position_(position) {}

}  // namespace vtr
