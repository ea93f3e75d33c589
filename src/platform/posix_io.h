// What the POSIX implementations of the file seam share. Internal to core/platform.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vtr::detail::platform::posix {

// A file descriptor closed on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

bool writeFully(int fd, const std::uint8_t* data, std::size_t size);

// Flushes the file's bytes to the disk (on macOS through F_FULLFSYNC, which fsync is not).
bool syncToDisk(int fd);

// Closes the complete temporary file `temp` and renames it over `file`, or removes it. The
// rename is the commit: before it `file` is untouched, after it `file` is complete.
bool commitByRename(Fd& out, const std::string& temp, const std::filesystem::path& file);

}  // namespace vtr::detail::platform::posix
