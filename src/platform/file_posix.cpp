// The file seam on every POSIX system, with nothing beyond POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "src/platform/file.h"
#include "src/platform/posix_io.h"

namespace vtr::detail::platform {

namespace posix {

std::error_code writeFully(int fd, const std::uint8_t* data, std::size_t size,
                           const WriteWatch& watch) {
    for (std::size_t written = 0; size > 0;) {
        if (watch && watch(written)) return std::make_error_code(std::errc::operation_canceled);
        const ssize_t put = ::write(fd, data, std::min(size, kWritePiece));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return lastError();
        // A write of nothing, with no error, cannot go on.
        if (put == 0) return std::make_error_code(std::errc::io_error);
        data += put;
        size -= static_cast<std::size_t>(put);
        written += static_cast<std::size_t>(put);
    }
    return {};
}

std::error_code syncToDisk(int fd) {
#if defined(F_FULLFSYNC)
    if (::fcntl(fd, F_FULLFSYNC) == 0) return {};
#endif
    return ::fsync(fd) == 0 ? std::error_code() : lastError();
}

std::error_code commitByRename(Fd& out, const std::string& temp,
                               const std::filesystem::path& file) {
    std::error_code error = out.close();
    if (!error) {
        if (::rename(temp.c_str(), file.c_str()) == 0) return {};
        error = lastError();
    }
    ::unlink(temp.c_str());
    return error;
}

}  // namespace posix

InputFile::InputFile(const std::filesystem::path& file) {
    // Non-blocking, so that a FIFO put in the file's place reads as empty rather than waiting
    // for a writer; on a regular file the flag changes nothing.
    handle_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle_ < 0) {
        openError_ = posix::lastError();
        // ELOOP: a link that leads round a loop of links, which holds nothing to read. Only the
        // link itself is ever replaced, never what it points to.
        missing_ = errno == ENOENT || errno == ELOOP;
    }
}

InputFile::~InputFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

ReadOutcome InputFile::readExactly(std::uint8_t* data, std::size_t size) {
    if (handle_ < 0) return {.complete = false, .error = openError_};
    while (size > 0) {
        const ssize_t got = ::read(static_cast<int>(handle_), data, size);
        if (got < 0 && errno == EINTR) continue;
        // A FIFO opened without waiting reads as empty: at its end, or with nothing to read yet
        // from a writer that holds it open (EAGAIN).
        if (got == 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return {};
        if (got < 0) return {.complete = false, .error = posix::lastError()};
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return {.complete = true, .error = {}};
}

std::error_code replaceFileWholeViaNamedFile(const std::filesystem::path& file,
                                             const std::uint8_t* data, std::size_t size,
                                             const WriteWatch& watch) {
    std::string temp = file.string() + ".XXXXXX";
    posix::Fd out(::mkstemp(temp.data()));
    if (out.fd < 0) return posix::lastError();
    // mkstemp creates the file private to its owner; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::error_code error;
    if (::fchmod(out.fd, 0666 & ~mask) != 0) error = posix::lastError();
    if (!error) error = posix::writeFully(out.fd, data, size, watch);
    if (!error) error = posix::syncToDisk(out.fd);
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    return posix::commitByRename(out, temp, file);
}

std::error_code InputFile::regularSize(std::uint64_t& size) const {
    if (handle_ < 0) return openError_;
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) return posix::lastError();
    if (!S_ISREG(status.st_mode)) {
        return std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory
                                                            : std::errc::invalid_argument);
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return {};
}

ReadOutcome InputFile::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    if (handle_ < 0) return {.complete = false, .error = openError_};
    while (size > 0) {
        const ssize_t got =
            ::pread(static_cast<int>(handle_), data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) return {};
        if (got < 0) return {.complete = false, .error = posix::lastError()};
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return {.complete = true, .error = {}};
}

}  // namespace vtr::detail::platform
