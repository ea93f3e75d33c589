// What an operation of the library came to, as a value (LevelDB's Status): nothing wrong, or a
// cause and a detail. The cause is the system's error where the system gave one, otherwise a
// vtr::Errc (vintaro/error.h); the detail completes it in words where there is more to say. The
// public faces turn a status into a vtr::Error or its message. A plain value.
#pragma once

#include <vintaro/error.h>

#include <string>
#include <system_error>
#include <utility>

namespace vtr::detail {

class [[nodiscard]] Status {
  public:
    // Nothing wrong.
    Status() = default;
    Status(std::error_code cause, std::string detail = {})
        : cause_(cause), detail_(std::move(detail)) {}

    bool ok() const { return !cause_; }
    const std::error_code& cause() const { return cause_; }
    const std::string& detail() const { return detail_; }

    bool operator==(const Status&) const = default;

  private:
    std::error_code cause_;
    std::string detail_;
};

}  // namespace vtr::detail
