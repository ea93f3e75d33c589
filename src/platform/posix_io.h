// What the POSIX implementations of the file seam share. Internal to core/platform.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "src/platform/file.h"

namespace vtr::detail::platform::posix {

// errno as an error code.
inline std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A file descriptor closed on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports why the close failed, if it did.
    std::error_code close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0 ? std::error_code() : lastError();
    }
};

// `watch` as for replaceFileWhole.
std::error_code writeFully(int fd, const std::uint8_t* data, std::size_t size,
                           const WriteWatch& watch = {});

// Flushes the file's bytes to the disk (on macOS through F_FULLFSYNC, which fsync is not).
std::error_code syncToDisk(int fd);

// Closes the complete temporary file `temp` and renames it over `file`, or removes it. The
// rename is the commit: before it `file` is untouched, after it `file` is complete.
std::error_code commitByRename(Fd& out, const std::string& temp, const std::filesystem::path& file);

}  // namespace vtr::detail::platform::posix
