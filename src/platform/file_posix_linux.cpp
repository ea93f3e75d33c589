// The file seam's Linux parts: a temporary file without a name until it is complete,
// transparent huge pages, and the kernel's estimate of available memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <string>

#include "src/platform/file.h"
#include "src/platform/posix_io.h"

namespace vtr::detail::platform {
namespace {

// Gives the complete, nameless file `fd` a fresh name beside `file`, returned in `temp`.
std::error_code linkNameless(int fd, const std::filesystem::path& file, std::string& temp) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file.string() + ".";
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        // Linking a descriptor needs a privilege that /proc's link to it does not.
        if (::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return {};
        }
        if (errno != EEXIST) return posix::lastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace

std::error_code replaceFileWhole(const std::filesystem::path& file, const std::uint8_t* data,
                                 std::size_t size, const WriteWatch& watch) {
    // The bytes go to a file without a name, so that a process killed while writing leaves
    // nothing behind; it is named only once complete, just before the rename.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    posix::Fd out(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        // No directory there, or a file system without nameless files.
        if (errno == ENOENT) return posix::lastError();
        return replaceFileWholeViaNamedFile(file, data, size, watch);
    }
    std::string temp;
    std::error_code error = posix::writeFully(out.fd, data, size, watch);
    if (!error && ::fsync(out.fd) != 0) error = posix::lastError();
    if (!error) error = linkNameless(out.fd, file, temp);
    if (error) return error;
    return posix::commitByRename(out, temp, file);
}

void adviseHugePages(void* data, std::size_t size) {
    // The advice holds for whole huge pages: those within the range.
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (at + kHuge - 1) / kHuge * kHuge;
    const std::uintptr_t to = (at + size) / kHuge * kHuge;
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

std::optional<std::uint64_t> availableMemory() {
    // The kernel's own estimate: free memory plus the caches it would give up.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") return kib * 1024;
        std::getline(meminfo, unit);
    }
    return std::nullopt;
}

}  // namespace vtr::detail::platform
