// The file seam on every POSIX system, with nothing beyond POSIX.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "src/platform/file.h"
#include "src/platform/posix_io.h"

namespace vtr::detail::platform {

namespace posix {

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool syncToDisk(int fd) {
#if defined(F_FULLFSYNC)
    if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
#endif
    return ::fsync(fd) == 0;
}

bool commitByRename(Fd& out, const std::string& temp, const std::filesystem::path& file) {
    if (out.close() && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace posix

InputFile::InputFile(const std::filesystem::path& file) {
    // Non-blocking, so that a FIFO put in the file's place reads as empty rather than waiting
    // for a writer; on a regular file the flag changes nothing.
    handle_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    opened_ = handle_ >= 0;
}

InputFile::~InputFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InputFile::readExactly(std::uint8_t* data, std::size_t size) {
    if (handle_ < 0) return false;
    while (size > 0) {
        const ssize_t got = ::read(static_cast<int>(handle_), data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool replaceFileWholeViaNamedFile(const std::filesystem::path& file, const std::uint8_t* data,
                                  std::size_t size) {
    std::string temp = file.string() + ".XXXXXX";
    posix::Fd out(::mkstemp(temp.data()));
    if (out.fd < 0) return false;
    // mkstemp creates the file private to its owner; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out.fd, 0666 & ~mask) != 0 || !posix::writeFully(out.fd, data, size) ||
        !posix::syncToDisk(out.fd)) {
        ::unlink(temp.c_str());
        return false;
    }
    return posix::commitByRename(out, temp, file);
}

MappedFile::MappedFile(const std::filesystem::path& file) {
    // Non-blocking for the same reason as InputFile: a FIFO must not wait for a writer.
    posix::Fd in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0) {
        error_ = {errno, std::generic_category()};
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        error_ = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory
                                                              : std::errc::invalid_argument);
        return;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    if (size_ == 0) return;
    if (size_ > SIZE_MAX) {
        error_ = std::make_error_code(std::errc::not_enough_memory);
        size_ = 0;
        return;
    }
    // The mapping keeps the file open; the descriptor is not needed after this.
    void* at = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_SHARED, in.fd, 0);
    if (at == MAP_FAILED) {
        error_ = {errno, std::generic_category()};
        size_ = 0;
        return;
    }
    data_ = static_cast<const std::uint8_t*>(at);
}

MappedFile::~MappedFile() {
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_));
}

}  // namespace vtr::detail::platform
